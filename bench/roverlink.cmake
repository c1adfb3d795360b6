add_executable(bench_roverlink ${CMAKE_CURRENT_LIST_DIR}/RoverlinkScannerBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNmeaBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RoverlinkSerialBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RoverlinkReportBench.cpp ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNtripBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RoverlinkForwardingBench.cpp)
# marvek_testsupport: the test-data folder.
target_link_libraries(bench_roverlink PRIVATE roverlink_core roverlink_sim marvek_testsupport benchmark::benchmark_main)
marvek_path_definitions(bench_roverlink SOURCES ${CMAKE_CURRENT_LIST_DIR}/RoverlinkScannerBench.cpp
                        DEFINITIONS MARVEK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
marvek_target(bench_roverlink)
