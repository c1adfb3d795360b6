# Design-model engine stand-in: surfaces built in a context sized as the volume computations size
# it, terrain-model links against CGAL's own constrained Delaunay triangulation of the same input, and
# station and offset of points on a long alignment, design cross-sections of a long road.
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE CACHE INTERNAL "")
find_package(CGAL REQUIRED)
add_executable(bench_outside_designengine ${CMAKE_CURRENT_LIST_DIR}/outside_designengine/DesignEngineBench.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/outside_designengine/NetworkBench.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/outside_designengine/StationOffsetBench.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/outside_designengine/SectionBench.cpp)
target_link_libraries(bench_outside_designengine PRIVATE outside_designengine CGAL::CGAL benchmark::benchmark_main)
marvek_target(bench_outside_designengine)
