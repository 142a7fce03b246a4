list(APPEND ORVELLA_GUI_TEST_SOURCES
    dialogs/dialogfixture.h
    dialogs/urlrecorder.h
    dialogs/dialogform_test.cpp
    dialogs/formabout_test.cpp
    dialogs/formcategory_test.cpp
    dialogs/formfirststart_test.cpp
    dialogs/formoptions_test.cpp
)
