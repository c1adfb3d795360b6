# Point CSV files (control, stake-out and reference points) as they come from office programs.
marvek_fuzz_target(sitedata_point_csv SOURCE ${CMAKE_CURRENT_LIST_DIR}/SitedataPointCsvFuzz.cpp LIBS app_sitedata)
