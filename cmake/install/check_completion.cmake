# ctest: the bash completion as bash runs it with bash-completion loaded, in a folder of Start Files in every case,
# another file and a subfolder: what each command line completes to. Every option of the program's --help is
# offered.

set(loader /usr/share/bash-completion/bash_completion)
if(NOT EXISTS "${loader}")
  message(FATAL_ERROR "bash-completion is not installed (scripts/packages-test.txt)")
endif()
file(REMOVE_RECURSE "${TARVO_WORK}")
file(MAKE_DIRECTORY "${TARVO_WORK}/my sets")
foreach(name a.STR b.str Group.Str notes.txt)
  file(WRITE "${TARVO_WORK}/${name}" "")
endforeach()

# Each case: the words of the command line (the last one being completed), then what bash offers, sorted.
set(cases
  "tarvo --run |Group.Str a.STR b.str my sets"
  "tarvo --trust G|Group.Str"
  "tarvo |Group.Str a.STR b.str my sets"
  "tarvo -- |Group.Str a.STR b.str my sets"
  "tarvo --run-hex |"
  "tarvo --t|--trust"
  "tarvo --run a.STR |")
set(failures "")
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} line)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${case}" ${after} -1 expected)
  execute_process(COMMAND bash -c [=[
source "$1" && source "$2" || exit 1
line=$3
read -r -a COMP_WORDS <<<"$line"
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
_tarvo tarvo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
]=] bash "${loader}" "${TARVO_COMPLETION}" "${line}"
                  WORKING_DIRECTORY "${TARVO_WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE offered
                  ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT errors STREQUAL "" OR NOT offered STREQUAL expected)
    string(APPEND failures "'${line}' offers '${offered}', not '${expected}' (${result}) ${errors}\n")
  endif()
endforeach()

execute_process(COMMAND "${TARVO_PROGRAM}" --help OUTPUT_VARIABLE usage)
string(REGEX MATCHALL "--[a-z]+(-[a-z]+)*" options "${usage}")
list(REMOVE_DUPLICATES options)
file(READ "${TARVO_COMPLETION}" script)
foreach(option IN LISTS options)
  string(FIND "${script}" "${option}" at)
  if(at EQUAL -1)
    string(APPEND failures "the completion does not offer ${option}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
