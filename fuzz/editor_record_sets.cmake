# The coordinate-system editor's reader of clipboard records.
if(TARGET csys_editor)
  marvek_fuzz_target(editor_record_sets SOURCE ${CMAKE_CURRENT_LIST_DIR}/EditorRecordSetsFuzz.cpp LIBS csys_editor)
endif()
