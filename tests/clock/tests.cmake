list(APPEND ORVELLA_CORE_TEST_SOURCES
    clock/theme/clocktheme_test.cpp
)
