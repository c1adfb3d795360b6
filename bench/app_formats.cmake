# Reading a large design drawing: time of the DXF reader (peak memory from /usr/bin/time -v).
if(TARGET app_formats)
  add_executable(bench_app_formats ${CMAKE_CURRENT_LIST_DIR}/app_formats/DxfReaderBench.cpp)
  target_link_libraries(bench_app_formats PRIVATE app_formats benchmark::benchmark_main)
  marvek_target(bench_app_formats)
endif()
