# Speed of what the editor's user waits for: the record lists of the selection wizard (a list
# filled with the largest coordinate-system group of the seed system database and with 3,000
# sites), the list views (the same, shown, and a refresh with every site selected), the site
# sheet's first page, the coordinate-system sheet's first page, the selection wizard's first page
# and zone list, copying and pasting every coordinate-system group, and the start to the first
# list shown. A configuration folder of the program's own (BenchMain.cpp) keeps the component
# read through the one built beside it.
if(TARGET csys_editor AND TARGET outside_csdb)
  add_executable(bench_csys_editor ${CMAKE_CURRENT_LIST_DIR}/csys_editor/ListFillBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/SiteSheetBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/ZoneSheetBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/WizardBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/RecordPasteBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/ListViewBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/StartBench.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/csys_editor/BenchMain.cpp)
  target_link_libraries(bench_csys_editor PRIVATE csys_editor benchmark::benchmark)
  add_dependencies(bench_csys_editor outside_csdb resources_kartdb_lang)
  if(TARGET outside_csdb_seed)
    add_dependencies(bench_csys_editor outside_csdb_seed)
  endif()
  get_target_property(sources bench_csys_editor SOURCES)
  marvek_path_definitions(bench_csys_editor SOURCES ${sources}
                          DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>"
                                      MARVEK_SEED_DATABASE="${CMAKE_BINARY_DIR}/bin/template.cst"
                                      MARVEK_KARTDB_LANGUAGE_FILE="${MARVEK_KARTDB_LANGUAGE_FILE}")
  marvek_target(bench_csys_editor)
endif()

# A call's round trip to KartdbEdit running as the editor's automation server (its own main: the
# benchmark's configuration folder is set up before anything reads it).
if(TARGET csys_editor AND TARGET outside_csdb AND TARGET KartdbEdit)
  add_executable(bench_kartdb_automation ${CMAKE_CURRENT_LIST_DIR}/csys_editor/AutomationBench.cpp)
  target_link_libraries(bench_kartdb_automation PRIVATE csys_editor benchmark::benchmark)
  add_dependencies(bench_kartdb_automation KartdbEdit outside_csdb)
  marvek_path_definitions(bench_kartdb_automation SOURCES ${CMAKE_CURRENT_LIST_DIR}/csys_editor/AutomationBench.cpp
                          DEFINITIONS MARVEK_CSDB_LIBRARY="$<TARGET_FILE:outside_csdb>"
                                      MARVEK_KARTDB_EDIT="$<TARGET_FILE:KartdbEdit>")
  target_include_directories(bench_kartdb_automation PRIVATE ${CMAKE_SOURCE_DIR})
  marvek_target(bench_kartdb_automation)
endif()
