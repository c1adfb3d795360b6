# Design surfaces of the field document: 10,000 design elevations asked of the document over a
# terrain model of 1,000,000 triangles; surface drawings converted into terrain models and a
# work order's measured data exported with its terrain model (EngineUseBench.cpp).
add_executable(bench_app_surfaces ${CMAKE_CURRENT_LIST_DIR}/app_surfaces/DesignElevationBench.cpp)
target_link_libraries(bench_app_surfaces PRIVATE app_surfaces benchmark::benchmark_main)
marvek_target(bench_app_surfaces)
add_executable(bench_app_surfaces_engine ${CMAKE_CURRENT_LIST_DIR}/app_surfaces/EngineUseBench.cpp)
target_link_libraries(bench_app_surfaces_engine PRIVATE app_surfaces benchmark::benchmark_main)
marvek_target(bench_app_surfaces_engine)
