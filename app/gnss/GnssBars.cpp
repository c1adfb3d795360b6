/*
 * Builds two toolbars of three text items each, one with the coordinates of the current position
 * and one with the differences between two points. The position bar is fed by the position handler
 * list, where it is entered when its window is created and taken off when the window goes. The
 * difference bar is fed by its callers: it keeps the points last handed to it and works out its
 * texts anew at each call. In both bars a null value appears as dashes.
 */
#include "app/gnss/GnssBars.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/PositionService.h"
#include "app/ui/ScreenGeometry.h"
#include "common/values/NullValue.h"

namespace {

constexpr unsigned kLabelValueFormat = 5613;  // "%s: %s"
constexpr unsigned kNorthText = 7130, kEastText = 7131, kElevationText = 7132;
constexpr unsigned kNorthDifferenceText = 7133, kEastDifferenceText = 7141, kVerticalDifferenceText = 7142;
constexpr unsigned kAlongText = 7143, kAcrossText = 7160;
// Each value serves twice: a bar's constructor stores it as the event mask, and MakeGnssValueBar
// picks the bar by it.
constexpr DWORD kLocationMask = 128, kDifferencesMask = 256;

CString LabelAndValue(unsigned label, const CString& value) {
  CString text;
  text.Format(LoadResString(kLabelValueFormat), LoadResString(label), value);
  return text;
}

CString Coordinate(unsigned label, double value) {
  return LabelAndValue(label, IsValidValue(value) ? FormatCoordinate(value, true) : CString(u"---"));
}

CString Elevation(unsigned label, double value) {
  return LabelAndValue(label, IsValidValue(value) ? FormatElevation(value, true) : CString(u"---"));
}

CString Difference(unsigned label, double value) {
  return LabelAndValue(label, IsValidValue(value) ? FormatLength(value, true) : CString(u"---"));
}

// The difference b - a of two set values, else null.
double Between(double a, double b) { return IsValidValue(a) && IsValidValue(b) ? b - a : kNullValue; }

// Three items of a third of the screen each, north first when the site wants it. A value wider
// than its item (a long coordinate, or the last item beside the bar's button) is drawn in a
// smaller font, whole.
void AddThree(CFSToolbar& bar, CFSTextItem& east, CFSTextItem& north, CFSTextItem& third) {
  for (CFSTextItem* item : {&east, &north, &third}) {
    item->m_relayoutOnSet = FALSE;
    item->m_autoFit = TRUE;
  }
  // The order is read once, while the bar is being built; an existing bar keeps its order when the
  // site setting changes.
  if (gSite.Display.CoordsAreNorthEast) {
    bar.AddItem(&north, 0);
    bar.AddItem(&east, 0);
  } else {
    bar.AddItem(&east, 0);
    bar.AddItem(&north, 0);
  }
  bar.AddItem(&third, 0);
}

}  // namespace

// ---- CFSGpsLocationBar ----

CFSGpsLocationBar::CFSGpsLocationBar()
    : m_north(LogicalScreenWidth() / 3), m_east(LogicalScreenWidth() / 3), m_elevation(LogicalScreenWidth() / 3) {
  m_eventMask = kLocationMask;
  AddThree(*this, m_east, m_north, m_elevation);
  // Gives the items their text before there is a window; ShowPosition skips the redraw as long as
  // no window handle exists.
  ShowPosition(IsCurrentPositionValid() ? CurrentPosition() : CLocation(kNullValue, kNullValue, kNullValue));
}

CFSGpsLocationBar::~CFSGpsLocationBar() {
  // The window goes first, while this class's OnDestroy can still run and take the handler off.
  // The next line covers a registration that is still standing, since a handler left behind would
  // be called with a dangling pointer.
  if (GetSafeHwnd()) DestroyWindow();
  if (m_registered) UnregisterGpsHandler(&CFSGpsLocationBar::OnPosition, this);
  // The items are members and are destroyed before the base class, so the toolbar has to let go of
  // its pointers to them here.
  RemoveAllItems();
}

int CFSGpsLocationBar::OnCreate(CREATESTRUCT* cs) {
  const int result = CFSToolbar::OnCreate(cs);
  RegisterGpsHandler(&CFSGpsLocationBar::OnPosition, this);
  // Remembers the registration so that OnDestroy and the destructor together undo it once, not
  // twice.
  m_registered = true;
  return result;
}

void CFSGpsLocationBar::OnDestroy() {
  if (m_registered) UnregisterGpsHandler(&CFSGpsLocationBar::OnPosition, this);
  m_registered = false;
  CFSToolbar::OnDestroy();
}

void CFSGpsLocationBar::OnPosition(const void*, const void* position, std::intptr_t, std::uint8_t, void* user) {
  static_cast<CFSGpsLocationBar*>(user)->ShowPosition(*static_cast<const CLocation*>(position));
}

void CFSGpsLocationBar::ShowPosition(const CLocation& position) {
  // In a CLocation y is the north value, x the east value and z the elevation.
  m_north.SetText(Coordinate(kNorthText, position.y));
  m_east.SetText(Coordinate(kEastText, position.x));
  m_elevation.SetText(Elevation(kElevationText, position.z));
  if (GetSafeHwnd()) Invalidate();
}

// ---- CFSGpsDxdydxBar ----

CFSGpsDxdydxBar::CFSGpsDxdydxBar()
    : m_first(kNullValue, kNullValue, kNullValue),
      m_second(kNullValue, kNullValue, kNullValue),
      m_elevation(kNullValue),
      m_firstItem(LogicalScreenWidth() / 3),
      m_secondItem(LogicalScreenWidth() / 3),
      m_vertical(LogicalScreenWidth() / 3) {
  m_eventMask = kDifferencesMask;
  // The first item takes the east place and the second the north place; Show fills them
  // accordingly.
  AddThree(*this, m_firstItem, m_secondItem, m_vertical);
  Show();
}

CFSGpsDxdydxBar::~CFSGpsDxdydxBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveAllItems();
}

void CFSGpsDxdydxBar::ShowNavigation(const CLocation& first, const CLocation& second, BOOL) {
  m_first = first;
  m_second = second;
  // Makes Show use the second point's own height; otherwise an elevation from an earlier
  // ShowNavigationElevation call would stay in force.
  m_elevation = kNullValue;
  Show();
}

void CFSGpsDxdydxBar::ShowNavigationElevation(const CLocation& first, const CLocation& second, double elevation) {
  m_first = first;
  m_second = second;
  m_elevation = elevation;
  Show();
}

void CFSGpsDxdydxBar::Show() {
  marvek::gnss::GnssTsServices& ts = marvek::gnss::GnssTsServicesInUse();
  double along = kNullValue, across = kNullValue;
  // The tests run from left to right, so LineOffsets is asked only with a connected total station
  // and two valid points. When it returns false, the bar falls back to north and east differences.
  if (ts.IsConnected() && m_first.IsValid() && m_second.IsValid() && ts.LineOffsets(m_second, m_first, along, across)) {
    m_secondItem.SetText(Difference(kAlongText, along));
    m_firstItem.SetText(Difference(kAcrossText, across));
  } else {
    // Second minus first: norths of 100 and 103 give 3, so a positive value means that the second
    // point lies further north.
    m_secondItem.SetText(Difference(kNorthDifferenceText, Between(m_first.y, m_second.y)));
    m_firstItem.SetText(Difference(kEastDifferenceText, Between(m_first.x, m_second.x)));
  }
  // A given elevation takes precedence over the second point's height. With heights of 50 and 51
  // the difference is 1, and with an elevation of 52 it is 2.
  const double target = IsValidValue(m_elevation) ? m_elevation : m_second.z;
  m_vertical.SetText(Difference(kVerticalDifferenceText, Between(m_first.z, target)));
  if (GetSafeHwnd()) Invalidate();
}

namespace marvek::gnss {

std::unique_ptr<CFSToolbar> MakeGnssValueBar(DWORD mask) {
  // The mask is compared as a whole, not bit by bit: 128 and 256 each give a bar, but 384, both
  // bits together, gives null.
  if (mask == kLocationMask) return std::make_unique<CFSGpsLocationBar>();
  if (mask == kDifferencesMask) return std::make_unique<CFSGpsDxdydxBar>();
  return nullptr;
}

}  // namespace marvek::gnss
