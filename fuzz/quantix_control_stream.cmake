# The edit controls' stream loader: a stored control of any kind read from arbitrary bytes.
marvek_fuzz_target(quantix_control_stream SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixControlStreamFuzz.cpp LIBS components_quantix)
