# The CSIB block reader of the geodetic library, with the writer on what it accepts.
marvek_fuzz_target(geodetic_csib
  SOURCE ${CMAKE_CURRENT_LIST_DIR}/GeodeticCsib.cpp
  LIBS csys_geodetic)
