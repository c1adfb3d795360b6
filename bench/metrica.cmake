# Metrica: formatters and parsers of the unit library.
add_executable(bench_metrica ${CMAKE_CURRENT_LIST_DIR}/metrica/MetricaBench.cpp)
target_link_libraries(bench_metrica PRIVATE Metrica benchmark::benchmark_main)
marvek_target(bench_metrica)
