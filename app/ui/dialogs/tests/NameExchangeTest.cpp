// Names, codes, servers, mail addresses and integers saved through a real screen: the rules of
// point, design and template names, the point and line names the site already uses (with the free
// name left in the field), the code list that learns codes, the mail texts and the integer and
// number readers.

#include "app/ui/dialogs/NameExchange.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/GeneralUtilities.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PolyRecord.h"
#include "app/ui/controls/CodeCombos.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/tests/ExchangeDialogFixture.h"
#include "platform/core/files/FileOps.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::ui::testing {
namespace {

namespace fs = std::filesystem;

// Checks the DDX functions by saving text through an open dialog and looking at what comes back:
// the bound variable, the message box and the control that has the focus. Most checks go through
// Run, which makes the screen anew, enters the text, saves, and compares the outcome with the
// expected refusal or success. The bound variables outlive the single Run, so the order of the
// cases within a test matters. The tests on a site add a document, against which new names are
// checked and from which codes are learned.
constexpr int kField = 1000;

CString Text(UINT id) { return LoadResString(id); }
template <typename... Args>
CString Formatted(UINT id, const Args&... args) {
  // For texts with printf-style places. Texts with numbered inserts go through FormatMessage in
  // the next helper instead; the two kinds cannot be swapped.
  CString text;
  text.Format(id, args...);
  return text;
}
CString Message(UINT id, const CString& a, const CString& b = CString()) {
  CString text;
  text.FormatMessage(id, a, b);
  return text;
}

class NameExchangeTest : public ExchangeTest {
 protected:
  // The rule is not part of the fixture and would outlast a test that sets it, so it goes back to
  // -1 here whatever the test did.
  ~NameExchangeTest() override { SetPointNameRule(-1); }

  // The expected message is a function, not a text, so that it is built after the save, when a
  // proposal taken from the document can be worked out.
  struct Case {
    const char* name;
    std::function<void(CDataExchange*)> exchange;
    int field;
    const char16_t* text;
    std::function<CString()> box;  // null: the save passes
  };
  // A case without a box must save; a case with one must be refused with exactly that text and
  // leave the focus on the field at fault.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    // The window is made again for each case, so its fields are filled from the bound variables
    // and not left over from the case before.
    dialog.DestroyWindow();
    Open(c.exchange);
    const Saved saved = Save(c.field, c.text, c.box != nullptr);
    EXPECT_EQ(saved.ok, c.box == nullptr);
    if (c.box) {
      EXPECT_EQ(saved.box, c.box()) << saved.box.ToUtf8();
      EXPECT_EQ(saved.focus, c.field);
    }
  }

  // The exchanges bind these through the captured fixture, so a value accepted in one Run is still
  // there for the checks after it and for the next screen.
  CString name, code;
};

TEST_F(NameExchangeTest, PointNamesFollowTheSitesRule) {
  auto point = [this](CDataExchange* dx) { DDX_PointName(dx, kField, name); };
  SetPointNameRule(0);  // a site numbering its points
  Run({"digits", point, kField, u"1207", nullptr});
  EXPECT_EQ(name, u"1207");
  Run({"a letter on a digit-only site", point, kField, u"12A", [] { return Text(12002); }});
  Run({"empty on a digit-only site", point, kField, u"", [] { return Text(12002); }});
  // With -1 letters are accepted again, as the next line confirms; the cases before it ran under
  // the digits-only rule.
  SetPointNameRule(-1);
  EXPECT_TRUE(PointNamesAreAlphanumeric()) << "sites name their points with letters and digits";
  // Blanks at the ends are dropped and the one inside stays: " Peg 7 " is stored as "Peg 7".
  Run({"letters", point, kField, u" Peg 7 ", nullptr});
  EXPECT_EQ(name, u"Peg 7");
  Run({"a tilde", point, kField, u"A~1", [] { return Text(12001); }});

  // The field takes 15 characters.
  dialog.GetDlgItem(kField)->SetFocus();
  dialog.SetDlgItemText(kField, u"");
  // The 16 letters are typed and not set, because an edit control's length limit holds for typing
  // but not for text set by the program. The last letter, P, is the one that must be missing.
  driver.Type(u"ABCDEFGHIJKLMNOP");
  // The typed keys have to be processed before the field is read.
  PumpPending();
  EXPECT_EQ(Field(kField), u"ABCDEFGHIJKLMNO");
}

TEST_F(NameExchangeTest, DesignAndTemplateNames) {
  // This exchange takes no control number, so the field given in each case has to be the one the
  // function uses itself; otherwise the text would be entered elsewhere.
  auto alignment = [this](CDataExchange* dx) { DDX_AlignmentName(dx, name); };
  Run({"allowed characters", alignment, kField, u"North road-2", nullptr});
  Run({"a hash", alignment, kField, u"Road#1", [] { return Formatted(15274, AllowedNameCharsText()); }});
  // 17 characters, one over the limit of 16 named in the message.
  Run({"too long", alignment, kField, u"A2345678901234567",
       [] { return Message(15498, CString(u"16")); }});
  // The last argument says whether a name is required: the same empty text passes with false and
  // is refused with true in the next case.
  Run({"an edit name may stay empty", [this](CDataExchange* dx) { DDX_AlignmentEditName(dx, name, false); }, 1001,
       u"", nullptr});
  Run({"unless required", [this](CDataExchange* dx) { DDX_AlignmentEditName(dx, name, true); }, 1001, u"",
       [] { return Formatted(15275, AllowedNameCharsText()); }});
  Run({"a code", [this](CDataExchange* dx) { DDX_BaseCode(dx, code); }, kField, u"KERB_1", nullptr});
  Run({"a code with a blank", [this](CDataExchange* dx) { DDX_BaseCode(dx, code); }, kField, u"KERB 1",
       [] { return Text(16); }});
  // The last letter is U+00E9, which is 233 and so above 127.
  Run({"an instrument name above 127", [this](CDataExchange* dx) { DDX_InstrumentName(dx, name); }, kField,
       u"Station\u00e9", [] { return Text(5789); }});

  // A template name that passes the rule but makes no file here (CI runs as root: the probe fails).
  const fs::path here = fs::current_path();
  // The name is tried out as a file in the current directory, so the test moves to a folder of its
  // own and goes back at the end.
  fs::current_path(marvek::testing::MakeTempSubdir("template-names"));
  Run({"a template name", [this](CDataExchange* dx) { DDX_TemplateName(dx, name); }, kField, u"Crown", nullptr});
  {
    marvek::FaultInjectingFileOps faults;
    marvek::ScopedFileOps installed(faults);
    // The first open fails with EACCES. The name is the one that passed just before, so the
    // refusal comes from the file and not from the naming rule. The enclosing block ends the fault
    // before the directory is changed back.
    faults.FailNth(marvek::FileOps::Call::kOpen, 1, EACCES, true);
    Run({"a file that cannot be made", [this](CDataExchange* dx) { DDX_TemplateName(dx, name); }, kField, u"Crown",
         [] { return Text(15282); }});
  }
  fs::current_path(here);
}

TEST_F(NameExchangeTest, MailServersAndAddresses) {
  // Server and port are one entry but two fields on the screen, 2740 and 2561.
  MailServerEntry server{u"old.example.org", 25};
  auto exchangeServer = [&](CDataExchange* dx) { DDX_MailServer(dx, server); };
  Open(exchangeServer);
  EXPECT_EQ(Field(2740), u"old.example.org");
  EXPECT_EQ(Field(2561), u"25");
  Saved saved = Save(2740, u"mail.example.org:110", false);
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(server.server, u"mail.example.org");
  EXPECT_EQ(server.port, 110) << "the port typed after the host wins over the port field";
  Run({"no dot", exchangeServer, 2740, u"mailserver", [] { return Text(15276); }});
  Run({"empty", exchangeServer, 2740, u"", [] { return Text(5278); }});

  // Stored as two parts and shown as one text, joined by the at sign; saving splits it again.
  MailAddressEntry address{u"crew", u"example.org"};
  auto exchangeAddress = [&](CDataExchange* dx) { DDX_MailAddress(dx, 1001, address); };
  // Open is called directly here, so the earlier screen has to be closed by hand, as Run does for
  // its own cases.
  dialog.DestroyWindow();
  Open(exchangeAddress);
  EXPECT_EQ(Field(1001), u"crew@example.org");
  // A semicolon between addresses has its own message, 15278; two addresses parted by a blank
  // count as one malformed address and give 15279.
  Run({"two addresses", exchangeAddress, 1001, u"a@b.org;c@d.org", [] { return Text(15278); }});
  Run({"no address", exchangeAddress, 1001, u"abc", [] { return Text(15279); }});
  Run({"a blank in the name", exchangeAddress, 1001, u"john smith@example.org", [] { return Text(15279); }});
  Run({"a blank in the host", exchangeAddress, 1001, u"office@example .org", [] { return Text(15279); }});
  Run({"two blank-separated addresses", exchangeAddress, 1001, u"a@b.org c@d.org", [] { return Text(15279); }});
  EXPECT_EQ(address.user, u"crew") << "a refused text leaves the address as it was";
  Run({"an address", exchangeAddress, 1001, u"office@site.example.com", nullptr});
  EXPECT_EQ(address.user, u"office");
  EXPECT_EQ(address.domain, u"site.example.com");
  Run({"blanks at the ends go", exchangeAddress, 1001, u"  crew@example.org ", nullptr});
  EXPECT_EQ(address.user, u"crew");
  EXPECT_EQ(address.domain, u"example.org");

  CString login = u"crew";
  // The same text is saved twice, and the flag alone decides: true accepts a login with an at
  // sign, false refuses it with 15280.
  Run({"a login may be an address when allowed",
       [&](CDataExchange* dx) { DDX_MailLogin(dx, true, login); }, 2559, u"crew@example.org", nullptr});
  EXPECT_EQ(login, u"crew@example.org");
  Run({"else not", [&](CDataExchange* dx) { DDX_MailLogin(dx, false, login); }, 2559, u"crew@example.org",
       [] { return Text(15280); }});
}

TEST_F(NameExchangeTest, IntegersAndNumbers) {
  // Shared by the rows below, so each keeps the last value that was accepted; a refused row must
  // leave it alone.
  int integer = 0;
  UINT count = 0;
  long big = 0;
  double number = 0.0;
  // Hides the fixture's Case inside this test: here a message number is enough, and it is turned
  // into the fixture's form in the loop.
  struct Case {
    const char* name;
    std::function<void(CDataExchange*)> exchange;
    int field;
    const char16_t* text;
    UINT message;  // 0: passes
  } cases[] = {
      {"hexadecimal", [&](CDataExchange* dx) { DDX_IntText(dx, kField, integer); }, kField, u"0x10", 61712},
      {"negative", [&](CDataExchange* dx) { DDX_IntText(dx, kField, integer); }, kField, u" -5 ", 0},
      {"negative unsigned", [&](CDataExchange* dx) { DDX_UIntText(dx, kField, count); }, kField, u"-5", 7368},
      {"a zero that is no zero", [&](CDataExchange* dx) { DDX_LongText(dx, big); }, 1005, u"-0", 61712},
      {"a long", [&](CDataExchange* dx) { DDX_LongText(dx, big); }, 1005, u"1234567", 0},
      {"an exponent", [&](CDataExchange* dx) { DDX_DoubleText(dx, number); }, kField, u"1e3", 0},
      {"a number with a unit", [&](CDataExchange* dx) { DDX_DoubleText(dx, number); }, kField, u"12 m", 61713},
  };
  for (const Case& c : cases) {
    // A message of 0 has to become an empty function, because Run takes any function present as a
    // sign that the save must be refused.
    Run({c.name, c.exchange, c.field, c.text, c.message ? std::function<CString()>([m = c.message] { return Text(m); })
                                                          : std::function<CString()>()});
  }
  EXPECT_EQ(integer, -5);
  EXPECT_EQ(big, 1234567);
  // Comes from "1e3"; the refused "12 m" after it did not change the number.
  EXPECT_EQ(number, 1000.0);
  // The screen of the last row is still open and bound to the number, so this writes 1000.0 back
  // over the refused text.
  dialog.UpdateData(FALSE);
  EXPECT_EQ(Field(kField), u"1000") << "15 significant digits";

  Run({"an integer range", [&](CDataExchange* dx) {
         DDX_IntText(dx, kField, integer);
         // Must follow the reading in the same exchange: it tests the value just taken from the
         // field, and 90 is one above the upper bound.
         DDV_Range0To89(integer, dx);
       },
       kField, u"90", [] { return Message(7367, CString(u"0"), CString(u"89")); }});
  Run({"a number range", [&](CDataExchange* dx) {
         DDX_DoubleText(dx, number);
         DDV_MinMaxDoubleG(number, dx, 0.5, 2.5);
       },
       kField, u"3", [] { return Message(61715, CString(u"0.5"), CString(u"2.5")); }});
  EXPECT_TRUE(IsShortAsciiName(u"Station 1"));
  EXPECT_FALSE(IsShortAsciiName(u""));
  // 30 characters; the name is refused for its length, as all of them are plain digits.
  EXPECT_FALSE(IsShortAsciiName(u"123456789012345678901234567890"));
}

// ---- with the site's document ----

class SiteNamesTest : public NameExchangeTest {
 protected:
  SiteNamesTest() {
    const fs::path folder = marvek::testing::MakeTempSubdir("site-names");
    EXPECT_TRUE(doc.CreateJob(marvek::PathToCString(folder / "internal.fsj")));
  }
  // All points share one place and one code, since just the names matter here. The layer is made
  // on the first call and found again afterwards.
  CPointRecord* Point(const char16_t* pointName) {
    int32_t id = -1;
    EXPECT_TRUE(doc.FindOrAddLayer(u"Survey", id, true));
    return doc.AddPoint(id, CLocation(1, 2, 3), CString(pointName), CString(u"PEG"));
  }

  // The exchanges are not handed this document, yet their outcome depends on its points, lines and
  // codes, so it has to be in place before a screen is saved.
  CFSDocument doc;
};

TEST_F(SiteNamesTest, ANewPointNameInUseLeavesTheNextFreeNameInTheField) {
  Point(u"P7");
  // The point is stored as P7 and typed as p7: names in use are compared without regard to case.
  Run({"in use", [this](CDataExchange* dx) { DDX_NewPointName(dx, name); }, kField, u"p7",
       [this] { return Formatted(5376, CString(u"p7"), doc.NextPointName(u"p7")); }});
  const CString proposal = Field(kField);
  EXPECT_FALSE(proposal.IsEmpty());
  EXPECT_EQ(doc.FindPoint(kPointsAll, proposal), nullptr);
  // A null text leaves the field as it is, so what gets saved is the proposal the refusal put
  // there.
  EXPECT_TRUE(Save(kField, nullptr, false).ok) << "saving again takes the proposal";
  EXPECT_EQ(name, proposal);
}

TEST_F(SiteNamesTest, PointCodesTeachTheCodeList) {
  doc.GetCodeList().Add(u"CURB");
  auto pointCode = [this](CDataExchange* dx) { DDX_PointCode(dx, code); };
  // "curb" matches the listed CURB without regard to case, so the list neither grows nor counts as
  // modified.
  Run({"another case", pointCode, 1004, u"curb", nullptr});
  EXPECT_EQ(doc.GetCodeList().GetSize(), 1);
  EXPECT_FALSE(doc.IsCodeListModified());
  Run({"new", pointCode, 1004, u" FENCE ", nullptr});
  EXPECT_EQ(code, u"FENCE");
  ASSERT_EQ(doc.GetCodeList().GetSize(), 2);
  EXPECT_EQ(doc.GetCodeList()[1], u"FENCE");
  EXPECT_TRUE(doc.IsCodeListModified());
  Run({"17 characters", pointCode, 1004, u"ABCDEFGHIJKLMNOPQ", [] { return Message(15498, CString(u"16")); }});

  // A combo box bound afterwards offers every code.
  dialog.DestroyWindow();
  // Opened without an exchange, so that the combo box object alone fills the control.
  Open(nullptr);
  CFSPointCodeCombo combo;
  ASSERT_TRUE(combo.SubclassDlgItem(1004, &dialog));
  // CURB and FENCE; the refused 17-character code was not learned.
  EXPECT_EQ(combo.SendMessage(CB_GETCOUNT, 0, 0), 2);
  // The combo object is a local while its window belongs to the dialog, so the two are parted
  // before the object goes out of scope.
  combo.UnsubclassWindow();
}

TEST_F(SiteNamesTest, NewLineNamesTeachTheirCodePart) {
  auto lineName = [this](CDataExchange* dx) { DDX_NewLineName(dx, name); };
  // The digits at the end are cut off to get the code: FENCE12 teaches FENCE, and FENCE13 then
  // finds it already listed.
  Run({"FENCE12", lineName, 1103, u"FENCE12", nullptr});
  ASSERT_EQ(doc.GetCodeList().GetSize(), 1);
  EXPECT_EQ(doc.GetCodeList()[0], u"FENCE");
  Run({"FENCE13", lineName, 1103, u"FENCE13", nullptr});
  EXPECT_EQ(doc.GetCodeList().GetSize(), 1);
  // Nothing is left of "42" without its digits, so the name is accepted but no code is learned.
  Run({"digits only add no code", lineName, 1103, u"42", nullptr});
  EXPECT_EQ(doc.GetCodeList().GetSize(), 1);
  Run({"a tilde", lineName, 1103, u"FENCE~1", [] { return Text(5025); }});
  // A lone blank counts as an empty name.
  Run({"empty", lineName, 1103, u" ", [] { return Text(5278); }});

  CPolyRecord* line = doc.NewLine(kLinesSurvey);
  ASSERT_NE(line, nullptr);
  line->SetName(u"KERB4");
  AppendPointToLine(Point(u"A1"), line, doc);
  AppendPointToLine(Point(u"A2"), line, doc);
  // Makes sure the line can be found by name; otherwise the case below would not be testing a name
  // in use.
  ASSERT_NE(doc.FindLine(kLinesAll, u"KERB4"), nullptr);
  Run({"in use", lineName, 1103, u"kerb4", [this] { return Formatted(5279, NextLineName(doc, u"kerb4")); }});
  const CString proposal = Field(1103);
  EXPECT_EQ(doc.FindLine(kLinesAll, proposal), nullptr);
  EXPECT_TRUE(Save(1103, nullptr, false).ok);
  EXPECT_EQ(name, proposal);
}

}  // namespace
}  // namespace marvek::ui::testing
