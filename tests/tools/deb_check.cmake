# `cpack` builds the .deb; its contents, unpacked with dpkg-deb into a fresh folder, hold the
# program, its assets (fonts included), the desktop entry, metainfo and icons, and the program
# runs from there: --version, then a headless start up to the title screen.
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

execute_process(COMMAND ${DPKG_DEB} --field ${debs} Package Version Depends Section
  RESULT_VARIABLE rc OUTPUT_VARIABLE fields)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "Package: atelier" OR NOT fields MATCHES "Depends:.*libsdl2-ttf"
   OR NOT fields MATCHES "Section: games")
  message(FATAL_ERROR "the package's control fields are incomplete:\n${fields}")
endif()

set(root ${OUT}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${rc}")
endif()
foreach(f bin/atelier share/atelier/assets/views/Scene/Main.json share/atelier/assets/fonts/DejaVuSans.ttf
          share/atelier/assets/fonts/NotoColorEmoji.ttf share/applications/com.kelvo.atelier.desktop
          share/metainfo/com.kelvo.atelier.metainfo.xml share/icons/hicolor/48x48/apps/com.kelvo.atelier.png
          share/icons/hicolor/scalable/apps/com.kelvo.atelier.svg share/doc/atelier/copyright)
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "not in the package: /usr/${f}")
  endif()
endforeach()

# The web view module, where the program looks for it: ../lib/atelier from its folder. The
# program itself does not link WebKitGTK: it is mapped only once a page opens.
if(EXISTS ${BUILD}/atelier_webview.so AND NOT EXISTS ${root}/usr/lib/atelier/atelier_webview.so)
  message(FATAL_ERROR "not in the package: /usr/lib/atelier/atelier_webview.so")
endif()
find_program(READELF readelf)
if(READELF)
  execute_process(COMMAND ${READELF} -d ${root}/usr/bin/atelier RESULT_VARIABLE rc OUTPUT_VARIABLE needed)
  if(NOT rc EQUAL 0 OR needed MATCHES "webkit|javascriptcore|libgtk")
    message(FATAL_ERROR "the packaged program links the web view's libraries (${rc}):\n${needed}")
  endif()
endif()

execute_process(COMMAND ${root}/usr/bin/atelier --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^atelier [0-9]")
  message(FATAL_ERROR "packaged atelier --version: ${rc} ${version}")
endif()
file(WRITE ${OUT}/start.txt "wait 3\nexpect CanvasRoot/Canvas/StartPanel/BG/Start\n")
execute_process(COMMAND ${root}/usr/bin/atelier --headless --data-dir ${OUT}/data --script ${OUT}/start.txt
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packaged atelier did not reach the title screen (${rc}): ${err}")
endif()
