# Stream readers of the geodetic library: strings, numbers, triples and parameter blocks.
marvek_fuzz_target(geodetic_streams
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/GeodeticStreams.cpp
  LIBS csys_geodetic)
if(MARVEK_BUILD_FUZZ)
  # Coverage feedback from the readers themselves, not only from the entry point.
  target_compile_options(csys_geodetic PRIVATE -fsanitize=fuzzer-no-link)
endif()
