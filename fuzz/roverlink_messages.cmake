marvek_fuzz_target(roverlink_messages
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/RoverlinkMessagesFuzz.cpp
  LIBS roverlink_core)
