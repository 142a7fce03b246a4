list(APPEND ORVELLA_GUI_TEST_SOURCES
    dialogs/dialogfixture.h
    dialogs/formoptions_test.cpp
)
