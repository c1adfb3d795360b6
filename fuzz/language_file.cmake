# The language file (every text, dialog layout and bitmap of the program) as it lies on disk.
marvek_fuzz_target(language_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/LanguageFileFuzz.cpp LIBS platform_core)
