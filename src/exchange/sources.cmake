list(APPEND ORVELLA_CORE_SOURCES
    src/exchange/formstatus.h src/exchange/formstatus.cpp
    src/exchange/exportwriter.h src/exchange/exportwriter.cpp
    src/exchange/exportbinwriter.h src/exchange/exportbinwriter.cpp
    src/exchange/exporter.h src/exchange/exporter.cpp
    src/exchange/importreader.h src/exchange/importreader.cpp
    src/exchange/importbinreader.h src/exchange/importbinreader.cpp
    src/exchange/importer.h src/exchange/importer.cpp
)
