# Reading a large design drawing: time of the DXF reader (peak memory from /usr/bin/time -v).
# Writing the measured-data export: time and peak memory of the exporter and writer, beside ezdxf.
if(TARGET app_formats)
  add_executable(bench_app_formats ${CMAKE_CURRENT_LIST_DIR}/app_formats/DxfReaderBench.cpp)
  target_link_libraries(bench_app_formats PRIVATE app_formats benchmark::benchmark_main)
  marvek_target(bench_app_formats)
  add_executable(bench_app_formats_export ${CMAKE_CURRENT_LIST_DIR}/app_formats/DxfWriterBench.cpp)
  target_link_libraries(bench_app_formats_export PRIVATE app_formats benchmark::benchmark_main)
  marvek_target(bench_app_formats_export)
endif()
