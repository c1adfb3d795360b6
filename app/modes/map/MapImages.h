#pragma once
// The pictures and the font the map controls draw with, by their numbers in the language file.

// The view icons: the section or profile view is active, a section is available, a profile is.
inline constexpr unsigned kImageViewIconActive = 14250;
inline constexpr unsigned kImageViewIconSection = 14251;
inline constexpr unsigned kImageViewIconProfile = 14252;
// The centre of the current position, under the position image of the walking and standing slots.
inline constexpr unsigned kImagePositionCentre = 14253;
// The instrument: robotic (capability 26), of the newer platform (capability 11), any other.
inline constexpr unsigned kImageInstrumentRobotic = 14254;
inline constexpr unsigned kImageInstrumentNewer = 14255;
inline constexpr unsigned kImageInstrumentOther = 14256;
// The marker over the centre line of the cross-section view.
inline constexpr unsigned kImageCentreLineMarker = 14257;
// The application's small font, for the position rate.
inline constexpr int kRateFont = 5;
