# The length converter's parser: unit, flags, symbols and text from the input.
marvek_fuzz_target(quantix_length_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixLengthParseFuzz.cpp LIBS components_quantix)
