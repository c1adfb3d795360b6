# Road design: a unique shape name among the 1,000 shapes of a group; the road object's length and
# offset of 100,000 points against the engine's call; design elevations of 10,000 positions with a
# fresh cross-section each.
add_executable(bench_app_road ${CMAKE_CURRENT_LIST_DIR}/app_road/RoadShapeBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_road/VexlibRoadBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_road/VexlibXSectionBench.cpp)
target_link_libraries(bench_app_road PRIVATE app_road benchmark::benchmark_main)
marvek_target(bench_app_road)
