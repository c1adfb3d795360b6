# The diagnostics report's reader of version entries in ELF files, on damaged files.
marvek_fuzz_target(healthlog_elf_version SOURCE ${CMAKE_CURRENT_LIST_DIR}/HealthlogElfVersionFuzz.cpp LIBS tools_healthlog)
