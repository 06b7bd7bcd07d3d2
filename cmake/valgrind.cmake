# The main window under valgrind's memcheck: the launcher runs an AutoRun Start File on the offscreen platform and
# ends by itself; any memory error fails the test (leaks are not counted: the toolkit keeps allocations for the
# life of the process). Not in the sanitizer build, whose programs valgrind cannot run.
find_program(VALGRIND_EXECUTABLE valgrind)

if(TARVO_BUILD_TESTS AND NOT TARVO_SANITIZE)
  if(VALGRIND_EXECUTABLE)
    enable_testing()
    add_test(NAME valgrind.MainWindowRunsAnAutoRunStartFile
             COMMAND ${CMAKE_COMMAND} -DVALGRIND=${VALGRIND_EXECUTABLE} -DPROGRAM=$<TARGET_FILE:tarvo>
                     -DSUPPRESSIONS=${PROJECT_SOURCE_DIR}/tests/valgrind.supp
                     -DWORK=${PROJECT_BINARY_DIR}/valgrind-memcheck
                     -P ${PROJECT_SOURCE_DIR}/cmake/valgrind/memcheck_autorun.cmake)
    set_tests_properties(valgrind.MainWindowRunsAnAutoRunStartFile PROPERTIES TIMEOUT 600 LABELS valgrind)
  else()
    message(STATUS "valgrind not found: the memcheck test of the main window is not registered")
  endif()
endif()
