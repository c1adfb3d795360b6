add_executable(bench_roverlink ${CMAKE_CURRENT_LIST_DIR}/RoverlinkScannerBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNmeaBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RoverlinkSerialBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RoverlinkReportBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNtripBench.cpp)
target_link_libraries(bench_roverlink PRIVATE roverlink_core benchmark::benchmark_main)
target_compile_definitions(bench_roverlink PRIVATE MARVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
