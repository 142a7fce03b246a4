list(APPEND ORVELLA_GUI_TEST_SOURCES
    app/commandline_test.cpp
    app/singleinstance_test.cpp
    app/forminit_test.cpp
    app/sessionend_test.cpp
)
