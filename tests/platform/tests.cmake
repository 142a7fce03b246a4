list(APPEND ORVELLA_CORE_TEST_SOURCES
    platform/ansicodepage_test.cpp
    platform/inifile_test.cpp
)
