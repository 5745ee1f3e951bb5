# A doll made in one game travels by code to a fresh game and looks the same there: export
# from data dir A, import into data dir B, open the doll in both and compare the dress stage
# pixel for pixel. A rejected code writes nothing and says why in one line.
# Inputs: ATELIER, OUT, SAME (region comparer), SCRIPTS (this folder).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/a ${OUT}/b ${OUT}/shots_a ${OUT}/shots_b)
get_filename_component(atelier_dir ${ATELIER} DIRECTORY)
file(READ ${atelier_dir}/assets/config/build.json build_json)
string(JSON build_json SET "${build_json}" remoteConfig server "\"http://127.0.0.1:9\"")
file(WRITE ${OUT}/build.json "${build_json}")

function(play dir script workdir)
  execute_process(
    COMMAND ${ATELIER} --headless --data-dir ${dir} --pictures-dir ${dir}/pictures
            --config ${OUT}/build.json --seed 7 --lang en --script ${script}
    WORKING_DIRECTORY ${workdir} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} in ${dir} failed with ${rc}")
  endif()
endfunction()

play(${OUT}/a ${SCRIPTS}/dress_create.txt ${OUT}/shots_a)
execute_process(COMMAND ${ATELIER} --data-dir ${OUT}/a --export-doll 1
  OUTPUT_VARIABLE code ERROR_VARIABLE err RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR code STREQUAL "")
  message(FATAL_ERROR "--export-doll 1 failed (${rc}): ${err}")
endif()
string(LENGTH "${code}" length)
if(length GREATER 120)
  message(FATAL_ERROR "the code is ${length} characters: ${code}")
endif()

# Refused codes: exit 2, one line, nothing written.
foreach(bad "x${code}" "AAAA" "")
  execute_process(COMMAND ${ATELIER} --data-dir ${OUT}/b --import-doll "${bad}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "^atelier: [^\n]+\n$")
    message(FATAL_ERROR "--import-doll '${bad}' gave ${rc}: '${err}'")
  endif()
  if(EXISTS ${OUT}/b/BodyDir/BodySave_1.data)
    message(FATAL_ERROR "--import-doll '${bad}' wrote a doll")
  endif()
endforeach()

execute_process(COMMAND ${ATELIER} --data-dir ${OUT}/b --import-doll "${code}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "slot 1")
  message(FATAL_ERROR "--import-doll failed (${rc}): ${out} ${err}")
endif()

play(${OUT}/b ${SCRIPTS}/doll_code/first_room.txt ${OUT}/shots_b)
play(${OUT}/a ${SCRIPTS}/doll_code/open_doll.txt ${OUT}/shots_a)
play(${OUT}/b ${SCRIPTS}/doll_code/open_doll.txt ${OUT}/shots_b)
# The stage's rectangle, as the dump gives it.
file(READ ${OUT}/shots_b/stage.json dump)
string(JSON count LENGTH "${dump}")
math(EXPR last "${count} - 1")
set(rect "")
foreach(i RANGE ${last})
  string(JSON path GET "${dump}" ${i} path)
  if(path STREQUAL "CanvasRoot/Canvas/DressPanel/Player")
    foreach(k 0 1 2 3)
      string(JSON v GET "${dump}" ${i} rect ${k})
      string(REGEX REPLACE "\\..*$" "" v "${v}")  # whole pixels inside the stage
      list(APPEND rect ${v})
    endforeach()
  endif()
endforeach()
if(NOT rect)
  message(FATAL_ERROR "no dress stage in ${OUT}/shots_b/stage.json")
endif()
execute_process(COMMAND ${SAME} ${OUT}/shots_a/stage.png ${OUT}/shots_b/stage.png ${rect}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the imported doll does not look the same (region ${rect}): ${err}")
endif()
