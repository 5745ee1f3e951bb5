# Runs one script in a real window on a virtual X display while MOVER moves the X focus into
# the web page's window and back, then reads the game's log: the focus was in the page and
# the app never lost it. Inputs: ATELIER, SCRIPT, OUT, XVFB_RUN, MOVER.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/pictures)
get_filename_component(atelier_dir ${ATELIER} DIRECTORY)
file(READ ${atelier_dir}/assets/config/build.json build_json)
string(JSON build_json SET "${build_json}" remoteConfig server "\"http://127.0.0.1:9\"")
# The page is a file of the run's own: it loads without a network (a page that cannot load
# gives way to the game's offline page, and its window goes).
file(WRITE ${OUT}/page.html "<!doctype html><html><head><title>Atelier test page</title></head><body><p>Dress-up</p></body></html>")
string(JSON build_json SET "${build_json}" links webGame "\"file://${OUT}/page.html\"")
string(JSON build_json SET "${build_json}" links webGameList "\"file://${OUT}/page.html\"")
file(WRITE ${OUT}/build.json "${build_json}")

execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c
          "'${MOVER}' > mover.log 2>&1 & mover=$!; '${ATELIER}' --data-dir data --pictures-dir pictures --config build.json --seed 7 --lang en --window 540x960 --script '${SCRIPT}' > game.out 2>&1; game=$?; wait $mover; moved=$?; echo \"game $game mover $moved\"; [ $game -eq 0 ] && [ $moved -eq 0 ]"
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out)
file(READ ${OUT}/mover.log mover_log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run failed (${out}); mover: ${mover_log}")
endif()
file(READ ${OUT}/data/atelier.log log)
string(FIND "${log}" "focus: in the web game's page, still the game's" in_page)
if(in_page EQUAL -1)
  message(FATAL_ERROR "the focus never reached the page as the game's own; mover: ${mover_log}")
endif()
string(FIND "${log}" "focus: the app lost the focus" lost)
if(NOT lost EQUAL -1)
  message(FATAL_ERROR "moving the focus into the game's own page counted as losing it")
endif()
