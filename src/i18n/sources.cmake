list(APPEND ORVELLA_CORE_SOURCES
    src/i18n/filenames.h
    src/i18n/languagekeys.h
    src/i18n/translator.h src/i18n/translator.cpp
)
