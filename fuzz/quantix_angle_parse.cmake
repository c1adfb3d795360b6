# The angle parser: unit, layout, flags, symbols and text from the input.
marvek_fuzz_target(quantix_angle_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixAngleParseFuzz.cpp LIBS components_quantix)
