list(APPEND ORVELLA_GUI_SOURCES
    src/notes/alarmtrayicon.h src/notes/alarmtrayicon.cpp
    src/notes/balloon.h src/notes/balloon.cpp
    src/notes/desktopnotifications.h src/notes/desktopnotifications.cpp
    src/notes/notificationbus.h src/notes/notificationbus.cpp
    src/notes/trayiconplace.h src/notes/trayiconplace.cpp
    src/notes/deadlineeditor.h src/notes/deadlineeditor.cpp
    src/notes/deadlineformat.h src/notes/deadlineformat.cpp
    src/notes/noteicons.h src/notes/noteicons.cpp
    src/notes/framenote.h src/notes/framenote.cpp
    src/notes/notesframemanager.h src/notes/notesframemanager.cpp
    src/notes/formnote.h src/notes/formnote.cpp
    src/notes/notescontainermanager.h src/notes/notescontainermanager.cpp
)
