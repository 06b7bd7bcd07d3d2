# One set of warnings for every target of ours (program, helper, tests, fuzz targets, benchmarks, and the
# benchmarks' C programs): link tarvo_warnings. Qt and GLib headers come in as system headers. Also included by
# tests/fuzz/CMakeLists.txt when that folder is configured on its own.
# -Werror is off by default, so that a newer compiler's new warnings never break a user's build; the test script
# turns it on.
option(TARVO_WERROR "Treat compiler warnings as errors" OFF)

set(tarvo_cxx $<COMPILE_LANGUAGE:CXX>)
set(tarvo_c $<COMPILE_LANGUAGE:C>)
add_library(tarvo_warnings INTERFACE)
target_compile_options(tarvo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wcast-align -Wunused -Wimplicit-fallthrough
  "$<${tarvo_cxx}:-Wnon-virtual-dtor;-Wold-style-cast;-Woverloaded-virtual>"
  # C's own: no function declared without its parameters, or defined in the old style, or left without a prototype.
  "$<${tarvo_c}:-Wshadow;-Wstrict-prototypes;-Wold-style-definition;-Wmissing-prototypes>"
  # GoogleTest's INSTANTIATE_TEST_SUITE_P calls its own parameter `info`, the name every case-name lambda takes.
  $<$<AND:${tarvo_cxx},$<NOT:$<BOOL:$<TARGET_PROPERTY:TARVO_GOOGLETEST>>>>:-Wshadow>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports false -Wrestrict overlaps inside std::string at -O2 and above.
  target_compile_options(tarvo_warnings INTERFACE $<${tarvo_cxx}:-Wno-restrict>)
endif()
if(TARVO_WERROR)
  target_compile_options(tarvo_warnings INTERFACE -Werror)
endif()
