list(APPEND ORVELLA_GUI_TEST_SOURCES
    clock/clockrender_test.cpp
    clock/secondtimer_test.cpp
)
