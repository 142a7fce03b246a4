list(APPEND ORVELLA_CORE_TEST_SOURCES
    persistence/ansicodepage_test.cpp
    persistence/objectstream_test.cpp
    persistence/compression_test.cpp
    persistence/storablelist_test.cpp
    persistence/filestore_test.cpp
    persistence/layers_test.cpp
)
