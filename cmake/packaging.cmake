# Installation as a desktop application, and the Debian package made from it with `cpack -G DEB`.
include(GNUInstallDirs)

set(TESMIRA_APP_ID org.example.tesmira)
# The date of this version's release: the metainfo's release and the manual page's date.
set(TESMIRA_RELEASE_DATE 2026-12-15)
set(TESMIRA_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS tesmira RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/tesmira.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS TESMIRA_ICON_SIZES)
  install(FILES data/icons/tesmira-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tesmira.png)
endforeach()
install(FILES data/icons/tesmira.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The licence, as Debian's machine-readable copyright file (the full GPL text is on every Debian
# system in /usr/share/common-licenses/GPL-3).
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package's changelog, compressed as Debian's policy wants it: the most gzip can, and no
# name or time stamp in the header, so that the same source makes the same package.
set(TESMIRA_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TESMIRA_CHANGELOG_GZ}
                   COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/data/debian/changelog
                           > ${TESMIRA_CHANGELOG_GZ}
                   DEPENDS data/debian/changelog VERBATIM)
add_custom_target(tesmira_changelog ALL DEPENDS ${TESMIRA_CHANGELOG_GZ})
install(FILES ${TESMIRA_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(data/${TESMIRA_APP_ID}.metainfo.xml.in ${TESMIRA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TESMIRA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The manual page, its keys taken from README.md's key table, compressed as Debian keeps them.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tesmira.1 ${PROJECT_BINARY_DIR}/tesmira.1.gz
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md
          -DTEMPLATE=${PROJECT_SOURCE_DIR}/data/tesmira.1.in -DOUTPUT=${PROJECT_BINARY_DIR}/tesmira.1
          -DPROJECT_VERSION=${PROJECT_VERSION} -DTESMIRA_RELEASE_DATE=${TESMIRA_RELEASE_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/man-page.cmake
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/tesmira.1
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/tesmira.1.in
          ${PROJECT_SOURCE_DIR}/cmake/man-page.cmake
  VERBATIM)
add_custom_target(tesmira_man_page ALL DEPENDS ${PROJECT_BINARY_DIR}/tesmira.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/tesmira.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The project has no public host yet; example.org stands in for it, as in the metainfo.
set(CPACK_PACKAGE_NAME tesmira)
set(CPACK_PACKAGE_VENDOR "The Тесмира developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hex viewer and editor that changes files in place")
# The extended description's lines fit Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Тесмира opens any file in place and shows it one page of 256 bytes at a time,
with each row's offset, its bytes in hexadecimal and as text. A typed value is
written, one byte or the whole page, straight back into the file. The program's
texts are in Russian.")
set(CPACK_PACKAGE_CONTACT "The Тесмира developers <maintainers@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/tesmira/)
# The dependencies come from the libraries that the binary links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the open dialog, the error box's button) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# Qt's Wayland platform: only suggested, since every Debian desktop's Wayland session runs the
# program through XWayland, where it takes 52 MiB less memory and the compositor draws its title
# bars (see docs/platforms.md, "Wayland").
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
include(CPack)
