# Map display: a tap on the global map over 100,000 points (the candidates near the tap, and the
# hit test that picks one of them).
add_executable(bench_app_modes ${CMAKE_CURRENT_LIST_DIR}/app_modes/MapTapBench.cpp)
target_link_libraries(bench_app_modes PRIVATE app_modes benchmark::benchmark_main)
marvek_target(bench_app_modes)
