# Computations: a stakeout list of 100,000 points opened (copies), searched by name and saved
# (the CSV file rewritten); the volume wizard's method 1 over 200,000 surface points against a
# design of about 100,000 triangles in five boundaries; the point creation's store of one point and
# of 1,000 into a stakeout list of 50,000, and 100 lines subdivided into 99,900 points and stored;
# a scanned point stored in a site of 100,000 points and a profile column's line of 200 points made
# again; a tap choosing a line among 1,000 survey lines and 2,000 design polylines; a surface line's
# new edge against 5,000 break lines (100,000 segments) and 100 points deleted among them; a
# boundary of 10,000 vertices closed, and the volume between two surfaces of 100,000 points in a
# boundary; a design from 500,000 measured points, and those points merged into a design inside
# five piles.
add_executable(bench_app_compute ${CMAKE_CURRENT_LIST_DIR}/app_compute/StakeoutListBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/VolumeWizardBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/PointCreationBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/ScanPointBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/PickLineBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/SurfaceLineBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/VolumeInBoundaryBench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/app_compute/MeasuredDesignBench.cpp)
target_link_libraries(bench_app_compute PRIVATE app_compute marvek_testsupport benchmark::benchmark_main)
marvek_target(bench_app_compute)
# The volume's cancel dialog takes its layout from the program's language file.
add_dependencies(bench_app_compute resources_lang)
