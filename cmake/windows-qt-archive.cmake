# Finds the Qt for Windows archive that the Windows build takes: TESMIRA_WINDOWS_QT_ARCHIVE when
# it is given, otherwise the archive of the host's Qt version (Debian's moc, rcc and uic of that
# version are its host tools), qt6-mingw-VERSION-x86_64.tar.xz, first in ../shared/windows/
# beside the source tree, then in build-windows-qt/, where scripts/build-windows-qt makes it.
# Sets windows_qt_archive (empty when there is none) and windows_qt_missing (why, and what to do).
#
# Also runs as a script, for scripts/test, which prints the archive or, when there is none, a
# line starting with "missing: ":
#   cmake -DTESMIRA_SOURCE_DIR=TREE [-DTESMIRA_WINDOWS_QT_ARCHIVE=FILE] -P windows-qt-archive.cmake
if(NOT TESMIRA_SOURCE_DIR)
  set(TESMIRA_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

set(windows_qt_archive "")
set(windows_qt_missing "")
if(TESMIRA_WINDOWS_QT_ARCHIVE)
  if(EXISTS "${TESMIRA_WINDOWS_QT_ARCHIVE}")
    set(windows_qt_archive "${TESMIRA_WINDOWS_QT_ARCHIVE}")
  else()
    set(windows_qt_missing "TESMIRA_WINDOWS_QT_ARCHIVE names ${TESMIRA_WINDOWS_QT_ARCHIVE}, "
                           "which does not exist")
  endif()
else()
  file(STRINGS "${QT_HOST_PATH_CMAKE_DIR}/Qt6/Qt6ConfigVersionImpl.cmake" host_version
       REGEX "set\\(PACKAGE_VERSION \"[0-9.]+\"\\)")
  string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" host_version "${host_version}")
  if(NOT host_version)
    set(windows_qt_missing "the host's Qt (qt6-base-dev) is not in ${QT_HOST_PATH_CMAKE_DIR}")
  else()
    set(name qt6-mingw-${host_version}-x86_64.tar.xz)
    get_filename_component(shared "${TESMIRA_SOURCE_DIR}/../shared/windows" ABSOLUTE)
    foreach(folder IN ITEMS "${shared}" "${TESMIRA_SOURCE_DIR}/build-windows-qt")
      if(NOT windows_qt_archive AND EXISTS "${folder}/${name}")
        set(windows_qt_archive "${folder}/${name}")
      endif()
    endforeach()
    if(NOT windows_qt_archive)
      set(windows_qt_missing
          "no Qt ${host_version} for Windows: ${name} is neither in ${shared}/ nor in "
          "${TESMIRA_SOURCE_DIR}/build-windows-qt/. Make it with scripts/build-windows-qt "
          "(as root, it builds Qt: hours on 2 cores), or set TESMIRA_WINDOWS_QT_ARCHIVE to a copy")
    endif()
  endif()
endif()
string(JOIN "" windows_qt_missing ${windows_qt_missing})

if(CMAKE_SCRIPT_MODE_FILE)
  if(windows_qt_archive)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${windows_qt_archive}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "missing: ${windows_qt_missing}")
  endif()
endif()
