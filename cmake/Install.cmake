# What `cmake --install` puts where, and the files a desktop needs to show the game: desktop
# entry, AppStream metainfo, hicolor icons, manual pages, copyright and changelog. The Debian
# package (debian/) installs through these rules.
include(GNUInstallDirs)

set(DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(dist/spacebattle.desktop.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.desktop @ONLY)
configure_file(dist/spacebattle-setup.desktop.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.setup.desktop @ONLY)
configure_file(dist/metainfo.xml.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog go compressed, with no name or time in the gzip header so
# that the same sources give the same package. Each page's synopsis and options come from its
# program's option table, and spacebattle-replay's script lines from the script reader's.
add_executable(make_manual tools/manual/main.cpp)
target_link_libraries(make_manual PRIVATE spacebattle_options spacebattle_replay)
foreach(page spacebattle spacebattle-replay spacebattle-setup)
    configure_file(dist/${page}.6.in ${DIST_OUT}/${page}.6.template @ONLY)
    add_custom_command(
        OUTPUT ${DIST_OUT}/${page}.6
        COMMAND make_manual ${page} ${DIST_OUT}/${page}.6.template ${DIST_OUT}/${page}.6
        DEPENDS make_manual ${DIST_OUT}/${page}.6.template
        VERBATIM)
endforeach()
# The package's changelog is the project's: debian/changelog, where the version is written.
configure_file(debian/changelog ${DIST_OUT}/changelog COPYONLY)

set(COMPRESSED_DOCS)
foreach(doc spacebattle.6 spacebattle-replay.6 spacebattle-setup.6 changelog)
    add_custom_command(
        OUTPUT ${DIST_OUT}/${doc}.gz
        COMMAND sh -c "gzip -9nc \"$1\" > \"$1.gz\"" gzip ${DIST_OUT}/${doc}
        DEPENDS ${DIST_OUT}/${doc}
        VERBATIM)
    list(APPEND COMPRESSED_DOCS ${DIST_OUT}/${doc}.gz)
endforeach()

# Icons drawn from the ship's own vector design at each size.
set(ICON_SIZES 16 32 48 64 128 256)
set(ICON_FILES)
foreach(size ${ICON_SIZES})
    list(APPEND ICON_FILES ${DIST_OUT}/icons/${size}x${size}/apps/${SPACEBATTLE_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${ICON_FILES}
    COMMAND make_icons ${DIST_OUT}/icons ${SPACEBATTLE_APP_ID}
    DEPENDS make_icons
    COMMENT "Drawing the icons"
    VERBATIM)
add_custom_target(desktop_files ALL DEPENDS ${COMPRESSED_DOCS} ${ICON_FILES})

# The game's window carries the 64-pixel icon, as plain RGBA bytes inside the program.
set(WINDOW_ICON_RGBA ${CMAKE_BINARY_DIR}/generated/WindowIcon.rgba)
set(WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/WindowIcon.cpp)
add_custom_command(
    OUTPUT ${WINDOW_ICON_RGBA}
    COMMAND make_icons --rgba 64 ${WINDOW_ICON_RGBA}
    DEPENDS make_icons
    VERBATIM)
add_custom_command(
    OUTPUT ${WINDOW_ICON_CPP}
    COMMAND ${CMAKE_COMMAND} -DIN=${WINDOW_ICON_RGBA} -DOUT=${WINDOW_ICON_CPP}
            -DFUNCTION=WindowIconRgba -DHEADER=app/WindowIcon.h
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${WINDOW_ICON_RGBA} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
target_sources(spacebattle PRIVATE ${WINDOW_ICON_CPP})

# Debian's package installs them with -DCMAKE_INSTALL_BINDIR=games (debian/rules).
install(TARGETS spacebattle spacebattle-replay spacebattle-setup
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DIST_OUT}/${SPACEBATTLE_APP_ID}.desktop ${DIST_OUT}/${SPACEBATTLE_APP_ID}.setup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${SPACEBATTLE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${DIST_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${DIST_OUT}/spacebattle.6.gz ${DIST_OUT}/spacebattle-replay.6.gz ${DIST_OUT}/spacebattle-setup.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES debian/copyright ${DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
