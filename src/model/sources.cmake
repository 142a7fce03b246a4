list(APPEND ORVELLA_CORE_SOURCES
    src/model/appobj.h src/model/appobj.cpp
    src/model/datafiles.h src/model/datafiles.cpp
    src/model/settings.h src/model/settings.cpp
    src/model/options.h src/model/options.cpp
    src/model/utilities.h src/model/utilities.cpp
    src/model/note.h src/model/note.cpp
    src/model/notemanager.h src/model/notemanager.cpp
    src/model/category.h src/model/category.cpp
    src/model/categorymanager.h src/model/categorymanager.cpp
)
