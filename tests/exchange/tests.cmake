list(APPEND ORVELLA_CORE_TEST_SOURCES
    exchange/formstatus_test.cpp
    exchange/library_test.cpp
)
