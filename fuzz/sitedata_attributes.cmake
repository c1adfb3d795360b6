# Attribute blobs, their hex text, the feature-code archive and the building of attribute buffers
# from a record's compact values: all read bytes from outside.
marvek_fuzz_target(sitedata_attributes SOURCE ${CMAKE_CURRENT_LIST_DIR}/SitedataAttributesFuzz.cpp LIBS app_sitedata)
# The feature-code library reader.
marvek_fuzz_target(sitedata_feature_library SOURCE ${CMAKE_CURRENT_LIST_DIR}/SitedataFeatureLibraryFuzz.cpp LIBS app_sitedata)
