list(APPEND ORVELLA_CORE_TEST_SOURCES
    platform/inifile_test.cpp
    platform/resourcefolder_test.cpp
)
