marvek_fuzz_target(roverlink_ntrip
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNtripFuzz.cpp
  LIBS roverlink_core)
