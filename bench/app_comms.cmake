# Communications: the sync analysis's merge of 20,000 state-file records into 20,000 entries and
# the whole analysis of 20,000 device files against a listing read from a file; 1,000 files of 10 KB
# uploaded and downloaded on loopback through TLS (the tests' own file service); the choices list
# filled with 20,000 files and painted; the e-mail's
# zipping of a site folder beside zip, parsing a large received message, a 50 MB attachment sent to
# aiosmtpd and a 10 MB message retrieved from dovecot on loopback.
find_package(nlohmann_json REQUIRED)
add_executable(bench_app_comms ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncMergeBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncAnalysisBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncTransferBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncChoicesBench.cpp
                               ${CMAKE_SOURCE_DIR}/libs/cloudlink/tests/FileService.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/EmailBench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/app_comms/MailTransferBench.cpp)
target_link_libraries(bench_app_comms PRIVATE app_comms cloudlink_core marvek_testsupport nlohmann_json::nlohmann_json
                      benchmark::benchmark_main)
add_dependencies(bench_app_comms Cloudlink)
marvek_path_definitions(bench_app_comms SOURCES ${CMAKE_SOURCE_DIR}/libs/cloudlink/tests/FileService.cpp
                        DEFINITIONS CLOUDLINK_FILE_SERVICE="${CMAKE_SOURCE_DIR}/libs/cloudlink/tests/file_service.py")
marvek_path_definitions(bench_app_comms SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_comms/SyncTransferBench.cpp
                        DEFINITIONS CLOUDLINK_LIBRARY_PATH="$<TARGET_FILE:Cloudlink>")
marvek_target(bench_app_comms)
