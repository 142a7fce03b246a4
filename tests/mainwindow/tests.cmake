list(APPEND ORVELLA_GUI_TEST_SOURCES
    mainwindow/formmain_test.cpp
    mainwindow/formmainaccessible_test.cpp
    mainwindow/formmainlist_test.cpp
    mainwindow/formmainclock_test.cpp
    mainwindow/formmainmenu_test.cpp
    mainwindow/formmainexchange_test.cpp
    mainwindow/formmainshutdown_test.cpp
    mainwindow/textsfit_test.cpp
    mainwindow/textcheck.h
    mainwindow/lookvariants_test.cpp
)
