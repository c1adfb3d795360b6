# Road stakeout: a tap in the select road dialog over a design of 50 roads.
add_executable(bench_app_roadstake ${CMAKE_CURRENT_LIST_DIR}/app_roadstake/SelectRoadBench.cpp)
target_link_libraries(bench_app_roadstake PRIVATE app_roadstake benchmark::benchmark_main)
marvek_target(bench_app_roadstake)
