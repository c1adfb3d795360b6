# Benchmarks of the foundation's value layer: distances and angle normalisation run in the inner
# loops of drawing, searching and computing.
add_executable(bench_app_foundation ${CMAKE_CURRENT_LIST_DIR}/app_foundation/ValuesBench.cpp)
target_link_libraries(bench_app_foundation PRIVATE app_foundation benchmark::benchmark_main)
marvek_target(bench_app_foundation)
