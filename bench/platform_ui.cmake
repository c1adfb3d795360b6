# The window kernel's controls: a virtual list view of 100,000 rows scrolled and painted.
add_executable(bench_platform_ui ${CMAKE_CURRENT_LIST_DIR}/platform_ui/ListViewBench.cpp)
target_link_libraries(bench_platform_ui PRIVATE platform_ui benchmark::benchmark_main)
marvek_target(bench_platform_ui)
