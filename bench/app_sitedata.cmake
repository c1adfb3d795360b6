# Record store of the site data: point names, the name index and the spatial index at job size;
# lines following a moved point in a job of 5,000 lines; loading a large job file and appending a
# vertex to a line of a 10 MB job; saving 20,000 stake-out points and resolving repeated names
# over them; the shared heap against malloc.
add_executable(bench_app_sitedata ${CMAKE_CURRENT_LIST_DIR}/app_sitedata/RecordStoreBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_sitedata/LineFollowBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_sitedata/JobFileBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_sitedata/StakeoutSaveBench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/app_sitedata/SharedHeapBench.cpp)
target_link_libraries(bench_app_sitedata PRIVATE app_sitedata benchmark::benchmark_main)
marvek_target(bench_app_sitedata)
