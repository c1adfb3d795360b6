# Stakeout: line staking along a 10,000-vertex polyline, a position update of the line mode each.
add_executable(bench_app_stakeout ${CMAKE_CURRENT_LIST_DIR}/app_stakeout/LineStakingBench.cpp)
target_link_libraries(bench_app_stakeout PRIVATE app_stakeout benchmark::benchmark_main)
marvek_target(bench_app_stakeout)
