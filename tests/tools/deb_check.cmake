# `cpack` builds the packages; their contents, unpacked with dpkg-deb into a fresh folder, hold
# the program in games/, its assets (in atelier-data, the fonts as links into the font
# packages), the desktop entry, metainfo, icons and man page, and the program runs from there:
# --version, then a headless start up to the title screen.
# Run as cmake -DBUILD=... -DOUT=... -P this file.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${cmake_bin} REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT}/pkg --config ${BUILD}/CPackConfig.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${OUT}/pkg/atelier_*.deb)
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no atelier_*.deb (${rc}): ${out}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Version Depends Recommends Section
  RESULT_VARIABLE rc OUTPUT_VARIABLE fields)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: atelier" OR NOT fields MATCHES "Depends:.*libsdl2-ttf"
   OR NOT fields MATCHES "Depends:.*atelier-data .*fonts-wqy-microhei" OR NOT fields MATCHES "Recommends:.*xdg-utils"
   OR NOT fields MATCHES "Section: games")
  message(FATAL_ERROR "the package's control fields are incomplete:\n${fields}")
endif()
file(GLOB data_deb ${OUT}/pkg/atelier-data_*_all.deb)
list(LENGTH data_deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no architecture-independent atelier-data package")
endif()

# The web view module has a package of its own, which the game recommends.
file(GLOB webview_deb ${OUT}/pkg/atelier-webview_*.deb)
if(EXISTS ${BUILD}/atelier_webview.so AND NOT webview_deb)
  message(FATAL_ERROR "cpack made no atelier-webview package")
endif()

set(root ${OUT}/root)
foreach(deb ${debs} ${data_deb} ${webview_deb})
  execute_process(COMMAND ${DPKG_DEB} -x ${deb} ${root} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -x ${deb} failed: ${rc}")
  endif()
endforeach()
foreach(f games/atelier share/atelier/assets/views/Scene/Main.json share/applications/com.kelvo.atelier.desktop
          share/metainfo/com.kelvo.atelier.metainfo.xml share/icons/hicolor/48x48/apps/com.kelvo.atelier.png
          share/icons/hicolor/scalable/apps/com.kelvo.atelier.svg share/doc/atelier/copyright
          share/doc/atelier/changelog.Debian.gz share/doc/atelier-data/copyright share/man/man6/atelier.6.gz)
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "not in the package: /usr/${f}")
  endif()
endforeach()
# The fonts are links that land in the font packages' files once installed.
file(CREATE_LINK /usr/share/fonts ${root}/usr/share/fonts SYMBOLIC)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf wqy-microhei.ttc NotoColorEmoji.ttf)
  set(link ${root}/usr/share/atelier/assets/fonts/${font})
  if(NOT IS_SYMLINK ${link})
    message(FATAL_ERROR "the font ${font} is a copy, not a link into the font packages")
  endif()
  file(READ_SYMLINK ${link} target)
  if(IS_ABSOLUTE "${target}" OR NOT EXISTS ${link})
    message(FATAL_ERROR "the font ${font} is not a relative link into the font packages (${target})")
  endif()
endforeach()

# The web view module, where the program looks for it: ../lib/atelier from its folder. The
# program itself does not link WebKitGTK: it is mapped only once a page opens.
if(EXISTS ${BUILD}/atelier_webview.so AND NOT EXISTS ${root}/usr/lib/atelier/atelier_webview.so)
  message(FATAL_ERROR "not in the package: /usr/lib/atelier/atelier_webview.so")
endif()
find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND ${READELF} -d ${root}/usr/games/atelier RESULT_VARIABLE rc OUTPUT_VARIABLE needed)
  if(NOT rc EQUAL 0 OR needed MATCHES "webkit|javascriptcore|libgtk")
    message(FATAL_ERROR "the packaged program links the web view's libraries (${rc}):\n${needed}")
  endif()
endif()

execute_process(COMMAND ${root}/usr/games/atelier --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^atelier [0-9]")
  message(FATAL_ERROR "packaged atelier --version: ${rc} ${version}")
endif()
file(WRITE ${OUT}/start.txt "wait 3\nexpect CanvasRoot/Canvas/StartPanel/BG/Start\n")
execute_process(COMMAND ${root}/usr/games/atelier --headless --data-dir ${OUT}/data --script ${OUT}/start.txt
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packaged atelier did not reach the title screen (${rc}): ${err}")
endif()
