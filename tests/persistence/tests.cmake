list(APPEND ORVELLA_CORE_TEST_SOURCES
    persistence/objectstream_test.cpp
    persistence/compression_test.cpp
    persistence/storablelist_test.cpp
    persistence/filestore_test.cpp
)
