marvek_fuzz_target(roverlink_antenna_values
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkAntennaValuesFuzz.cpp
  LIBS roverlink_core)
