list(APPEND ORVELLA_CORE_SOURCES
    src/clock/theme/cparteffect.h src/clock/theme/cparteffect.cpp
    src/clock/theme/bitmap32.h src/clock/theme/bitmap32.cpp
    src/clock/theme/cclockinfo.h src/clock/theme/cclockinfo.cpp
    src/clock/theme/cclockpart.h src/clock/theme/cclockpart.cpp
    src/clock/theme/cclock.h src/clock/theme/cclock.cpp
)
