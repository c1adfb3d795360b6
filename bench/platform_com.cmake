# Speed of making objects (a kept class object against activation each time) and of Invoke, in
# process and across to a local server.
if(TARGET comtestserver)
  add_executable(bench_platform_com ${CMAKE_CURRENT_LIST_DIR}/ComActivationBench.cpp)
  target_link_libraries(bench_platform_com PRIVATE platform_com benchmark::benchmark_main)
  add_dependencies(bench_platform_com comtestserver comlocaltestserver)
  marvek_path_definitions(bench_platform_com SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComActivationBench.cpp
                          DEFINITIONS MARVEK_BENCH_COM_SERVER="$<TARGET_FILE:comtestserver>"
                                      MARVEK_BENCH_LOCAL_SERVER="$<TARGET_FILE:comlocaltestserver>")
  marvek_target(bench_platform_com)
endif()
