# The globe control's stream loader on arbitrary bytes.
marvek_fuzz_target(orbview_control_stream SOURCE ${CMAKE_CURRENT_LIST_DIR}/OrbviewControlStreamFuzz.cpp LIBS components_orbview)
