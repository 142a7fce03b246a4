list(APPEND ORVELLA_GUI_SOURCES
    src/clock/clockimage.h src/clock/clockimage.cpp
    src/clock/clockrender.h src/clock/clockrender.cpp
    src/clock/secondtimer.h src/clock/secondtimer.cpp
)
