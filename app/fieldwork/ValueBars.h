#pragma once
// Two value bars of the field work, refilled whenever their event arrives: ahead/back and in/out
// of the target (event 2) and station and offset on the station alignment (event 4). Each is two
// text items of half the screen width, "<label>: <value>", "---" for an unset value.

#include "app/ui/bars/CompoundToolBar.h"
#include "app/ui/bars/Toolbar.h"
#include "common/values/RefCount.h"

class CAlignment;
struct CLocation;

// "<label>: <value>" (format 5613) with the label by its text number.
CString FormatLabelledValue(unsigned labelId, const CString& value);
// The magnitude labelled by the sign (0 takes the positive label); "---" with it for null.
CString FormatSignedDistance(double value, unsigned positiveLabel, unsigned negativeLabel);

class CFSAheadBackInOutBar : public CFSToolbar, public marvek::ui::AheadBackInOutValuesBar {
 public:
  CFSAheadBackInOutBar();
  ~CFSAheadBackInOutBar() override;
  // Signed distances (m): back when ahead/back is negative, the second side when in/out is.
  void SetValues(double aheadBack, double inOut) override;

  CFSTextItem m_first;
  CFSTextItem m_second;
};

class CFSStationOffsetBar : public CFSToolbar, public marvek::ui::StationOffsetValuesBar {
 public:
  CFSStationOffsetBar();
  ~CFSStationOffsetBar() override;
  // The station as the alignment writes it and the offset (m, negated when azimuths count
  // counter-clockwise); without an alignment both show "---". No reference is kept.
  void SetValues(ZtRefPtr<ZtRefCount> alignment, double station, double offset) override;
  void SetValues(CAlignment* alignment, double station, double offset);
  void Clear();
  // The station and offset of a position on the alignment; "---" without a plan position.
  void ShowPositionOn(const CLocation& position, CAlignment* alignment);

  CFSTextItem m_station;
  CFSTextItem m_offset;
};
