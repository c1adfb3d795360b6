marvek_fuzz_target(roverlink_reports
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkReportsFuzz.cpp
  LIBS roverlink_core)
