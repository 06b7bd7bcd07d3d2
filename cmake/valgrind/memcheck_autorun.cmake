# cmake -DVALGRIND=... -DPROGRAM=... -DSUPPRESSIONS=... -DWORK=... -P memcheck_autorun.cmake
#
# Runs PROGRAM under memcheck with an AutoRun Start File in a fresh desktop sandbox under WORK (HOME and the XDG
# folders; the first start there registers the .STR type, so that path runs too). Each entry is a command line that
# touches a file of its own: one per show mode, and one unchecked entry that must not run.
# Fails on any memory error, on any exit status but 0, and when the checked entries did not all run.
foreach(var VALGRIND PROGRAM SUPPRESSIONS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "memcheck_autorun.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
foreach(sub home config data cache system runtime start)
  file(MAKE_DIRECTORY ${WORK}/${sub})
endforeach()
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Item texts: command, folder, show mode and flags (0x400000 checked), separated by the byte 0xFE.
string(ASCII 254 sep)
set(checked 4194304)
set(start_file ${WORK}/start/memcheck.str)
set(ran ${WORK}/start/ran)
file(WRITE ${start_file}
  "AutoRun\r\n"
  "/usr/bin/touch '${ran}-normal'${sep}${WORK}/start/${sep}0${sep}${checked}\r\n"
  "/usr/bin/touch '${ran}-minimized'${sep}/${sep}1${sep}${checked}\r\n"
  "/usr/bin/touch '${ran}-maximized'${sep}${sep}2${sep}${checked}\r\n"
  "/usr/bin/touch '${ran}-unchecked'${sep}/${sep}0${sep}0")
set(sandbox HOME=${WORK}/home XDG_CONFIG_HOME=${WORK}/config XDG_DATA_HOME=${WORK}/data XDG_CACHE_HOME=${WORK}/cache
            XDG_DATA_DIRS=${WORK}/system:/usr/share XDG_RUNTIME_DIR=${WORK}/runtime)
# Trusted in the sandbox's record, as a file the user saved with AutoRun is.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${sandbox} ${PROGRAM} --trust ${start_file} RESULT_VARIABLE trusted)
if(NOT trusted STREQUAL "0")
  message(FATAL_ERROR "tarvo --trust ended with ${trusted}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${sandbox} QT_QPA_PLATFORM=offscreen
          --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DBUS_SESSION_BUS_ADDRESS
          ${VALGRIND} --tool=memcheck --error-exitcode=1 --errors-for-leak-kinds=none --leak-check=no
          --num-callers=40 --suppressions=${SUPPRESSIONS} --gen-suppressions=all
          ${PROGRAM} ${start_file}
  RESULT_VARIABLE result
  TIMEOUT 540)

if(NOT result STREQUAL "0")
  message(FATAL_ERROR "the launcher under memcheck ended with ${result} (memory errors are listed above)")
endif()

# The started programs run on after the launcher; give them a moment.
foreach(attempt RANGE 50)
  if(EXISTS ${ran}-normal AND EXISTS ${ran}-minimized AND EXISTS ${ran}-maximized)
    break()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
endforeach()
foreach(mode normal minimized maximized)
  if(NOT EXISTS ${ran}-${mode})
    message(FATAL_ERROR "the checked ${mode} entry was not started")
  endif()
endforeach()
if(EXISTS ${ran}-unchecked)
  message(FATAL_ERROR "the unchecked entry was started")
endif()
file(REMOVE_RECURSE ${WORK})
