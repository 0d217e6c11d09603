# Qt for the Windows program: the prebuilt Qt for MinGW, unpacked into the build tree at
# configure time, with Debian's own moc, rcc and uic of the same version as host tools.
set(TESMIRA_WINDOWS_QT_ARCHIVE
    "${PROJECT_SOURCE_DIR}/../shared/windows/qt6-mingw-6.4.2-x86_64.tar.xz"
    CACHE FILEPATH "Qt for 64-bit Windows (MinGW) as a .tar.xz holding qt6-mingw/")

set(TESMIRA_WINDOWS_QT_DIR "${PROJECT_BINARY_DIR}/qt6-mingw")
set(stamp "${PROJECT_BINARY_DIR}/qt6-mingw.unpacked")
if(NOT EXISTS "${TESMIRA_WINDOWS_QT_ARCHIVE}")
  message(FATAL_ERROR "Qt for Windows not found at ${TESMIRA_WINDOWS_QT_ARCHIVE}; "
                      "set TESMIRA_WINDOWS_QT_ARCHIVE to the archive")
endif()
file(SHA256 "${TESMIRA_WINDOWS_QT_ARCHIVE}" archive_hash)
set(unpacked_hash "")
if(EXISTS "${stamp}")
  file(READ "${stamp}" unpacked_hash)
endif()
if(NOT unpacked_hash STREQUAL archive_hash OR NOT EXISTS "${TESMIRA_WINDOWS_QT_DIR}")
  message(STATUS "Unpacking ${TESMIRA_WINDOWS_QT_ARCHIVE}")
  file(REMOVE_RECURSE "${TESMIRA_WINDOWS_QT_DIR}")
  file(ARCHIVE_EXTRACT INPUT "${TESMIRA_WINDOWS_QT_ARCHIVE}" DESTINATION "${PROJECT_BINARY_DIR}")
  if(NOT EXISTS "${TESMIRA_WINDOWS_QT_DIR}/lib/cmake/Qt6/Qt6Config.cmake")
    message(FATAL_ERROR "${TESMIRA_WINDOWS_QT_ARCHIVE} holds no qt6-mingw/lib/cmake/Qt6")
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
