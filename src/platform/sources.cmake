list(APPEND ORVELLA_CORE_SOURCES
    src/platform/ansicodepage.h src/platform/ansicodepage.cpp
    src/platform/inifile.h src/platform/inifile.cpp
    src/platform/autostart.h src/platform/autostart.cpp
)
