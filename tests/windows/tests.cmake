list(APPEND ORVELLA_GUI_TEST_SOURCES
    windows/accessibility_test.cpp
    windows/accessibletree.h
    windows/appicon_test.cpp
    windows/colorscheme_test.cpp
    windows/exclusiveloopsoundplayer_test.cpp
    windows/formfixture.h
    windows/form_test.cpp
    windows/formmanager_test.cpp
    windows/formmsg_test.cpp
    windows/formtexts_test.cpp
    windows/placementstore_test.cpp
    windows/popupmachine_test.cpp
    windows/traywatch_test.cpp
)
