# Runs one automation script headless in a fresh data dir, then checks every PNG it wrote.
# Inputs: ATELIER (program), SCRIPT, OUT (work folder), CHECKER (PNG checker).
# The run is hermetic: its build configuration points the configuration client at a dead
# local port.
# An optional "<name>.needs" names another script of this folder (without ".txt") that runs
# first in the same data and pictures dirs, as an earlier run of the game; its own files land
# in OUT/needs so the checks only see this script's output.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(script_name ${SCRIPT} NAME_WE)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/pictures)

# Hermetic runs: the shipped build configuration with the configuration server moved to a
# local port nobody listens on, so a run never reaches the real host (the request is refused
# at once and the game keeps its defaults).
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

function(run_game script workdir)
  execute_process(
    COMMAND ${ATELIER} --headless --data-dir ${OUT}/data --pictures-dir ${OUT}/pictures
            --config ${OUT}/build.json --seed 7 --lang en --script ${script}
    WORKING_DIRECTORY ${workdir}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "script ${script} failed with ${rc}")
  endif()
endfunction()

set(needs ${script_dir}/${script_name}.needs)
if(EXISTS ${needs})
  file(STRINGS ${needs} needed LIMIT_COUNT 1)
  string(STRIP "${needed}" needed)
  if(NOT EXISTS ${script_dir}/${needed}.txt)
    message(FATAL_ERROR "needs: ${script_dir}/${needed}.txt does not exist")
  endif()
  file(MAKE_DIRECTORY ${OUT}/needs)
  run_game(${script_dir}/${needed}.txt ${OUT}/needs)
endif()

run_game(${SCRIPT} ${OUT})
# Pictures the game stored for the player hold PNG data under a ".jpg" name.
file(GLOB shots ${OUT}/*.png ${OUT}/needs/*.png ${OUT}/pictures/*.jpg)
foreach(png ${shots})
  execute_process(COMMAND ${CHECKER} ${png} RESULT_VARIABLE crc)
  if(NOT crc EQUAL 0)
    message(FATAL_ERROR "screenshot ${png} failed its check")
  endif()
endforeach()

# Optional checks: "<file>|<text>" lines; the text must appear in the file the script wrote.
set(checks ${script_dir}/${script_name}.checks)
if(EXISTS ${checks})
  file(STRINGS ${checks} lines ENCODING UTF-8)
  foreach(line ${lines})
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    string(FIND "${line}" "|" bar)
    string(SUBSTRING "${line}" 0 ${bar} file)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${line}" ${from} -1 text)
    if(NOT EXISTS ${OUT}/${file})
      message(FATAL_ERROR "check: ${file} was not written")
    endif()
    file(READ ${OUT}/${file} content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "check: '${text}' not found in ${file}")
    endif()
  endforeach()
endif()
