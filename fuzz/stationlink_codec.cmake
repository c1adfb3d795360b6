marvek_fuzz_target(stationlink_codec
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/StationlinkCodecFuzz.cpp
  LIBS stationlink_core)
