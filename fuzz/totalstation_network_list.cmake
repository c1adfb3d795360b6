# The machines' radio network list file as the total station's network list reads it.
if(TARGET app_totalstation)
  marvek_fuzz_target(totalstation_network_list SOURCE ${CMAKE_CURRENT_LIST_DIR}/TsNetworkListFuzz.cpp LIBS app_totalstation)
endif()
