# Geodetic library: grid interpolation, projections and the full coordinate chain, beside PROJ
# and GeographicLib.
if(TARGET csys_geodetic)
  find_library(MARVEK_BENCH_GEOGRAPHICLIB GeographicLib)
  find_library(MARVEK_BENCH_PROJ proj)
  if(MARVEK_BENCH_GEOGRAPHICLIB AND MARVEK_BENCH_PROJ)
    file(GLOB geodetic_bench_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/csys_geodetic/*.cpp)
    add_executable(bench_csys_geodetic ${geodetic_bench_sources})
    marvek_path_definitions(bench_csys_geodetic
                            SOURCES ${CMAKE_CURRENT_LIST_DIR}/csys_geodetic/ProjectionBench.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/csys_geodetic/GridBench.cpp
                            DEFINITIONS MARVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(bench_csys_geodetic PRIVATE csys_geodetic ${MARVEK_BENCH_GEOGRAPHICLIB}
                          ${MARVEK_BENCH_PROJ} benchmark::benchmark_main)
    marvek_target(bench_csys_geodetic)
  endif()
endif()
