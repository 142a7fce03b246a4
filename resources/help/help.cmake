# The help page and its pictures, copied beside the program as help/.
set(ORVELLA_HELP_FILES
    index.html
)
