# The date/time parser: mask, flags and text from the input.
marvek_fuzz_target(quantix_datetime_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixDateTimeParseFuzz.cpp LIBS components_quantix)
