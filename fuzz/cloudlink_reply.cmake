# The web file-service client's reply scanner and value readers on arbitrary replies.
if(TARGET cloudlink_core)
  marvek_fuzz_target(cloudlink_reply SOURCE ${CMAKE_CURRENT_LIST_DIR}/CloudlinkReplyFuzz.cpp LIBS cloudlink_core)
endif()
