# Installs the game the freedesktop way and packs it as Debian packages with `cpack`:
#   atelier          the program in games/, its man page, desktop entry, metainfo and icons
#   atelier-data     the assets (architecture-independent); the fonts are links into the
#                    Debian font packages, which the program depends on
#   atelier-webview  the embedded web view module (WebKitGTK); recommended, as pages open in
#                    the system browser without it
# The installed program finds its assets at ../share/atelier/assets beside its own folder.
include(GNUInstallDirs)
set(ATELIER_APP_ID com.kelvo.atelier)
set(ATELIER_PACKAGE_CONTACT "Kelvo Games <support@kelvo-games.net>" CACHE STRING "Maintainer of the .deb packages")
set(ATELIER_PACKAGE_RELEASE 1)
set(ATELIER_DEB_VERSION ${PROJECT_VERSION}-${ATELIER_PACKAGE_RELEASE})

install(TARGETS atelier RUNTIME DESTINATION ${ATELIER_INSTALL_BINDIR} COMPONENT game)
# The web view module, where the program looks for it relative to its own folder.
if(TARGET atelier_webview)
  install(TARGETS atelier_webview LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/atelier COMPONENT webview)
endif()

# Assets, with the fonts as relative links to the font packages' files rather than copies.
install(DIRECTORY ${ATELIER_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/atelier/assets COMPONENT data
  PATTERN fonts EXCLUDE)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf wqy-microhei.ttc NotoColorEmoji.ttf)
  if(ATELIER_FONT_${font})
    install(CODE "
      set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/atelier/assets/fonts\")
      file(MAKE_DIRECTORY \"\${dir}\")
      file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/atelier/assets/fonts\" \"${ATELIER_FONT_${font}}\")
      file(REMOVE \"\${dir}/${font}\")
      file(CREATE_LINK \"\${target}\" \"\${dir}/${font}\" SYMBOLIC)
      message(STATUS \"Linking: \${dir}/${font} -> \${target}\")"
      COMPONENT data)
  endif()
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${ATELIER_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${ATELIER_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/packaging/${ATELIER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ATELIER_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
# The sizes gen_ui.py draws the icon at (APP_ICON_SIZES), plus its SVG source.
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${ATELIER_ASSETS_DIR}/resources/Sprite/AppIcon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ATELIER_APP_ID}.png COMPONENT game)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/art/gen_ui/app_icon_256.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ATELIER_APP_ID}.svg COMPONENT game)

# The man page and the changelog, compressed as Debian keeps them (no name or time stamp).
find_program(GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/atelier.6 ${CMAKE_BINARY_DIR}/packaging/atelier.6 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/atelier.6.gz
  COMMAND ${GZIP} -9nf -k ${CMAKE_BINARY_DIR}/packaging/atelier.6
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/atelier.6 VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/packaging/linux/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/linux/changelog)
add_custom_target(atelier_package_docs ALL
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/atelier.6.gz ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/atelier.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/docs/automation.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/atelier COMPONENT game)
# Every package carries its own copyright file, changelog and lintian overrides (each with
# its reason in packaging/linux/lintian-overrides).
foreach(pair game:atelier data:atelier-data webview:atelier-webview)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME atelier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ATELIER_PACKAGE_RELEASE})
set(CPACK_PACKAGE_CONTACT "${ATELIER_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
if(TARGET atelier_webview)
  list(APPEND CPACK_COMPONENTS_ALL webview)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.kelvo-games.net/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped programs: the debug information goes to -dbgsym packages (.ddeb), found by the
# build id the programs keep.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME atelier)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
  "atelier-data (= ${ATELIER_DEB_VERSION}), fonts-dejavu-core, fonts-wqy-microhei, fonts-noto-color-emoji")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
if(TARGET atelier_webview)
  set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "atelier-webview (= ${ATELIER_DEB_VERSION}), xdg-utils")
endif()
set(CPACK_COMPONENT_GAME_DESCRIPTION "dress a doll, decorate a room and take pictures of it
A casual dress-up game: dress a doll from eighteen categories of layered
items, recolour her hair and save your characters, then place them in a
room with furniture, speech bubbles and lettering, and take pictures of it.
.
It plays with a mouse, a touch screen or the keyboard alone, in a window of
any shape, in English, Simplified Chinese and Traditional Chinese. Without a
display it plays a headless tour, and automation scripts drive it for tests.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME atelier-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei, fonts-noto-color-emoji")
set(CPACK_DEBIAN_DATA_DEBUGINFO_PACKAGE OFF)
set(CPACK_COMPONENT_DATA_DESCRIPTION "data files for the Atelier dress-up game
Atelier is a casual dress-up game: dress a doll, decorate a room and take
pictures of it.
.
This package holds the game's pictures, music, screen layouts, tables and
texts. The fonts come from the font packages it depends on.")

set(CPACK_DEBIAN_WEBVIEW_PACKAGE_NAME atelier-webview)
set(CPACK_DEBIAN_WEBVIEW_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_WEBVIEW_PACKAGE_DEPENDS "atelier (= ${ATELIER_DEB_VERSION})")
set(CPACK_DEBIAN_WEBVIEW_PACKAGE_SECTION games)
set(CPACK_COMPONENT_WEBVIEW_DESCRIPTION "embedded web view for the Atelier dress-up game
Atelier is a casual dress-up game: dress a doll, decorate a room and take
pictures of it.
.
This package lets the game show its web mini-games inside its own window
(WebKitGTK). Without it those pages open in the system browser.")
include(CPack)
