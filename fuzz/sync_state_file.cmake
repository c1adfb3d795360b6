# The sync state file "VLTSync.xml" as a damaged card or an older program may have left it.
if(TARGET app_comms)
  marvek_fuzz_target(sync_state_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/SyncStateFileFuzz.cpp LIBS app_comms)
endif()
