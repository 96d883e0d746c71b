# Run as a test (cmake -P): fails when the program brings in, before its first frame, what
# belongs to a late library of ours (platform/CMakeLists.txt): neither its start list (ldd)
# nor a run up to its first paint (offline, LD_DEBUG=files) may hold any of THIRD_PARTY, and
# the run may open none of our own late libraries (LATE_OWN).
#   -DPROGRAM=<the app> -DHOME_DIR=<scratch folder> -DTHIRD_PARTY=<regex> -DLATE_OWN=<regex>

# Stops with `title` and the lines of `text` that match `regex`, if any do.
function(fail_on_lines text regex title)
  string(REGEX MATCHALL "[^\n]*(${regex})[^\n]*" lines "${text}")
  if(lines)
    list(JOIN lines "\n" lines)
    message(FATAL_ERROR "${title}:\n${lines}")
  endif()
endfunction()

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE start RESULT_VARIABLE ldd_result)
if(NOT ldd_result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${ldd_result}")
endif()
fail_on_lines("${start}" "${THIRD_PARTY}" "The program links what should load late")

file(REMOVE_RECURSE ${HOME_DIR})
file(MAKE_DIRECTORY ${HOME_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env BRIGHTWICK_HOME=${HOME_DIR} BRIGHTWICK_OFFLINE=1 BRIGHTWICK_EXIT_AT_FIRST_PAINT=1
          QT_QPA_PLATFORM=offscreen LD_DEBUG=files ${PROGRAM}
  OUTPUT_VARIABLE out ERROR_VARIABLE loads RESULT_VARIABLE run_result TIMEOUT 120)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "The program did not leave at its first paint: ${run_result}\n${out}")
endif()
string(REGEX MATCH "file=[^ \n]*libQt6Widgets" widgets "${loads}")
if(NOT widgets)
  message(FATAL_ERROR "LD_DEBUG=files listed no loads; the check saw nothing")
endif()
fail_on_lines("${loads}" "file=[^ \n]*(${THIRD_PARTY}|${LATE_OWN})" "Loaded before the first frame")
