# Speed of the field program's work-area database lookups, through the database component's
# stand-in server.
if(TARGET app_coordsys AND TARGET outside_csdb)
  add_executable(bench_app_coordsys ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/CoordinateSystemSelectBench.cpp)
  target_link_libraries(bench_app_coordsys PRIVATE app_coordsys benchmark::benchmark_main)
  add_dependencies(bench_app_coordsys outside_csdb)
  marvek_path_definitions(bench_app_coordsys SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/CoordinateSystemSelectBench.cpp
    DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>")
  marvek_target(bench_app_coordsys)
endif()

# The projection engine through both stand-in servers, beside PROJ's proj_trans.
find_library(MARVEK_BENCH_COORDSYS_PROJ proj)
if(TARGET app_coordsys AND TARGET outside_transformer AND MARVEK_BENCH_COORDSYS_PROJ)
  add_executable(bench_app_coordsys_engine ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/ProjectionEngineBench.cpp)
  target_link_libraries(bench_app_coordsys_engine PRIVATE app_coordsys ${MARVEK_BENCH_COORDSYS_PROJ}
                        benchmark::benchmark_main)
  add_dependencies(bench_app_coordsys_engine outside_csdb outside_transformer)
  marvek_path_definitions(bench_app_coordsys_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/ProjectionEngineBench.cpp
    DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>" MARVEK_TRANSFORMER_LIBRARY="$<TARGET_FILE:outside_transformer>")
  marvek_target(bench_app_coordsys_engine)
endif()

# The site calibration through both stand-in servers in a database of 5,000 zones.
if(TARGET app_coordsys AND TARGET outside_transformer)
  add_executable(bench_app_coordsys_calibration ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/SiteCalibrationBench.cpp)
  target_link_libraries(bench_app_coordsys_calibration PRIVATE app_coordsys benchmark::benchmark_main)
  add_dependencies(bench_app_coordsys_calibration outside_csdb outside_transformer)
  marvek_path_definitions(bench_app_coordsys_calibration
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_coordsys/SiteCalibrationBench.cpp
    DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>" MARVEK_TRANSFORMER_LIBRARY="$<TARGET_FILE:outside_transformer>")
  marvek_target(bench_app_coordsys_calibration)
endif()
