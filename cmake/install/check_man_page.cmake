# ctest: the man page as man(1) shows it: no warning from the formatter, the program's version in its header, and
# every option of the program's --help at the head of a paragraph of its own.

find_program(man_program man)
if(NOT man_program)
  message(FATAL_ERROR "man is not installed (package man-db, scripts/packages-test.txt)")
endif()
set(ENV{MANWIDTH} 100)
execute_process(COMMAND "${man_program}" --warnings -l -E UTF-8 "${TARVO_MAN_PAGE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l failed (${result}):\n${warnings}")
endif()

set(failures "")
file(STRINGS "${TARVO_MAN_PAGE}" header REGEX "^\\.TH ")
if(NOT header MATCHES "\"tarvo ${TARVO_VERSION}\"")
  string(APPEND failures "the header names another version than ${TARVO_VERSION}: ${header}\n")
endif()

execute_process(COMMAND "${TARVO_PROGRAM}" --help RESULT_VARIABLE result OUTPUT_VARIABLE usage)
string(REGEX MATCHALL "--?[a-z]+(-[a-z]+)*" options "${usage}")
list(REMOVE_DUPLICATES options)
foreach(option ${options})
  if(NOT page MATCHES "\n +(-[a-z], )?${option}[ ,\n]")
    string(APPEND failures "the option ${option} is not described\n")
  endif()
endforeach()
foreach(section "EXIT STATUS" "FILES" "AutoRun" "Start at login")
  string(FIND "${page}" "${section}" at)
  if(at EQUAL -1)
    string(APPEND failures "no ${section}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
