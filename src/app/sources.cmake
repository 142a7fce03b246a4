list(APPEND ORVELLA_APP_SOURCES
    src/app/commandline.h src/app/commandline.cpp
    src/app/singleinstance.h src/app/singleinstance.cpp
    src/app/shutdown.h src/app/shutdown.cpp
    src/app/sessionend.h src/app/sessionend.cpp
    src/app/splashart.h src/app/splashart.cpp
    src/app/forminit.h src/app/forminit.cpp
    src/app/formworking.h src/app/formworking.cpp
    src/mainwindow/orva_formmain.h src/mainwindow/orva_formmain.cpp
    src/mainwindow/plainmenu.h src/mainwindow/plainmenu.cpp
)
