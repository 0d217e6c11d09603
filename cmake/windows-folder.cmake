# The Windows program as users get it: build-windows/tesmira/ holds tesmira.exe with the icon as
# its resource, the Qt and mingw runtime DLLs and the two plugins it needs, Qt's translations
# with the qt.conf that points Qt at them, and the program's licence (LICENSE.txt, the GPL) and
# Qt's, ready to run; the zip of that folder is build-windows/tesmira-windows.zip.
set(TESMIRA_WINDOWS_FOLDER ${PROJECT_BINARY_DIR}/tesmira)

# The exe's resources: the icon, the version information and the application manifest.
set(TESMIRA_COMPANY "The Тесмира developers")
set(TESMIRA_DESCRIPTION "Тесмира, hex viewer and editor")
set(TESMIRA_COPYRIGHT "Copyright © 2026 The Тесмира developers")
set(TESMIRA_LICENSE "GPL-3.0-or-later")
set(TESMIRA_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
string(REPLACE "." "," TESMIRA_VERSION_COMMAS "${TESMIRA_FILE_VERSION}")
set(TESMIRA_RC_DIR ${PROJECT_SOURCE_DIR}/data/windows)
set(TESMIRA_MANIFEST ${PROJECT_BINARY_DIR}/tesmira.exe.manifest)
configure_file(${TESMIRA_RC_DIR}/tesmira.exe.manifest ${TESMIRA_MANIFEST} @ONLY)
configure_file(${TESMIRA_RC_DIR}/tesmira.rc.in ${PROJECT_BINARY_DIR}/tesmira.rc @ONLY)
target_sources(tesmira PRIVATE ${PROJECT_BINARY_DIR}/tesmira.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/tesmira.rc PROPERTIES
                            OBJECT_DEPENDS "${TESMIRA_MANIFEST};${TESMIRA_RC_DIR}/tesmira.ico")
set_target_properties(tesmira PROPERTIES WIN32_EXECUTABLE ON
                                         RUNTIME_OUTPUT_DIRECTORY ${TESMIRA_WINDOWS_FOLDER})

# The DLLs are copied without their debugging information and symbol tables, which running them
# never reads (a third of their size). The Windows style is the one the archive has: its plugin's
# name changes between Qt versions (qwindowsvistastyle up to 6.6, qmodernwindowsstyle since 6.7).
set(qt ${TESMIRA_WINDOWS_QT_DIR})
file(GLOB styles RELATIVE ${qt} ${qt}/plugins/styles/*.dll)
if(NOT styles)
  message(FATAL_ERROR "${qt}/plugins/styles/ holds no style plugin")
endif()
set(shipped
    bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll
    bin/libwinpthread-1.dll plugins/platforms/qwindows.dll ${styles})
set(copy_commands)
foreach(dll IN LISTS shipped)
  string(REGEX REPLACE "^(bin|plugins)/" "" place ${dll})
  list(APPEND copy_commands COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${TESMIRA_WINDOWS_FOLDER}/${place}
       ${qt}/${dll})
endforeach()
# A style left from a build against another Qt goes first.
add_custom_command(TARGET tesmira POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TESMIRA_WINDOWS_FOLDER}/styles
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESMIRA_WINDOWS_FOLDER}/platforms
          ${TESMIRA_WINDOWS_FOLDER}/styles
  ${copy_commands}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/LICENSE
          ${TESMIRA_WINDOWS_FOLDER}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt}/LICENSES/LGPL-3.0-only.txt
          ${TESMIRA_WINDOWS_FOLDER}/Qt-LGPL-3.0-only.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${qt}/translations
          ${TESMIRA_WINDOWS_FOLDER}/translations
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/data/windows/qt.conf
          ${TESMIRA_WINDOWS_FOLDER}
  VERBATIM)

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tesmira-windows.zip
  COMMAND ${CMAKE_COMMAND} -E rm -f tesmira-windows.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf tesmira-windows.zip --format=zip tesmira
  DEPENDS tesmira
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Packing tesmira/ into tesmira-windows.zip"
  VERBATIM)
add_custom_target(tesmira_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/tesmira-windows.zip)

# The installer, build-windows/tesmira-setup.exe, made with NSIS from the same folder.
find_program(TESMIRA_MAKENSIS makensis REQUIRED)
set(installer_files ${PROJECT_BINARY_DIR}/installer-files.nsh)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tesmira-setup.exe
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${TESMIRA_WINDOWS_FOLDER} -DOUTPUT=${installer_files}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows-installer-files.cmake
  COMMAND ${TESMIRA_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DFILE_VERSION=${TESMIRA_FILE_VERSION} -DFILES=${installer_files}
          -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DICON=${TESMIRA_RC_DIR}/tesmira.ico
          -DOUTFILE=${PROJECT_BINARY_DIR}/tesmira-setup.exe ${TESMIRA_RC_DIR}/tesmira.nsi
  DEPENDS tesmira ${TESMIRA_RC_DIR}/tesmira.nsi ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/cmake/windows-installer-files.cmake
  COMMENT "Making the installer tesmira-setup.exe"
  VERBATIM)
add_custom_target(tesmira_setup ALL DEPENDS ${PROJECT_BINARY_DIR}/tesmira-setup.exe)
