# Cloudlink: the count and fill of a folder listing from a generated reply (no request).
add_executable(bench_cloudlink ${CMAKE_CURRENT_LIST_DIR}/cloudlink/ListingBench.cpp)
target_link_libraries(bench_cloudlink PRIVATE cloudlink_core benchmark::benchmark_main)
marvek_target(bench_cloudlink)
