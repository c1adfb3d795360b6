# Design geometry: writing and loading a terrain-model file of 1,000,000 triangles; cut/fill
# queries along a path over it; the own Delaunay triangulator beside CGAL's (when CGAL is
# installed) on 1,000,000 points; the own surface from 200,000 faces and contours of 1,000,000
# triangles at 20 levels; station and offset on a line alignment of 10,000 vertices; the engine
# surface of 100,000 points and 500 break lines loaded, read back and saved, and a surface-to-
# surface volume of 100,000 site points against a design of about 100,000 vertices.
add_executable(bench_app_geometry ${CMAKE_CURRENT_LIST_DIR}/app_geometry/TinFileBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/AlignmentBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/CutFillBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/DelaunayBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/SurfaceFacesBench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_geometry/EngineSurfaceBench.cpp)
target_link_libraries(bench_app_geometry PRIVATE app_geometry benchmark::benchmark_main)
marvek_target(bench_app_geometry)
set(CGAL_DO_NOT_WARN_ABOUT_CMAKE_BUILD_TYPE TRUE CACHE BOOL "A debug build uses CGAL only in tests")
find_package(CGAL QUIET)
if(CGAL_FOUND)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/app_geometry/DelaunayBench.cpp
    TARGET_DIRECTORY bench_app_geometry PROPERTIES
    COMPILE_OPTIONS "-frounding-math"
    COMPILE_DEFINITIONS "CGAL_USE_GMPXX=1;MARVEK_HAVE_CGAL=1")
  target_link_libraries(bench_app_geometry PRIVATE gmpxx mpfr gmp)
endif()
