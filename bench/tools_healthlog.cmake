# The diagnostics report's long sections: the detailed system-library listing, the common files
# listing and the registry dump over a fixture tree of 10,000 files and a hive of 5,000 values,
# and the time from Cancel to a section's return.
if(TARGET tools_healthlog)
  add_executable(bench_tools_healthlog ${CMAKE_CURRENT_LIST_DIR}/tools_healthlog/SectionsBench.cpp)
  target_link_libraries(bench_tools_healthlog PRIVATE tools_healthlog benchmark::benchmark_main)
  marvek_target(bench_tools_healthlog)
endif()
