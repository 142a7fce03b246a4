list(APPEND ORVELLA_APP_SOURCES
    src/app/singleinstance.h src/app/singleinstance.cpp
)
