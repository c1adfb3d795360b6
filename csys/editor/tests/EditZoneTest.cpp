// The coordinate-system sheet: the datum chosen by group and method, the geoid page's methods,
// the projection page's values by kind and their ranges, and a database without datums.

#include <gmock/gmock.h>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/database/ZoneKinds.h"
#include "csys/database/ZoneSiteWrappers.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditZone.h"
#include "csys/editor/sheets/KartdbExchange.h"
#include "csys/editor/tests/EditorTestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

class EditZoneTest : public EditorTest {
 protected:
  void Build(bool withDatum) {
    document.database = std::make_unique<tKartlibDatabase>();
    auto* ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    tMolodenskyRecord* datum = nullptr;
    if (withDatum) {
      datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
      datum->ellipsoid.record = ellipsoid;
      document.database->AddRecord(datum);
    }
    auto* grid = new tGeoidGridRecord(tWString(u"EGM96 (Global)"), tString("EGM96"), false, -1);
    document.database->AddRecord(grid);
    auto* group = new tZoneGroupRecord(tWString(u"UTM"), tString("UTM"), false, -1);
    document.database->AddRecord(group);
    ZoneCommonValues common;
    common.name = tWString(u"ED50 / UTM 31N");
    common.exportName = tString("ED50UTM31");
    common.zoneGroup = group;
    common.datum = datum;
    common.geoid = grid;
    zone = new tTransverseMercatorZoneRecord(common, 0.0, 0.05235987755982988, 0.0, 500000.0, 0.9996);
    document.database->AddRecord(zone);
    document.openMode = 1;
    document.BuildRecordWrappers();
  }
  CKARTDBZoneRecord& Zone() {
    return static_cast<CKARTDBZoneRecord&>(*static_cast<CKARTDBZoneGroupRecord*>(document.zoneGroupWrappers[0])->zones[0]);
  }
  static CString Text(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
  }

  CKARTDBDoc2 document;
  tTransverseMercatorZoneRecord* zone = nullptr;
};

TEST_F(EditZoneTest, TheSystemsDatumGeoidAndProjectionAreShownAndWritten) {
  Build(true);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  int datumRow = -1, methodRow = -1, geoidMethod = -1, focus = 0;
  CString scale;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          datumRow = static_cast<int>(::SendMessage(d.Control(CEditZone::kDatums), LB_GETCURSEL, 0, 0));
          methodRow = static_cast<int>(::SendMessage(d.Control(CEditZone::kMethods), LB_GETCURSEL, 0, 0));
          sheet.SetActivePage(1);
        })
      .Then([&](DialogDriver& d) {
        geoidMethod = static_cast<int>(::SendMessage(d.Control(CEditGeoidModel::kMethods), LB_GETCURSEL, 0, 0));
        sheet.SetActivePage(2);
      })
      .Then([&](DialogDriver& d) {
        // The fields follow the kind's table: latitude, longitude, northing, easting, scale.
        scale = d.Text(CEditProjection::kFirstValue + 4);
        ::SetWindowText(d.Control(CEditProjection::kFirstValue + 4), u"3");
        d.Tap(IDOK);
      })
      .Then([&](DialogDriver& d) {
        focus = d.FocusId();
        ::SetWindowText(d.Control(CEditProjection::kFirstValue + 4), u"0.9999");
        ::SendMessage(d.Control(CEditProjection::kSouthPositive), BM_CLICK, 0, 0);
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_EQ(datumRow, 1) << "after None";
  EXPECT_EQ(methodRow, 0);
  EXPECT_EQ(geoidMethod, CEditGeoidModel::kGrid);
  EXPECT_FALSE(scale.IsEmpty());
  EXPECT_EQ(focus, CEditProjection::kFirstValue + 4);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NEAR(zone->Value(ZoneField::kScaleFactor), 0.9999, 1e-12);
  EXPECT_NE(zone->grid.IsSouthPositive(), 0);
  EXPECT_NE(zone->datum.record, nullptr);
  EXPECT_NE(zone->geoid.record, nullptr);
}

TEST_F(EditZoneTest, NoneAsDatumAndAConstantSeparationAreWritten) {
  Build(true);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  bool methodsEnabled = true;
  DialogDriver driver;
  driver.Then([&](DialogDriver& d) {
          ::SendMessage(d.Control(CEditZone::kDatums), LB_SETCURSEL, 0, 0);
          CWnd::FromHandle(::GetParent(d.Control(CEditZone::kDatums)))
              ->SendMessage(WM_COMMAND, MAKEWPARAM(CEditZone::kDatums, LBN_SELCHANGE), 0);
        })
      .Then([&](DialogDriver& d) {
        methodsEnabled = d.Enabled(CEditZone::kMethods);
        sheet.SetActivePage(1);
      })
      .Then([&](DialogDriver& d) {
        ::SendMessage(d.Control(CEditGeoidModel::kMethods), LB_SETCURSEL, CEditGeoidModel::kSeparationOnly, 0);
        CWnd::FromHandle(::GetParent(d.Control(CEditGeoidModel::kMethods)))
            ->SendMessage(WM_COMMAND, MAKEWPARAM(CEditGeoidModel::kMethods, LBN_SELCHANGE), 0);
      })
      .Then([](DialogDriver& d) { d.Tap(IDOK); })  // an empty separation: 228
      .Then([](DialogDriver& d) {
        ::SetWindowText(d.Control(CEditGeoidModel::kSeparation), u"45.5");
        d.Tap(IDOK);
      });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(methodsEnabled);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(kTextNullEntries)));
  EXPECT_EQ(zone->datum.record, nullptr);
  EXPECT_EQ(zone->geoid.record, nullptr);
  EXPECT_NEAR(zone->constantSeparation, 45.5, 1e-9);
}

TEST_F(EditZoneTest, WithoutDatumTransformationsTheSheetIsCancelled) {
  Build(false);
  CEditZoneSheet sheet(&document, Zone(), false, false);
  DialogDriver driver;
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_THAT(BoxTexts(), ElementsAre(Text(313)));
}

}  // namespace
}  // namespace kartdb_editor_test
