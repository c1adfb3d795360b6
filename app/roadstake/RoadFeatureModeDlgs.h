#pragma once
// The map dialogs the road feature selection modes run in, each starting its own mode: a road
// feature (4171), a stake offset location (4173), a tie (4172). The caller prepares the shared
// selection first and reads it after OK. User-interface thread only.

#include "app/modes/framework/ModeDlg.h"

inline constexpr int kSelectRoadFeatureMode = 4171, kSelectRoadFeatureOrTieMode = 4172,
                     kSelectRoadStakeOffsetLocationMode = 4173;

// What the three dialogs share: OK for result 1 (a pop request with 1), Cancel for any other.
class CFSRoadFeatureSelectionModeDlg : public CFSModeDlg {
 public:
  CFSRoadFeatureSelectionModeDlg(int modeId, bool dialogFlag);
  bool EndModes(int result) override;
};

class CFSSelectRoadFeatureModeDlgs : public CFSRoadFeatureSelectionModeDlg {
 public:
  CFSSelectRoadFeatureModeDlgs() : CFSRoadFeatureSelectionModeDlg(kSelectRoadFeatureMode, false) {}
};

class CFSSelectRoadFeatureOffsetModeDlgs : public CFSRoadFeatureSelectionModeDlg {
 public:
  CFSSelectRoadFeatureOffsetModeDlgs() : CFSRoadFeatureSelectionModeDlg(kSelectRoadStakeOffsetLocationMode, false) {}
};

// The flag is set when the tie slope dialog or the road-feature mode opens it (the map keeps
// its zoom) and clear from the tie choice at a station.
class FSSelectRoadFeatureOrTieModeDlg : public CFSRoadFeatureSelectionModeDlg {
 public:
  explicit FSSelectRoadFeatureOrTieModeDlg(bool keepZoom)
      : CFSRoadFeatureSelectionModeDlg(kSelectRoadFeatureOrTieMode, keepZoom) {}
};
