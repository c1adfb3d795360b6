// The program's record editors behind RecordEditor: 1 only when the editor ends with OK, and a
// Cancel leaves the record as it was.

#include <gmock/gmock.h>

#include <functional>

#include "csys/database/DatumRecords.h"
#include "csys/database/EllipsoidRecord.h"
#include "csys/database/GeoidRecords.h"
#include "csys/database/KindWrappers.h"
#include "csys/editor/program/EditorRecordEditor.h"
#include "csys/editor/program/KartdbDoc2.h"
#include "csys/editor/records/EditDatum.h"
#include "csys/editor/records/EditEllipsoid.h"
#include "csys/editor/records/EditGeoid.h"
#include "csys/editor/tests/EditorTestSupport.h"

namespace kartdb_editor_test {
namespace {

using ::testing::ElementsAre;
using marvek::ui::DialogDriver;

// Each test gets a fresh document with one record of each kind the editors take. The raw pointers
// serve to look up wrappers and to compare values after an edit.
class RecordEditorTest : public EditorTest {
 protected:
  RecordEditorTest() {
    document.database = std::make_unique<tKartlibDatabase>();
    ellipsoid = new tEllipsoidRecord(tWString(u"International"), tString("INTL"), false, -1, 6378388.0, 297.0);
    document.database->AddRecord(ellipsoid);
    datum = new tMolodenskyRecord(tWString(u"ED50"), tString("ED50"), false, -1);
    datum->ellipsoid.record = ellipsoid;
    datum->translation = tPoint3D(-87, -98, -121);
    document.database->AddRecord(datum);
    plane = new tSiteCalibrationGeoidRecord(tWString(u"Quarry"), tString("QUARRY"), false, -1);
    plane->origin = tPoint3D(1000, 2000, 30);
    plane->translationZ = 0.5;
    plane->rotationX = plane->rotationY = 0;
    plane->scale = 1.0;
    document.database->AddRecord(plane);
    none = new tNoGeoidConversionRecord();
    none->name = tWString(u"No Geoid Model");
    none->exportName = tString("NONE");
    document.database->AddRecord(none);
    document.openMode = 1;
    // This must follow the last AddRecord: the wrappers are built from the records the database
    // holds at that moment, and Wrapper() looks them up.
    document.BuildRecordWrappers();
  }
  // The cast is unchecked and the pointer is dereferenced at once, so the record must have a
  // wrapper and W must be the wrapper class of its kind.
  template <typename W>
  W& Wrapper(tKartlibDatabaseRecord* record) {
    return static_cast<W&>(*document.WrapperOf(record));
  }

  CKARTDBDoc2 document;
  tEllipsoidRecord* ellipsoid = nullptr;
  tMolodenskyRecord* datum = nullptr;
  tSiteCalibrationGeoidRecord* plane = nullptr;
  tNoGeoidConversionRecord* none = nullptr;
};

TEST_F(RecordEditorTest, EachEditorAnswersOneOnlyForOk) {
  CEditorRecordEditor editors(&document);
  // A case names the field to type into, how to open the editor, and how to tell from the record
  // itself that the text arrived.
  struct Case {
    const char* what;
    int field;
    std::function<int()> edit;
    std::function<bool()> changed;
  } cases[] = {
      {"ellipsoid", CEditEllipsoid::kName,
       [&] { return editors.EditEllipsoid(nullptr, Wrapper<CKARTDBEllipsoidRecord>(ellipsoid), false); },
       [&] { return CString(ellipsoid->name.GetString()) == u"Edited"; }},
      {"datum", CEditMolodensky::kX,
       [&] { return editors.EditDatum(nullptr, Wrapper<CKARTDBDatumMethodRecord>(datum), false); },
       [&] { return datum->translation.x != -87; }},
      {"geoid", 1094,
       [&] { return editors.EditGeoid(nullptr, Wrapper<CKARTDBGeoidRecord>(plane), false); },
       [&] { return plane->origin.x != 1000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cancel comes first because both rounds share one record: after OK the datum's x is no longer
    // -87, and a later Cancel would look as if it had changed something.
    for (int close : {IDCANCEL, IDOK}) {
      DialogDriver driver;
      // The step is queued before the edit starts, since the edit does not return until its dialog
      // is closed.
      driver.Then([&](DialogDriver& d) {
        ::SetWindowText(d.Control(c.field), c.field == CEditEllipsoid::kName ? u"Edited" : u"1234");
        d.Tap(close);
      });
      EXPECT_EQ(c.edit(), close == IDOK ? 1 : 2);
      EXPECT_THAT(driver.errors(), ElementsAre());
      EXPECT_EQ(c.changed(), close == IDOK);
    }
  }
  EXPECT_THAT(BoxTexts(), ElementsAre());
  // The no-geoid kind: its read-only sheet without a page is shown, and cancelled.
  DialogDriver driver;
  // Assigned only inside the step, so a caption that is not empty also proves that a window was
  // shown.
  CString caption;
  driver.Then([&](DialogDriver& d) {
    caption = CWnd::FromHandle(d.Dialog())->GetWindowText();
    d.Tap(IDCANCEL);
  });
  EXPECT_EQ(editors.EditGeoid(nullptr, Wrapper<CKARTDBGeoidRecord>(none), false), 2);
  EXPECT_THAT(driver.errors(), ElementsAre());
  EXPECT_FALSE(caption.IsEmpty());
}

}  // namespace
}  // namespace kartdb_editor_test
