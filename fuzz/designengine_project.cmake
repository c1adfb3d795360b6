# The design-model engine's project files: reading any bytes, and writing back what reads.
marvek_fuzz_target(designengine_project SOURCE ${CMAKE_CURRENT_LIST_DIR}/DesignEngineProjectFuzz.cpp
                   LIBS outside_designengine)
