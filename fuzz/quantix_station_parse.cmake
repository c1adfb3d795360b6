# The stationing converter's parser and formatter: format, unit, flags and text from the input.
marvek_fuzz_target(quantix_station_parse SOURCE ${CMAKE_CURRENT_LIST_DIR}/QuantixStationParseFuzz.cpp LIBS components_quantix)
