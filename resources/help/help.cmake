# The help page and its pictures (made by scripts/screenshots.sh), copied beside the program as help/.
set(ORVELLA_HELP_FILES
    index.html
    images/main-window.png
    images/main-menu.png
    images/desktop-note.png
    images/deadline-editor.png
    images/categories.png
    images/preferences.png
)
