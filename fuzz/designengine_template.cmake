# The design-model engine's template files: reading any bytes, and writing back what reads.
marvek_fuzz_target(designengine_template SOURCE ${CMAKE_CURRENT_LIST_DIR}/DesignEngineTemplateFuzz.cpp
                   LIBS outside_designengine)
