# Settings files (AllSites.ini, Site.ini, WorkOrder.ini) as they lie on a memory card.
marvek_fuzz_target(foundation_ini SOURCE ${CMAKE_CURRENT_LIST_DIR}/IniFileFuzz.cpp LIBS common)
