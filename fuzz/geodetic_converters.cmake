# Text parsers of the geodetic converters: numbers, lengths and angles in every notation.
marvek_fuzz_target(geodetic_converters
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/GeodeticConverters.cpp
  LIBS csys_geodetic)
