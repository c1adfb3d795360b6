# Communications: the sync analysis's merge of 20,000 state-file records into 20,000 entries and
# the whole analysis of 20,000 device files against a listing read from a file; the e-mail's zipping of a site folder beside zip, and parsing a large received message.
add_executable(bench_app_comms ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncMergeBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncAnalysisBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/EmailBench.cpp)
target_link_libraries(bench_app_comms PRIVATE app_comms cloudlink_core benchmark::benchmark_main)
marvek_target(bench_app_comms)
