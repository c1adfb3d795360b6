/*
 * Lets the operator type an observation and turns it into a finished shot. The constructor fills
 * the fields from the valid raw values, DoDataExchange moves them between fields and controls, and
 * SaveData writes them back, stamps them and reduces the shot. Until the base class's SaveData has
 * passed, this code leaves the caller's observation unchanged.
 */
#include "app/totalstation/TsManualShot.h"

#include <cmath>

#include "common/values/NullValue.h"

#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kPromptStatic = 1007;
constexpr int kHorizontalEdit = 1106;
constexpr int kVerticalEdit = 1107;
constexpr unsigned kDefaultPrompt = 15379;
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kHalfPi = 1.5707963267948966192313216916398;
}  // namespace

// Keeps a reference, so the observation must outlive the dialog. Null raw values leave the
// defaults: direction 0, zenith angle a quarter turn (a level sight) and distance 0.
CTsManualShot::CTsManualShot(TSOBSERVATION& observation, const CString& prompt, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_observation(observation), m_prompt(prompt), m_vertical(kHalfPi) {
  if (m_prompt.IsEmpty()) m_prompt = LoadResString(kDefaultPrompt);
  if (IsValidValue(observation.dRawHorzAngle)) m_horizontal = observation.dRawHorzAngle;
  if (IsValidValue(observation.dRawVertAngle)) m_vertical = observation.dRawVertAngle;
  if (IsValidValue(observation.dRawSlopeDist)) m_slopeDistance = observation.dRawSlopeDist;
}

void CTsManualShot::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_StringText(dx, kPromptStatic, m_prompt);
  DDX_SignedAngle(dx, kHorizontalEdit, m_horizontal);
  if (dx->m_bSaveAndValidate) {
    // fmod keeps the sign, hence the second step: -90 degrees becomes 270, and 450 becomes 90.
    m_horizontal = std::fmod(m_horizontal, kTwoPi);
    if (m_horizontal < 0) m_horizontal += kTwoPi;
  }
  DDX_SignedAngle(dx, kVerticalEdit, m_vertical);
  DDX_SlopeDistance(dx, m_slopeDistance);
}

bool CTsManualShot::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  TSOBSERVATION& o = m_observation;
  GetSystemTime(&o.stShotTime);
  o.dwShotFlags = GetTickCount();
  o.dRawHorzAngle = m_horizontal;
  o.dRawVertAngle = m_vertical;
  o.dRawSlopeDist = m_slopeDistance;
  o.bShotRead = 1;
  // Needs the values stored above, and runs before Reduce so that the reduction starts from the
  // corrected shot.
  ApplyTiltablePrismCorrection(o);
  o.Reduce();
  return true;
}

bool RunTsManualShot(TSOBSERVATION& observation, const CString& title) {
  CTsManualShot dialog(observation);
  if (!title.IsEmpty()) dialog.m_caption = title;
  return dialog.DoModal() == IDOK;
}
