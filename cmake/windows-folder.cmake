# The Windows program as users get it: build-windows/tesmira/ holds tesmira.exe with the icon as
# its resource, the Qt and mingw runtime DLLs and the two plugins it needs, ready to run; the
# zip of that folder is build-windows/tesmira-windows.zip.
set(TESMIRA_WINDOWS_FOLDER ${PROJECT_BINARY_DIR}/tesmira)

target_sources(tesmira PRIVATE ${PROJECT_SOURCE_DIR}/data/windows/tesmira.rc)
set_target_properties(tesmira PROPERTIES WIN32_EXECUTABLE ON
                                         RUNTIME_OUTPUT_DIRECTORY ${TESMIRA_WINDOWS_FOLDER})

set(qt ${TESMIRA_WINDOWS_QT_DIR})
set(runtime_dlls
    ${qt}/bin/Qt6Core.dll ${qt}/bin/Qt6Gui.dll ${qt}/bin/Qt6Widgets.dll
    ${qt}/bin/libstdc++-6.dll ${qt}/bin/libgcc_s_seh-1.dll ${qt}/bin/libwinpthread-1.dll)
add_custom_command(TARGET tesmira POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESMIRA_WINDOWS_FOLDER}/platforms
          ${TESMIRA_WINDOWS_FOLDER}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime_dlls} ${TESMIRA_WINDOWS_FOLDER}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt}/plugins/platforms/qwindows.dll
          ${TESMIRA_WINDOWS_FOLDER}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt}/plugins/styles/qwindowsvistastyle.dll
          ${TESMIRA_WINDOWS_FOLDER}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt}/LICENSES/LGPL-3.0-only.txt
          ${TESMIRA_WINDOWS_FOLDER}/Qt-LGPL-3.0-only.txt
  VERBATIM)

add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/tesmira-windows.zip
  COMMAND ${CMAKE_COMMAND} -E rm -f tesmira-windows.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf tesmira-windows.zip --format=zip tesmira
  DEPENDS tesmira
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Packing tesmira/ into tesmira-windows.zip"
  VERBATIM)
add_custom_target(tesmira_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/tesmira-windows.zip)
