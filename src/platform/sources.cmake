list(APPEND ORVELLA_CORE_SOURCES
    src/platform/inifile.h src/platform/inifile.cpp
    src/platform/autostart.h src/platform/autostart.cpp
    src/platform/datafolder.h src/platform/datafolder.cpp
)
