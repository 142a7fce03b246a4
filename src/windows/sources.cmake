list(APPEND ORVELLA_GUI_SOURCES
    src/windows/exclusiveloopsoundplayer.h src/windows/exclusiveloopsoundplayer.cpp
    src/windows/accessibility.h src/windows/accessibility.cpp
    src/windows/captionart.h src/windows/captionart.cpp
    src/windows/colorscheme.h src/windows/colorscheme.cpp
    src/windows/controlhint.h src/windows/controlhint.cpp
    src/windows/controltag.h src/windows/controltag.cpp
    src/windows/form.h src/windows/form.cpp
    src/windows/windowstate.h src/windows/windowstate.cpp
    src/windows/x11connection.h
    src/windows/formmanager.h src/windows/formmanager.cpp
    src/windows/formmsg.h src/windows/formmsg.cpp
    src/windows/formtexts.h src/windows/formtexts.cpp
    src/windows/focusring.h src/windows/focusring.cpp
    src/windows/busyprogress.h
    src/windows/glyphlabel.h src/windows/glyphlabel.cpp
    src/windows/guicolors.h src/windows/guicolors.cpp
    src/windows/help.h src/windows/help.cpp
    src/windows/obscuredwatch.h src/windows/obscuredwatch.cpp
    src/windows/look.h src/windows/look.cpp
    src/windows/guiutilities.h src/windows/guiutilities.cpp
    src/windows/popupmachine.h src/windows/popupmachine.cpp
    src/windows/sessionbus.h src/windows/sessionbus.cpp
    src/windows/traywatch.h src/windows/traywatch.cpp
)
