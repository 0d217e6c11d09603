# Qt for the Windows program: the prebuilt Qt for MinGW, unpacked into the build tree at
# configure time, with Debian's own moc, rcc and uic of the same version as host tools.
# Empty: the archive of the host Qt's version from ../shared/windows/ or build-windows-qt/.
set(TESMIRA_WINDOWS_QT_ARCHIVE ""
    CACHE FILEPATH "Qt for 64-bit Windows (MinGW) as a .tar.xz holding qt6-mingw/")
include(${CMAKE_CURRENT_LIST_DIR}/windows-qt-archive.cmake)
if(NOT windows_qt_archive)
  message(FATAL_ERROR "Qt for Windows not found: ${windows_qt_missing}")
endif()

set(TESMIRA_WINDOWS_QT_DIR "${PROJECT_BINARY_DIR}/qt6-mingw")
set(stamp "${PROJECT_BINARY_DIR}/qt6-mingw.unpacked")
file(SHA256 "${windows_qt_archive}" archive_hash)
set(unpacked_hash "")
if(EXISTS "${stamp}")
  file(READ "${stamp}" unpacked_hash)
endif()
if(NOT unpacked_hash STREQUAL archive_hash OR NOT EXISTS "${TESMIRA_WINDOWS_QT_DIR}")
  message(STATUS "Unpacking ${windows_qt_archive}")
  file(REMOVE_RECURSE "${TESMIRA_WINDOWS_QT_DIR}")
  file(ARCHIVE_EXTRACT INPUT "${windows_qt_archive}" DESTINATION "${PROJECT_BINARY_DIR}")
  if(NOT EXISTS "${TESMIRA_WINDOWS_QT_DIR}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "${windows_qt_archive} holds no qt6-mingw/lib/cmake/Qt6")
  endif()
  file(WRITE "${stamp}" "${archive_hash}")
endif()

# The archive holds no translations of Qt's own texts; Debian's of the same version serve, a .qm
# file being the same on every system.
file(GLOB qt_translations /usr/share/qt6/translations/qtbase_*.qm)
if(NOT qt_translations)
  message(FATAL_ERROR "Qt's translations are missing: install qt6-translations-l10n")
endif()
file(COPY ${qt_translations} DESTINATION "${TESMIRA_WINDOWS_QT_DIR}/translations")

list(APPEND CMAKE_FIND_ROOT_PATH "${TESMIRA_WINDOWS_QT_DIR}")
list(APPEND CMAKE_PREFIX_PATH "${TESMIRA_WINDOWS_QT_DIR}")
set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt tools live")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake
    CACHE PATH "Where the host's Qt CMake packages live")
