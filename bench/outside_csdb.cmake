# Speed of the coordinate-system database component's files and clash checks.
if(TARGET outside_csdb_core)
  add_executable(bench_outside_csdb ${CMAKE_CURRENT_LIST_DIR}/CsdbBench.cpp)
  target_link_libraries(bench_outside_csdb PRIVATE outside_csdb_core benchmark::benchmark_main)
  marvek_path_definitions(bench_outside_csdb SOURCES ${CMAKE_CURRENT_LIST_DIR}/CsdbBench.cpp
                          DEFINITIONS MARVEK_BENCH_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  marvek_target(bench_outside_csdb)
endif()
