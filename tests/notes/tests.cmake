list(APPEND ORVELLA_GUI_TEST_SOURCES
    notes/deadlineeditor_test.cpp
    notes/deadlineformat_test.cpp
)
