# The geodetic library's readers of untrusted blocks and files.
if(TARGET csys_geodetic)
  marvek_fuzz_target(geodetic_open_grid SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/geodetic_open_grid.cpp
                     LIBS csys_geodetic)
endif()
if(TARGET csys_geodetic)
  marvek_fuzz_target(geodetic_regression_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/geodetic_regression_text.cpp
                     LIBS csys_geodetic)
endif()
