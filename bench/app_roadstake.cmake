# Road stakeout: a tap in the select road dialog over a design of 50 roads; 10,000 positions through
# the roadway dialog in interval mode on a road of 10,000 alignment nodes and 1,000 sections.
add_executable(bench_app_roadstake ${CMAKE_CURRENT_LIST_DIR}/app_roadstake/SelectRoadBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_roadstake/RoadwayPositionBench.cpp)
target_link_libraries(bench_app_roadstake PRIVATE app_roadstake benchmark::benchmark_main)
marvek_target(bench_app_roadstake)
