list(APPEND ORVELLA_CORE_TEST_SOURCES
    model/modelfixture.h
    model/options_test.cpp
    model/datafiles_test.cpp
    model/utilities_test.cpp
    model/note_test.cpp
    model/category_test.cpp
    model/killanywhere_test.cpp
)
