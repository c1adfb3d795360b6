# Communications: the sync analysis's merge of 20,000 state-file records into 20,000 entries; the
# e-mail's zipping of a site folder beside zip, and parsing a large received message.
add_executable(bench_app_comms ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncMergeBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/EmailBench.cpp)
target_link_libraries(bench_app_comms PRIVATE app_comms benchmark::benchmark_main)
marvek_target(bench_app_comms)
