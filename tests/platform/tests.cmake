list(APPEND ORVELLA_CORE_TEST_SOURCES
    platform/inifile_test.cpp
    platform/datafolder_test.cpp
    platform/autostart_test.cpp
)
