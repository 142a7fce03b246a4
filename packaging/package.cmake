# Installation under a prefix and the Debian package built from it (scripts/package.sh): the
# programs in bin, the read-only resources in share/orvella (where the program looks for them when
# it runs from a prefix's bin folder), the launcher, the icons, the AppStream metadata, the manual
# pages and the package's documents.

include(GNUInstallDirs)

set(ORVELLA_APP_ID io.github.orvella.Orvella)
# The date of the release of PROJECT_VERSION, for the AppStream metadata and the Debian changelog.
set(ORVELLA_RELEASE_DATE 2026-12-17)
set(ORVELLA_PACKAGE_MAINTAINER "The Orvella developers <orvella@users.noreply.github.com>" CACHE STRING
    "The package's maintainer, as \"Name <address>\"")
set(ORVELLA_RESOURCE_DESTINATION "${CMAKE_INSTALL_DATADIR}/orvella")
# Named after the package, as Debian wants (GNUInstallDirs would use the project's name).
set(ORVELLA_DOC_DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/orvella")

install(TARGETS orvella orvella-data RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Named one by one: a runnable folder that was used as a program folder also holds the data of
# that use, which must not travel.
install(FILES
    "${ORVELLA_RUN_DIR}/Notes.qvnl" "${ORVELLA_RUN_DIR}/Categories.qvcl" "${ORVELLA_RUN_DIR}/DefClock.qvcp"
    "${ORVELLA_RUN_DIR}/alarm.wav"
    DESTINATION "${ORVELLA_RESOURCE_DESTINATION}")
# The mark of an installed program, which may write the login autostart entry.
file(WRITE "${CMAKE_BINARY_DIR}/packaging/.orvella-installed"
    "Installed by the Debian package: this copy of Orvella may start when the user logs in.\n")
install(FILES "${CMAKE_BINARY_DIR}/packaging/.orvella-installed" DESTINATION "${ORVELLA_RESOURCE_DESTINATION}")
install(FILES "${ORVELLA_RUN_DIR}/Language/Default.qvlp" DESTINATION "${ORVELLA_RESOURCE_DESTINATION}/Language")
foreach(file ${ORVELLA_HELP_FILES})
    get_filename_component(folder "${file}" DIRECTORY)
    install(FILES "${ORVELLA_RUN_DIR}/help/${file}" DESTINATION "${ORVELLA_RESOURCE_DESTINATION}/help/${folder}")
endforeach()
install(DIRECTORY "${ORVELLA_RUN_DIR}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

set(ORVELLA_EXEC orvella)
configure_file(packaging/orvella.desktop.in "packaging/${ORVELLA_APP_ID}.desktop" @ONLY)
configure_file(packaging/${ORVELLA_APP_ID}.metainfo.xml.in "packaging/${ORVELLA_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${ORVELLA_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${ORVELLA_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The changelog's date in the form Debian changelogs use.
execute_process(COMMAND date -u -R -d "${ORVELLA_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE ORVELLA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/changelog.in packaging/changelog @ONLY)
install(FILES packaging/copyright DESTINATION "${ORVELLA_DOC_DESTINATION}")
install(CODE "
    set(ORVELLA_PROGRAM \"$<TARGET_FILE:orvella>\")
    set(ORVELLA_DATA_PROGRAM \"$<TARGET_FILE:orvella-data>\")
    set(ORVELLA_VERSION_TEXT \"${PROJECT_VERSION}\")
    set(ORVELLA_CHANGELOG \"${CMAKE_BINARY_DIR}/packaging/changelog\")
    set(ORVELLA_DOC_DESTINATION \"${ORVELLA_DOC_DESTINATION}\")")
install(SCRIPT packaging/install-docs.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvella)
set(CPACK_PACKAGE_VENDOR "The Orvella developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop notes with deadlines and alarms")
# CPack puts the summary on the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvella keeps short notes in a narrow main window beside a clock and, where
the user wants them, in small windows of their own on the desktop. Notes have
categories, priorities and deadlines whose alarms ring until they are stopped
or snoozed; they can be exported to a library file and imported from one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVELLA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages (Qt's platform, multimedia and SVG plugins come with them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
