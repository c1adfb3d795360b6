# Blocks by clipboard format as another of the user's processes hands them over (the shared
# clipboard's file, a drag's data).
marvek_fuzz_target(ui_format_blocks SOURCE ${CMAKE_CURRENT_LIST_DIR}/FormatBlocksFuzz.cpp LIBS platform_ui)
