list(APPEND ORVELLA_CORE_TEST_SOURCES
    model/options_test.cpp
)
