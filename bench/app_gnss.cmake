# The GNSS position service: updates of the simulated receiver handed through ten handlers that
# do nothing (the service's own cost of an update).
add_executable(bench_app_gnss ${CMAKE_CURRENT_LIST_DIR}/app_gnss/PositionServiceBench.cpp)
target_link_libraries(bench_app_gnss PRIVATE app_gnss benchmark::benchmark_main)
marvek_target(bench_app_gnss)
