# What the coordinate-system editor's drops and pastes read before any record: dragged items'
# outlines and the version block.
if(TARGET csys_editor)
  marvek_fuzz_target(editor_drop_data SOURCE ${CMAKE_CURRENT_LIST_DIR}/EditorDropDataFuzz.cpp LIBS csys_editor)
endif()
