#pragma once
// Typed edit boxes of the bars: each supplies Validate, which reads the typed text with a parser
// of the typed fields, shows its message only when asked to, and rewrites the text into the
// site's display form. The boxes keep no value besides their text (a station box also keeps the
// station and its location); their owners read values with the functions at the end.

#include <functional>

#include "app/ui/bars/EditBox.h"
#include "common/values/RefCount.h"

struct CLocation;
class CFSTextItem;
class CFSToolbarButton;

// What a station box asks of its alignment. The owner of the box hands one over (an adapter of
// the geometry's alignment); the box holds a counted reference to it.
class CStationBoxAlignment : public ZtRefCount {
 public:
  virtual bool ParseStation(const CString& text, double& station) const = 0;
  // The station in the alignment's own form (zones, equations), for an edit field.
  virtual CString FormatStation(double station) const = 0;
  // The point on the alignment at the station with offset 0.
  virtual void PointAtStation(double station, CLocation& point) const = 0;
  virtual double GetEndStation() const = 0;
};

namespace marvek::ui {
// The start station of the current road's horizontal alignment; false while no road is loaded.
using RoadStartStationSource = std::function<bool(double& station)>;
// Installs the road subsystem's answer (an empty function: no road).
void SetRoadStartStationSource(RoadStartStationSource source);
}  // namespace marvek::ui

class CFSStationEditBox : public CFSEditBox {
 public:
  // A new box holds station 0 and no location.
  CFSStationEditBox(const CString& label, int valueWidth);
  ~CFSStationEditBox() override;
  // While the box keeps no valid location it takes the alignment's point at the kept station.
  void SetAlignment(CStationBoxAlignment* alignment);
  // Keeps both; the text becomes the station as the alignment writes it (left as it is without one).
  void SetPositionAndStation(const CLocation& location, double station);
  CStationBoxAlignment* GetAlignment() const { return m_alignment.Get(); }
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
  double GetStation() const { return m_station; }
  const CLocation& GetLocation() const { return *m_location; }

 protected:
  // Reads the text into the station and location; FALSE (with text 5646 when asked) otherwise.
  BOOL ReadStation(const CString& text, double& station, BOOL showMessage);
  void Store(CString& text, double station);

  ZtRefPtr<CStationBoxAlignment> m_alignment;
  std::unique_ptr<CLocation> m_location;
  double m_station = 0.0;
};

// A station within the current road: from the road's start station to the alignment's end,
// 0.005 of tolerance at both ends. Without a road every text is refused (text 7406 when asked).
class CFSTemplateStationEditBox : public CFSStationEditBox {
 public:
  CFSTemplateStationEditBox(const CString& label, int valueWidth);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
};

class CFSHorizOffsetEditBox : public CFSEditBox {
 public:
  CFSHorizOffsetEditBox(const CString& label, int valueWidth);
  virtual void SetErrorText(const CString& text);
  virtual void SetPositiveOnly();
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;

  CString m_errorText;
  BYTE m_positiveOnly = 0;
};

class CFSVertOffsetEditBox : public CFSEditBox {
 public:
  CFSVertOffsetEditBox(const CString& label, int valueWidth);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
};

class CFSIntegerEditBox : public CFSEditBox {
 public:
  CFSIntegerEditBox(const CString& label, int valueWidth);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;

  int m_minimum;
};

// A typed azimuth (a signed angle in the display unit, or three point names) shown as an azimuth.
class CFSAzimuthEditBox : public CFSEditBox {
 public:
  CFSAzimuthEditBox(const CString& label, int valueWidth);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
};

// A code of at most 16 characters; a code the site's list lacks is added to it.
class CFSNodeCodeEditBox : public CFSEditBox {
 public:
  CFSNodeCodeEditBox(const CString& label, int valueWidth);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
};

class CFSSlopeEditBox : public CFSEditBox {
 public:
  CFSSlopeEditBox(const CString& label, int valueWidth, BYTE gradeMode, BYTE allowNone);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
  virtual double AdjustValue(double value) { return value; }

  BYTE m_gradeMode;
  BYTE m_allowNone;
};

class CFSPositiveSlopeEditBox : public CFSSlopeEditBox {
 public:
  using CFSSlopeEditBox::CFSSlopeEditBox;
  double AdjustValue(double value) override;
};

class CFSRiseRunEditBox : public CFSSlopeEditBox {
 public:
  CFSRiseRunEditBox(const CString& label, int valueWidth, BYTE gradeMode, BYTE allowNone, BYTE nonZero);
  BOOL Validate(CString& text, LPCWSTR previousValue, BOOL showMessage) override;
  double AdjustValue(double value) override { return value; }

  BYTE m_nonZero;
};

class CFSRisePositiveRunEditBox : public CFSRiseRunEditBox {
 public:
  using CFSRiseRunEditBox::CFSRiseRunEditBox;
  double AdjustValue(double value) override;
};

// ---- values of boxes, for the bars that own them ----

// The horizontal distance typed (or of two point names; the box is then rewritten); 0 when the
// text does not read.
double GetEditBoxHorizDistance(CFSEditBox* box);
BOOL SetEditBoxHorizDistance(double metres, CFSEditBox* box);
// As the horizontal one; the null value when the text does not read.
double GetEditBoxVertDistance(CFSEditBox* box);
void SetEditBoxVertDistance(double metres, CFSEditBox* box);
// The leading integer of the text (0 when it does not start with one).
int GetEditBoxInt(CFSEditBox* box);
void SetEditBoxInt(CFSEditBox* box, int value);
void SetEditBoxAzimuth(double direction, CFSEditBox* box);
void SetBarButtonText(CFSToolbarButton* button, const CString& text, BYTE textFirst);
void ShowElevationInBar(CFSTextItem* item, double elevation);
