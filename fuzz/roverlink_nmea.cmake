marvek_fuzz_target(roverlink_nmea
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkNmeaFuzz.cpp
  LIBS roverlink_core)
