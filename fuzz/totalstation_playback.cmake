# One line of a position log that the simulated instrument's playback reads.
if(TARGET app_totalstation)
  marvek_fuzz_target(totalstation_playback SOURCE ${CMAKE_CURRENT_LIST_DIR}/TsPlaybackLineFuzz.cpp LIBS app_totalstation)
endif()
