# Plans a copy of an example once for a whole test run, through the battery library's entry as
# an application calls it (call_battplan), so that the tests that read such a plan share it:
#   cmake -DRUNNER=<call_battplan> -DEXAMPLE=<examples/battery> -DOUT=<folder>
#         -DSETTINGS=<line;line...> -P plan_example.cmake
# OUT/shared_data holds the data and the results, OUT/ini the settings; OUT/planned is written last,
# only when the entry returned 0, so a test never reads a half-made plan.
foreach(var RUNNER EXAMPLE OUT SETTINGS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "plan_example.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/shared_data" "${OUT}/ini")
file(GLOB example_files LIST_DIRECTORIES false "${EXAMPLE}/*")
file(COPY ${example_files} DESTINATION "${OUT}/shared_data")
string(REPLACE ";" "\n" settings_text "${SETTINGS}")
file(WRITE "${OUT}/ini/battplan.ini" "${settings_text}\n")
execute_process(COMMAND "${RUNNER}" "${OUT}/shared_data" "${OUT}/ini" WORKING_DIRECTORY "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "planning ${EXAMPLE} with \"${SETTINGS}\" failed: ${rc}")
endif()
file(WRITE "${OUT}/planned" "")
