# The DXF parser and reader on untrusted files. Seed nested-blocks.dxf holds blocks nested 4,000
# deep (the extents walk and the block lookup), as NestedBlocksDrawing(4000) of
# app/formats/dxf/tests/NestedBlocks.h writes it.
if(TARGET app_formats)
  marvek_fuzz_target(dxf_reader SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/dxf_reader.cpp LIBS app_formats)
endif()
