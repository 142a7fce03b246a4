list(APPEND ORVELLA_GUI_TEST_SOURCES
    notes/formimportresult_test.cpp
    notes/notescontainermanager_test.cpp
    notes/deadlineeditor_test.cpp
    notes/deadlineformat_test.cpp
    notes/alarmtrayicon_test.cpp
    notes/balloon_test.cpp
    notes/desktopnotifications_test.cpp
    notes/fakenotificationbus.h
    notes/noteicons_test.cpp
    notes/notetesthost.h notes/notetesthost.cpp notes/notefixture.h
    notes/framenote_test.cpp
    notes/formnote_test.cpp
    notes/notesframemanager_test.cpp
)
