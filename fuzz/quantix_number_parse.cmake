# The value converters' number parsers: settings and text from the input.
marvek_fuzz_target(quantix_number_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixNumberParseFuzz.cpp LIBS components_quantix)
