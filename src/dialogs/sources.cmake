list(APPEND ORVELLA_GUI_SOURCES
    src/dialogs/formimportresult.h src/dialogs/formimportresult.cpp
    src/dialogs/categoryitemdelegate.h src/dialogs/categoryitemdelegate.cpp
    src/dialogs/colorbox.h src/dialogs/colorbox.cpp
    src/dialogs/dialogform.h src/dialogs/dialogform.cpp
    src/dialogs/dialogicons.h src/dialogs/dialogicons.cpp
    src/dialogs/dialogstyle.h src/dialogs/dialogstyle.cpp
    src/dialogs/drawnpicture.h src/dialogs/drawnpicture.cpp
    src/dialogs/formabout.h src/dialogs/formabout.cpp
    src/dialogs/formcategory.h src/dialogs/formcategory.cpp
    src/dialogs/formfirststart.h src/dialogs/formfirststart.cpp
    src/dialogs/formoptions.h src/dialogs/formoptions.cpp
    src/dialogs/headerbar.h src/dialogs/headerbar.cpp
    src/dialogs/hintpanel.h src/dialogs/hintpanel.cpp
    src/dialogs/linkbutton.h src/dialogs/linkbutton.cpp
    src/dialogs/projectlinks.h src/dialogs/projectlinks.cpp
    src/dialogs/roundhalfeven.h
    src/dialogs/systemdialog.h src/dialogs/systemdialog.cpp
    src/dialogs/tourart.h src/dialogs/tourart.cpp
)
