# Speed of the geodetic transformer component, beside PROJ's proj_trans_generic on the same
# points and pipeline.
if(TARGET outside_transformer_core)
  find_library(MARVEK_BENCH_TRANSFORMER_PROJ proj)
  if(MARVEK_BENCH_TRANSFORMER_PROJ)
    add_executable(bench_outside_transformer ${CMAKE_CURRENT_LIST_DIR}/TransformerBench.cpp)
    target_link_libraries(bench_outside_transformer PRIVATE outside_transformer_core ${MARVEK_BENCH_TRANSFORMER_PROJ}
                          benchmark::benchmark_main)
    marvek_target(bench_outside_transformer)
  endif()
endif()
