# Runs one automation script headless in a fresh data dir, then checks every PNG it wrote.
# Inputs: ATELIER (program), SCRIPT, OUT (work folder), CHECKER (PNG checker).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data ${OUT}/pictures)
execute_process(
  COMMAND ${ATELIER} --headless --data-dir ${OUT}/data --pictures-dir ${OUT}/pictures
          --seed 7 --lang en --script ${SCRIPT}
  WORKING_DIRECTORY ${OUT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed with ${rc}")
endif()
file(GLOB shots ${OUT}/*.png)
foreach(png ${shots})
  execute_process(COMMAND ${CHECKER} ${png} RESULT_VARIABLE crc)
  if(NOT crc EQUAL 0)
    message(FATAL_ERROR "screenshot ${png} failed its check")
  endif()
endforeach()
