# Number parsing, UTF-8/UTF-16/Windows-1252 conversion and printf-style formatting of wide text.
marvek_fuzz_target(wide_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/WideTextFuzz.cpp LIBS platform_core)
