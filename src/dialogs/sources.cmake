list(APPEND ORVELLA_GUI_SOURCES
    src/dialogs/formimportresult.h src/dialogs/formimportresult.cpp
)
