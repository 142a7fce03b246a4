list(APPEND ORVELLA_GUI_SOURCES
    src/windows/exclusiveloopsoundplayer.h src/windows/exclusiveloopsoundplayer.cpp
)
