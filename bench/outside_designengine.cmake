# Design-model engine stand-in: surfaces built in a context sized as the volume computations size it.
add_executable(bench_outside_designengine ${CMAKE_CURRENT_LIST_DIR}/outside_designengine/DesignEngineBench.cpp)
target_link_libraries(bench_outside_designengine PRIVATE outside_designengine benchmark::benchmark_main)
marvek_target(bench_outside_designengine)
