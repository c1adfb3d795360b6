# The coordinate-system database component's file loader.
if(TARGET outside_csdb_core)
  marvek_fuzz_target(csdb_file SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/CsdbFileFuzz.cpp LIBS outside_csdb_core)
endif()
