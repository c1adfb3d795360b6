# The job file: opening and loading a job file from elsewhere, then writing into it.
marvek_fuzz_target(sitedata_jobfile SOURCE ${CMAKE_CURRENT_LIST_DIR}/SitedataJobFileFuzz.cpp LIBS app_sitedata)
