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

# Optional checks: "<file>|<text>" lines; the text must appear in the file the script wrote.
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
get_filename_component(script_name ${SCRIPT} NAME_WE)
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
