# The toolkit's controls: the virtual point list over a site of 100,000 points, counted, painted
# page by page and searched for a point.
add_executable(bench_app_ui ${CMAKE_CURRENT_LIST_DIR}/app_ui/PointListBench.cpp)
target_link_libraries(bench_app_ui PRIVATE app_ui benchmark::benchmark_main)
marvek_target(bench_app_ui)
