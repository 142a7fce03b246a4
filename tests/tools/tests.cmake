list(APPEND ORVELLA_CORE_TEST_SOURCES
    tools/orvelladata_test.cpp
)
