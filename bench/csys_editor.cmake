# Speed of the editor's record lists, which the selection wizard's user waits for: a list filled
# with the largest coordinate-system group of the seed system database and with 3,000 sites.
if(TARGET csys_editor AND TARGET outside_csdb)
  add_executable(bench_csys_editor ${CMAKE_CURRENT_LIST_DIR}/csys_editor/ListFillBench.cpp)
  target_link_libraries(bench_csys_editor PRIVATE csys_editor benchmark::benchmark_main)
  add_dependencies(bench_csys_editor outside_csdb)
  if(TARGET outside_csdb_seed)
    add_dependencies(bench_csys_editor outside_csdb_seed)
  endif()
  target_compile_definitions(bench_csys_editor PRIVATE MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>"
                                                       MARVEK_SEED_DATABASE="${CMAKE_BINARY_DIR}/bin/template.cst")
  marvek_target(bench_csys_editor)
endif()
