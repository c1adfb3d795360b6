# The DXF parser and reader on untrusted files.
if(TARGET app_formats)
  marvek_fuzz_target(dxf_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dxf_reader.cpp LIBS app_formats)
endif()
