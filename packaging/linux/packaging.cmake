# The Linux program's install rules and the Debian package, made by CPack
# from them (see scripts/package.sh, which configures the `package` preset:
# Release, the program only, installed under /usr without a run path).

include(GNUInstallDirs)
set(ORBELIN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orbelin)
# This version's NEWS entry: its date, and its text for the metainfo and the
# changelog.
include(${CMAKE_CURRENT_LIST_DIR}/release_notes.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)

# The program, its desktop entry, its metainfo and its icon at every size.
install(TARGETS orbelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orbelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_CURRENT_LIST_DIR}/io.github.orbelin.Orbelin.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/io.github.orbelin.Orbelin.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/io.github.orbelin.Orbelin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ORBELIN_ICON_SIZES)
    install(FILES ${ORBELIN_ICON_DIR}/${size}x${size}/orbelin.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ORBELIN_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants the licence as a machine-readable copyright file, the text
# indented one space with blank lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE ORBELIN_LICENSE_TEXT)
string(REGEX REPLACE "^MIT License\n\n" "" ORBELIN_LICENSE_TEXT "${ORBELIN_LICENSE_TEXT}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${ORBELIN_LICENSE_TEXT}")
set(ORBELIN_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REGEX REPLACE "Copyright \\(c\\) [^\n]*\n\n" "" ORBELIN_LICENSE_TEXT "${ORBELIN_LICENSE_TEXT}")
string(STRIP "${ORBELIN_LICENSE_TEXT}" ORBELIN_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" ORBELIN_LICENSE_TEXT "${ORBELIN_LICENSE_TEXT}")
string(REPLACE "\n" "\n " ORBELIN_LICENSE_TEXT "${ORBELIN_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${ORBELIN_DOC_DIR})

# The manual page's header names the version, as the caption does, and the
# release's date; the changelog is NEWS's entry.
configure_file(${CMAKE_CURRENT_LIST_DIR}/orbelin.1.in ${PROJECT_BINARY_DIR}/packaging/orbelin.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)

# The changelog and the manual page, compressed as Debian keeps them (no
# name or time stamp inside, so the package is the same from one build to
# the next).
set(ORBELIN_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
set(ORBELIN_MANPAGE ${PROJECT_BINARY_DIR}/packaging/orbelin.1.gz)
foreach(source IN ITEMS ${PROJECT_BINARY_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/orbelin.1)
    get_filename_component(name ${source} NAME)
    add_custom_command(
        OUTPUT ${PROJECT_BINARY_DIR}/packaging/${name}.gz
        COMMAND gzip -9nc ${source} > ${PROJECT_BINARY_DIR}/packaging/${name}.gz
        DEPENDS ${source}
        VERBATIM)
endforeach()
add_custom_target(orbelin_packaging_docs ALL DEPENDS ${ORBELIN_CHANGELOG} ${ORBELIN_MANPAGE})
install(FILES ${ORBELIN_CHANGELOG} DESTINATION ${ORBELIN_DOC_DIR})
install(FILES ${ORBELIN_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbelin)
set(CPACK_PACKAGE_VENDOR "The Orbelin developers")
set(CPACK_PACKAGE_CONTACT "The Orbelin developers <orbelin@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "removes the frame-number codes from subtitle lines")
set(CPACK_PACKAGE_DESCRIPTION
    "Orbelin cleans subtitle files whose lines begin with two brace groups of
frame numbers, such as {1025}{1090}Good evening. It shows the cleaned lines
in a window and, on closing, offers to save them next to the input, under
the input's name with .clean appended.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/orbelin/orbelin")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_LICENSE MIT)
# The libraries it links come from dpkg-shlibdeps. Qt's translations are
# read at run time when they are there: recommended, as Debian's own Qt
# programs do, since the program runs in English without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
