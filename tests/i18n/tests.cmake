list(APPEND ORVELLA_CORE_TEST_SOURCES
    i18n/translator_test.cpp
)
