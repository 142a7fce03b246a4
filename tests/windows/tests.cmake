list(APPEND ORVELLA_GUI_TEST_SOURCES
    windows/exclusiveloopsoundplayer_test.cpp
)
