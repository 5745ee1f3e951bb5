# Installs the game the freedesktop way: the program, its assets, a desktop entry, icons in the
# hicolor theme (from the art pipeline) and AppStream metainfo; `cpack` packs the same as a .deb.
# The installed program finds its assets at ../share/atelier/assets beside its own folder.
include(GNUInstallDirs)
set(ATELIER_APP_ID com.kelvo.atelier)
set(ATELIER_PACKAGE_CONTACT "Kelvo Games <support@kelvo-games.net>" CACHE STRING "Maintainer of the .deb package")

install(TARGETS atelier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web view module, where the program looks for it relative to its own folder.
if(TARGET atelier_webview)
  install(TARGETS atelier_webview LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/atelier)
endif()
install(DIRECTORY ${ATELIER_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/atelier/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/${ATELIER_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/linux/${ATELIER_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/packaging/${ATELIER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ATELIER_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The sizes gen_ui.py draws the icon at (APP_ICON_SIZES), plus its SVG source.
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${ATELIER_ASSETS_DIR}/resources/Sprite/AppIcon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${ATELIER_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/art/gen_ui/app_icon_256.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ATELIER_APP_ID}.svg)
# The game's copyright file, and the licences of the fonts its assets carry copies of.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/atelier)
foreach(pkg fonts-dejavu-core fonts-wqy-microhei fonts-noto-color-emoji)
  if(EXISTS /usr/share/doc/${pkg}/copyright)
    install(FILES /usr/share/doc/${pkg}/copyright
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/atelier/fonts RENAME ${pkg}.copyright)
  endif()
endforeach()

set(CPACK_PACKAGE_NAME atelier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dress a doll, decorate a room and take pictures of it")
set(CPACK_PACKAGE_CONTACT "${ATELIER_PACKAGE_CONTACT}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from the program itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY atelier)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
