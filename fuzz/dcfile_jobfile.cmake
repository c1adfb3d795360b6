# The fixed-width job file with site calibrations, as another system may have written it.
marvek_fuzz_target(dcfile_jobfile SOURCE ${CMAKE_CURRENT_LIST_DIR}/DcJobFileFuzz.cpp LIBS app_formats)
