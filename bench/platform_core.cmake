# Speed of the platform core's text functions.
add_executable(bench_platform_core ${CMAKE_CURRENT_LIST_DIR}/CStringBench.cpp)
target_link_libraries(bench_platform_core PRIVATE platform_core benchmark::benchmark_main)
marvek_target(bench_platform_core)
