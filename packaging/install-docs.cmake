# Run at installation (and so by CPack): writes the manual pages, made by help2man from the
# programs' own --help, and the Debian changelog, compressed as Debian wants them
# (gzip -9 without a time stamp, so that the same input gives the same package).
# Set by the caller: ORVELLA_PROGRAM, ORVELLA_DATA_PROGRAM, ORVELLA_VERSION_TEXT, ORVELLA_CHANGELOG,
# ORVELLA_DOC_DESTINATION.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

find_program(ORVELLA_HELP2MAN help2man)
find_program(ORVELLA_GZIP gzip)
if(NOT ORVELLA_HELP2MAN OR NOT ORVELLA_GZIP)
    message(FATAL_ERROR "The manual pages need help2man and gzip (scripts/install-deps.sh package)")
endif()

function(orvella_gzip input output)
    get_filename_component(folder "${output}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND "${ORVELLA_GZIP}" -9 -n -c "${input}" OUTPUT_FILE "${output}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${input}")
    endif()
    file(CHMOD "${output}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS "Installing: ${output}")
endfunction()

# name: the command; summary: the page's one-line description; further arguments go to help2man.
function(orvella_man_page program name summary)
    set(page "${root}/share/man/man1/${name}.1")
    file(MAKE_DIRECTORY "${root}/share/man/man1")
    # Found through PATH, so that the help's usage line names the command as a user types it. The
    # programs print their help without a display; the platform plugin is set all the same, so that
    # the build never opens a window on the developer's screen.
    get_filename_component(folder "${program}" DIRECTORY)
    get_filename_component(command "${program}" NAME)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "PATH=${folder}:$ENV{PATH}" QT_QPA_PLATFORM=offscreen
            "${ORVELLA_HELP2MAN}" --no-info --section=1 "--name=${summary}" ${ARGN} "--output=${page}" "${command}"
        RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "help2man failed on ${program}: ${errors}")
    endif()
    orvella_gzip("${page}" "${page}.gz")
    file(REMOVE "${page}")
endfunction()

# The version is given, so that each page is named after its command (the program's --version
# says "Orvella <version>").
orvella_man_page("${ORVELLA_PROGRAM}" orvella "desktop notes with deadlines and alarms"
    "--version-string=${ORVELLA_VERSION_TEXT}")
orvella_man_page("${ORVELLA_DATA_PROGRAM}" orvella-data "read and write Orvella's data files"
    "--version-string=${ORVELLA_VERSION_TEXT}")
orvella_gzip("${ORVELLA_CHANGELOG}" "${root}/${ORVELLA_DOC_DESTINATION}/changelog.gz")
