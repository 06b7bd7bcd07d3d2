# libFuzzer targets (Clang only): configure with -DCMAKE_CXX_COMPILER=clang++ -DTARVO_FUZZ=ON, build the target
# fuzz_targets, then run ctest -L fuzz. The targets live in tests/fuzz/ and need none of the Qt parts.
option(TARVO_FUZZ "Build the libFuzzer targets and register their bounded runs with ctest (needs Clang)" OFF)

if(TARVO_FUZZ)
  # The fuzz runs are tests even when the rest of the suite is not built.
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_BINARY_DIR}/fuzz)
endif()
