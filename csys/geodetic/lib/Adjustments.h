#pragma once
// Site adjustments of a system: horizontal (48-byte block), vertical (40 bytes) and the
// seven-parameter site transformation (112 bytes). The readers take the block's remaining
// length and answer -7 when it is too short.

#include <cstddef>
#include <cstdint>

struct GeodeticPosition;
struct GridPosition;

int16_t read_horizontal_adjustment(int16_t system, const uint8_t* block, size_t remaining);
int16_t release_horizontal_adjustment(int16_t slot);
int16_t write_horizontal_adjustment(int16_t slot, uint8_t* out);
// point: north, east (from the projection's natural origin), changed in place.
void apply_horizontal_adjustment(int16_t slot, double* point);
void remove_horizontal_adjustment(int16_t slot, double* point);

int16_t read_vertical_adjustment(int16_t system, const uint8_t* block, size_t remaining);
int16_t release_vertical_adjustment(int16_t slot);
int16_t write_vertical_adjustment(int16_t slot, uint8_t* out);
void apply_vertical_adjustment(int16_t slot, GridPosition* point);
void remove_vertical_adjustment(int16_t slot, GridPosition* point);

int16_t read_site_transformation(int16_t system, const uint8_t* block, size_t remaining);
int16_t release_site_transformation(int16_t slot);
int16_t write_site_transformation(int16_t slot, uint8_t* out);
int16_t forward_site_transformation(int16_t slot, GeodeticPosition* position);
int16_t inverse_site_transformation(int16_t slot, GeodeticPosition* position);

// The system entry points: add or replace an adjustment.
int16_t GeodeticLibSetHorizontalAdjustment(int16_t system, const uint8_t* block, size_t remaining);
int16_t GeodeticLibSetVerticalAdjustment(int16_t system, const uint8_t* block, size_t remaining);
int16_t GeodeticLibSetSiteTransformation(int16_t system, const uint8_t* block, size_t remaining);

// Values of the held adjustments (0.0 for a bad or free system); origins as full grid
// coordinates.
double GeodeticLibGetHorizontalOriginNorth(int16_t system);
double GeodeticLibGetHorizontalOriginEast(int16_t system);
double GeodeticLibGetHorizontalTranslationNorth(int16_t system);
double GeodeticLibGetHorizontalTranslationEast(int16_t system);
double GeodeticLibGetHorizontalRotation(int16_t system);
double GeodeticLibGetHorizontalScale(int16_t system);
double GeodeticLibGetVerticalOriginNorth(int16_t system);
double GeodeticLibGetVerticalOriginEast(int16_t system);
double GeodeticLibGetVerticalConstant(int16_t system);
double GeodeticLibGetVerticalSlopeNorth(int16_t system);
double GeodeticLibGetVerticalSlopeEast(int16_t system);
double GeodeticLibGetSiteTransformationDX(int16_t system);
double GeodeticLibGetSiteTransformationDY(int16_t system);
double GeodeticLibGetSiteTransformationDZ(int16_t system);
double GeodeticLibGetSiteTransformationRX(int16_t system);
double GeodeticLibGetSiteTransformationRY(int16_t system);
double GeodeticLibGetSiteTransformationRZ(int16_t system);
double GeodeticLibGetSiteTransformationScale(int16_t system);
double GeodeticLibGetHeightTransformationDX(int16_t system);
double GeodeticLibGetHeightTransformationDY(int16_t system);
double GeodeticLibGetHeightTransformationDZ(int16_t system);
double GeodeticLibGetHeightTransformationRX(int16_t system);
double GeodeticLibGetHeightTransformationRY(int16_t system);
double GeodeticLibGetHeightTransformationRZ(int16_t system);
double GeodeticLibGetHeightTransformationScale(int16_t system);
