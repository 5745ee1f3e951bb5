# `cmake --install` into a fresh prefix: the program, its assets, a desktop entry and metainfo
# that pass their validators, hicolor icons; the installed program runs from there and finds
# its assets relative to itself. Run as cmake -DBUILD=... -DOUT=... -P this file.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}/usr RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(share ${OUT}/usr/share)
foreach(f games/atelier share/man/man6/atelier.6.gz share/atelier/assets/fonts/DejaVuSans.ttf share/atelier/assets/views/Scene/Main.json share/applications/com.kelvo.atelier.desktop
          share/metainfo/com.kelvo.atelier.metainfo.xml share/icons/hicolor/48x48/apps/com.kelvo.atelier.png
          share/icons/hicolor/256x256/apps/com.kelvo.atelier.png share/icons/hicolor/scalable/apps/com.kelvo.atelier.svg)
  if(NOT EXISTS ${OUT}/usr/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The web view module, where the program looks for it: ../lib/atelier from its folder.
if(EXISTS ${BUILD}/atelier_webview.so AND NOT EXISTS ${OUT}/usr/lib/atelier/atelier_webview.so)
  message(FATAL_ERROR "not installed: lib/atelier/atelier_webview.so")
endif()

find_program(DESKTOP_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${DESKTOP_VALIDATE} ${share}/applications/com.kelvo.atelier.desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${share}/metainfo/com.kelvo.atelier.metainfo.xml
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()

# The installed program, started from elsewhere, finds the installed assets.
execute_process(COMMAND ${OUT}/usr/games/atelier --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^atelier [0-9]")
  message(FATAL_ERROR "installed atelier --version: ${rc} ${version}")
endif()
file(WRITE ${OUT}/start.txt "wait 3\nexpect CanvasRoot/Canvas/StartPanel/BG/Start\n")
execute_process(COMMAND ${OUT}/usr/games/atelier --headless --data-dir ${OUT}/data --script ${OUT}/start.txt
  WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed atelier did not reach the title screen (${rc}): ${err}")
endif()
