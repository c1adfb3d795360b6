# The window kernel's controls: a virtual list view of 100,000 rows scrolled and painted, a
# list-mode list of 6,000 items filled and painted, a read-only text box given a report of a
# megabyte, and the open dialog on a folder of 10,000 files.
add_executable(bench_platform_ui ${CMAKE_CURRENT_LIST_DIR}/platform_ui/ListViewBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_ui/TextBoxBench.cpp ${CMAKE_CURRENT_LIST_DIR}/platform_ui/ListModeBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_ui/FileDialogBench.cpp)
target_link_libraries(bench_platform_ui PRIVATE platform_ui benchmark::benchmark_main)
marvek_target(bench_platform_ui)
