# Field work: position updates through the field-work values into 22 selection toolbars (seven
# setters per update, the posted values shown), headless; 1,000 paints of the light bar; a tap of
# the select-line mode over 10,000 job lines and 50,000 design polylines; the store step of
# measuring into a job of 100,000 points; the grade check's statistics of 50,000 points over a
# design of 200,000 triangles; 10,000 positions through the measure mode over that design.
add_executable(bench_app_fieldwork ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/CheckStatisticsBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/FieldWorkValuesBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/LaserBarBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/MeasurePositionBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/MeasureStoreBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/app_fieldwork/SelectLineBench.cpp)
target_link_libraries(bench_app_fieldwork PRIVATE app_fieldwork benchmark::benchmark_main)
marvek_target(bench_app_fieldwork)
