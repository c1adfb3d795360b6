# Map display: a tap on the global map over 100,000 points (the candidates near the tap, and the
# hit test that picks one of them), a redraw of a drawing of 100,000 entities, the alignment
# layer's pass over a 50 km alignment, the plan background of 100,000 job points or stake-out
# points (with the icons of the program's language file) rebuilt in slices, a redraw of the
# coverage layer's 600,000 cells, and the sortable point list of 100,000 points filled and sorted.
add_executable(bench_app_modes ${CMAKE_CURRENT_LIST_DIR}/app_modes/MapTapBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_modes/DxfDrawBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_modes/AlignmentLayerBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_modes/MapBackgroundBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_modes/CoverageBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_modes/PickListBench.cpp)
target_link_libraries(bench_app_modes PRIVATE app_modes marvek_testsupport benchmark::benchmark_main)
# The drawing's script lies in the source tree.
marvek_path_definitions(bench_app_modes SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_modes/DxfDrawBench.cpp
                        DEFINITIONS MARVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
marvek_target(bench_app_modes)
add_dependencies(bench_app_modes resources_lang)
