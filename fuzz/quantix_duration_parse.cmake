# The duration parser: mask, flags and text from the input.
marvek_fuzz_target(quantix_duration_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixDurationParseFuzz.cpp LIBS components_quantix)
