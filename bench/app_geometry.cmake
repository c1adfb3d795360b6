# Design geometry: writing and loading a terrain-model file of 1,000,000 triangles; cut/fill
# queries along a path over it.
add_executable(bench_app_geometry ${CMAKE_CURRENT_LIST_DIR}/app_geometry/TinFileBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/CutFillBench.cpp)
target_link_libraries(bench_app_geometry PRIVATE app_geometry benchmark::benchmark_main)
marvek_target(bench_app_geometry)
