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
