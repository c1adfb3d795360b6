# The field program as a whole process: started headless, the demo's work order opened on a design
# of a 120 MB drawing and 100,000 stake-out points, its map drawn, the exit; time and peak memory.
add_executable(bench_app_program ${CMAKE_CURRENT_LIST_DIR}/app_program/WorkOrderOpenBench.cpp)
target_link_libraries(bench_app_program PRIVATE marvek_testsupport benchmark::benchmark_main)
add_dependencies(bench_app_program Marvek MarvekDemoSetup ComRegister)
marvek_target(bench_app_program)
