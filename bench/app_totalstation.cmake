# Speed of the station set-up: a resection of 50 shots with its orientation choice.
if(TARGET app_totalstation)
  add_executable(bench_app_totalstation ${CMAKE_CURRENT_LIST_DIR}/app_totalstation/ResectionBench.cpp)
  target_link_libraries(bench_app_totalstation PRIVATE app_totalstation benchmark::benchmark_main)
  marvek_target(bench_app_totalstation)
endif()
