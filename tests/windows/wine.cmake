# The Windows tests run under Wine: every test executable through build-windows/wine-run, which
# uses a prefix of the build's own, made afresh by the fixture test wine_prefix at the start of a
# test run and ended by wine_end after it.
set(TESMIRA_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
string(REPLACE "/" "\\" TESMIRA_WINE_QT_BIN "Z:${TESMIRA_WINDOWS_QT_DIR}/bin")
set(TESMIRA_WINE_QT_PLUGINS "Z:${TESMIRA_WINDOWS_QT_DIR}/plugins")
set(TESMIRA_WINE_RUN ${PROJECT_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${TESMIRA_WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
# Qt's offscreen platform on Windows reads the fonts of one folder with FreeType. The window's
# Tahoma measures smaller there than through Windows' own font calls, which the layout follows;
# DejaVu Sans, which the Linux tests see, stands in for it at the same height.
set(TESMIRA_WINE_FONTS ${PROJECT_BINARY_DIR}/test-fonts)
file(COPY /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DESTINATION ${TESMIRA_WINE_FONTS})
set(TESMIRA_WINE_FONTS "Z:${TESMIRA_WINE_FONTS}")
set(CMAKE_CROSSCOMPILING_EMULATOR ${TESMIRA_WINE_RUN} --qtest)

add_test(NAME wine_prefix COMMAND ${TESMIRA_WINE_RUN} --new-prefix)
add_test(NAME wine_end COMMAND ${TESMIRA_WINE_RUN} --end)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_end PROPERTIES FIXTURES_CLEANUP wine)
