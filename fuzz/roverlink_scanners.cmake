marvek_fuzz_target(roverlink_scanners
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkScannersFuzz.cpp
  LIBS roverlink_core)
