# One case of the layer check: a tree holding the single file FROM that includes HEADER is checked, and the check
# must fail, naming that file, when EXPECT is "refused", and pass when it is "allowed". Run with -DFROM=<path>
# -DHEADER=<path> -DEXPECT=refused|allowed -DCHECK=<check_layers.cmake> -DWORK=<an empty folder of its own>.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/${FROM} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DTARVO_SOURCE_DIR=${WORK} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
if(EXPECT STREQUAL "refused")
  if(result EQUAL 0)
    message(FATAL_ERROR "The check let ${FROM} include ${HEADER}")
  endif()
  string(FIND "${said}" "${FROM}: " named)
  if(named LESS 0)
    message(FATAL_ERROR "The check failed without naming ${FROM}:\n${said}")
  endif()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "The check refused ${FROM} including ${HEADER}:\n${said}")
endif()
