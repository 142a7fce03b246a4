list(APPEND ORVELLA_CORE_SOURCES
    src/model/appobj.h src/model/appobj.cpp
    src/model/settings.h src/model/settings.cpp
    src/model/options.h src/model/options.cpp
)
