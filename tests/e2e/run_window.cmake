# Runs one automation script in a real window on a virtual X display (xvfb-run), in a fresh
# data dir, then checks every PNG it wrote: a shot named <what>_<W>x<H>.png must be a
# non-blank picture of that size (the window's size when it was taken).
# Inputs: ATELIER (program), SCRIPT, OUT (work folder), CHECKER (PNG checker), XVFB_RUN.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/pictures)

# Hermetic, as the headless runs: the configuration server is a dead local port.
get_filename_component(atelier_dir ${ATELIER} DIRECTORY)
file(READ ${atelier_dir}/assets/config/build.json build_json)
string(JSON build_json SET "${build_json}" remoteConfig server "\"http://127.0.0.1:9\"")
# An optional "<name>.offline" beside the script moves the web game's pages to a host that
# never resolves: the run sees pages that cannot load.
get_filename_component(script_dir_offline ${SCRIPT} DIRECTORY)
get_filename_component(script_name_offline ${SCRIPT} NAME_WE)
if(EXISTS ${script_dir_offline}/${script_name_offline}.offline)
  string(JSON build_json SET "${build_json}" links webGame "\"https://pages.atelier.invalid/makeup/index.html\"")
  string(JSON build_json SET "${build_json}" links webGameList "\"https://pages.atelier.invalid/index.html\"")
endif()
file(WRITE ${OUT}/build.json "${build_json}")

# A screen larger than every size the script asks for, so the window is never clamped.
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 2560x2048x24 -nolisten tcp"
          ${ATELIER} --data-dir ${OUT}/data --pictures-dir ${OUT}/pictures
          --config ${OUT}/build.json --seed 7 --lang en --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed in a window with ${rc}")
endif()

file(GLOB shots ${OUT}/*.png)
if(NOT shots)
  message(FATAL_ERROR "the script wrote no screenshot")
endif()
foreach(png ${shots})
  get_filename_component(name ${png} NAME_WE)
  if(NOT name MATCHES "_([0-9]+)x([0-9]+)$")
    message(FATAL_ERROR "screenshot ${png} is not named <what>_<W>x<H>.png")
  endif()
  execute_process(COMMAND ${CHECKER} ${png} ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} RESULT_VARIABLE crc)
  if(NOT crc EQUAL 0)
    message(FATAL_ERROR "screenshot ${png} failed its check")
  endif()
endforeach()
