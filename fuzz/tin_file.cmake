# The terrain-model file: loading any bytes and reading every record of what loads.
marvek_fuzz_target(tin_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/TinFileFuzz.cpp LIBS app_geometry)
