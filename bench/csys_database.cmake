# Speed of the coordinate-system database core: saving and reading records through the database
# component, and finding records by key.
if(TARGET csys_database AND TARGET outside_csdb)
  add_executable(bench_csys_database ${CMAKE_CURRENT_LIST_DIR}/KartlibDatabaseBench.cpp)
  target_link_libraries(bench_csys_database PRIVATE csys_database benchmark::benchmark_main)
  add_dependencies(bench_csys_database outside_csdb)
  marvek_path_definitions(bench_csys_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/KartlibDatabaseBench.cpp
                          DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>")
  marvek_target(bench_csys_database)
endif()
