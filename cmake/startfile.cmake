# Benchmark of Start File loading and saving with 100,000 entries; prints figures, is no test.
add_executable(bench_start_file ${PROJECT_SOURCE_DIR}/bench/start_file_bench.cpp)
tarvo_target_defaults(bench_start_file)
target_link_libraries(bench_start_file PRIVATE tarvo_core)
