# The stored text of a Bluetooth device, as a settings file on a memory card may hold it.
if(TARGET app_gnss)
  marvek_fuzz_target(gnss_btdevice SOURCE ${CMAKE_CURRENT_LIST_DIR}/GnssBtDeviceFuzz.cpp LIBS app_gnss)
endif()
