list(APPEND ORVELLA_CORE_SOURCES
    src/persistence/error.h
    src/persistence/appcontext.h
    src/persistence/component.h src/persistence/component.cpp
    src/persistence/windowservices.h
    src/persistence/datetime.h src/persistence/datetime.cpp
    src/persistence/extended.h src/persistence/extended.cpp
    src/persistence/property.h src/persistence/property.cpp
    src/persistence/colors.h src/persistence/colors.cpp
    src/persistence/ansicodepage.h src/persistence/ansicodepage.cpp
    src/persistence/bytereader.h src/persistence/bytereader.cpp
    src/persistence/objectstream.h src/persistence/objectstream.cpp
    src/persistence/compression.h src/persistence/compression.cpp
    src/persistence/filestore.h src/persistence/filestore.cpp
    src/persistence/interruption.h src/persistence/interruption.cpp
    src/persistence/storablecomp.h src/persistence/storablecomp.cpp
    src/persistence/storablelist.h src/persistence/storablelist.cpp
)
