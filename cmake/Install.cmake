# What `cmake --install` puts where, and the files a desktop needs to show the game: desktop
# entry, AppStream metainfo, hicolor icons, manual pages, copyright and changelog.
include(GNUInstallDirs)

set(DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(dist/spacebattle.desktop.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.desktop @ONLY)
configure_file(dist/spacebattle-setup.desktop.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.setup.desktop @ONLY)
configure_file(dist/metainfo.xml.in ${DIST_OUT}/${SPACEBATTLE_APP_ID}.metainfo.xml @ONLY)

# Debian's copyright file carries the licence text, indented as its format asks.
file(READ LICENSE LICENSE_TEXT)
string(REGEX REPLACE "\n$" "" LICENSE_TEXT "${LICENSE_TEXT}")
string(REGEX REPLACE "\n\n" "\n.\n" LICENSE_TEXT "${LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " LICENSE_TEXT "${LICENSE_TEXT}")
# The embedded font keeps its own stanza: its copyright and licence from the font's own file.
file(READ assets/DejaVuSans.LICENSE FONT_LICENSE)
string(FIND "${FONT_LICENSE}" "Copyright:" FONT_FROM)
if(FONT_FROM LESS 0)
    message(FATAL_ERROR "assets/DejaVuSans.LICENSE: no Copyright field found")
endif()
string(SUBSTRING "${FONT_LICENSE}" ${FONT_FROM} -1 FONT_COPYRIGHT)
string(FIND "${FONT_COPYRIGHT}" "\n\nFiles:" FONT_TO)
if(FONT_TO LESS 0)
    message(FATAL_ERROR "assets/DejaVuSans.LICENSE: the font's stanza has no end")
endif()
string(SUBSTRING "${FONT_COPYRIGHT}" 0 ${FONT_TO} FONT_COPYRIGHT)
string(REGEX REPLACE " +\n" "\n" FONT_COPYRIGHT "${FONT_COPYRIGHT}")
file(WRITE ${DIST_OUT}/copyright.tmp
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "Source: ${PROJECT_HOMEPAGE_URL}\n\n"
     "Files: *\n"
     "Copyright: 2026 The Space Battle developers\n"
     "License: Expat\n"
     " ${LICENSE_TEXT}\n\n"
     "Files: assets/DejaVuSans.ttf\n"
     "${FONT_COPYRIGHT}\n")
configure_file(${DIST_OUT}/copyright.tmp ${DIST_OUT}/copyright COPYONLY)

# Manual pages and the changelog go compressed, with no name or time in the gzip header so
# that the same sources give the same package.
# The game's page gets its options from the program's own table.
add_executable(make_manual tools/manual/main.cpp)
target_link_libraries(make_manual PRIVATE spacebattle_options)
configure_file(dist/spacebattle.6.in ${DIST_OUT}/spacebattle.6.template @ONLY)
add_custom_command(
    OUTPUT ${DIST_OUT}/spacebattle.6
    COMMAND make_manual ${DIST_OUT}/spacebattle.6.template ${DIST_OUT}/spacebattle.6
    DEPENDS make_manual ${DIST_OUT}/spacebattle.6.template
    VERBATIM)
configure_file(dist/spacebattle-replay.6.in ${DIST_OUT}/spacebattle-replay.6 @ONLY)
configure_file(dist/spacebattle-setup.6.in ${DIST_OUT}/spacebattle-setup.6 @ONLY)
configure_file(dist/changelog.in ${DIST_OUT}/changelog @ONLY)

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

# Programs go to bin/, but to games/ in the Debian package, as Debian's policy asks for the
# games section. cpack's own settings never reach the install script, the environment does:
# PackageSettings.cmake sets SPACEBATTLE_PACKAGE_PROGRAM_DIR inside cpack.
install(CODE "
    set(SPACEBATTLE_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
    if(DEFINED ENV{SPACEBATTLE_PACKAGE_PROGRAM_DIR})
        set(SPACEBATTLE_PROGRAM_DIR \$ENV{SPACEBATTLE_PACKAGE_PROGRAM_DIR})
    endif()")
install(TARGETS spacebattle RUNTIME DESTINATION \${SPACEBATTLE_PROGRAM_DIR})
if(TARGET spacebattle-replay)
    install(TARGETS spacebattle-replay RUNTIME DESTINATION \${SPACEBATTLE_PROGRAM_DIR})
endif()
install(TARGETS spacebattle-setup RUNTIME DESTINATION \${SPACEBATTLE_PROGRAM_DIR})
install(FILES ${DIST_OUT}/${SPACEBATTLE_APP_ID}.desktop ${DIST_OUT}/${SPACEBATTLE_APP_ID}.setup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${SPACEBATTLE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${DIST_OUT}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${DIST_OUT}/spacebattle.6.gz ${DIST_OUT}/spacebattle-replay.6.gz ${DIST_OUT}/spacebattle-setup.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DIST_OUT}/copyright ${DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
