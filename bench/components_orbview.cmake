# The globe control: image rebuilds (every layer projected and filled, the graticule, the
# shading) at 320 x 240, 800 x 600 and 1920 x 1080, and zoomed in 1000 and 10000 times; a repaint
# of the cached image at 800 x 600.
if(TARGET components_orbview)
  add_executable(bench_components_orbview ${CMAKE_CURRENT_LIST_DIR}/components_orbview/GlobeBench.cpp)
  target_link_libraries(bench_components_orbview PRIVATE components_orbview benchmark::benchmark_main)
  marvek_target(bench_components_orbview)
endif()
