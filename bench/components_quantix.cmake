# The value converters: the real-number engine's Format and Parse with its defaults and with the
# regional settings of 1033, and Format through a converter object (its lock included) on one
# thread and on four threads with an object each.
if(TARGET components_quantix)
  add_executable(bench_components_quantix ${CMAKE_CURRENT_LIST_DIR}/components_quantix/ConverterBench.cpp)
  target_link_libraries(bench_components_quantix PRIVATE components_quantix benchmark::benchmark_main)
  marvek_target(bench_components_quantix)
endif()
