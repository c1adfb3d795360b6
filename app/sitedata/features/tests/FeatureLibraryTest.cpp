/*
 * Writes small feature libraries to a temporary folder, reads them with CFeatureFile and checks
 * the result, the message and the CRC. The first fixture supplies the message texts and the file
 * writer; a second one built on it loads the sample library and checks how a record's compact
 * values become an attribute buffer. The sample kLibrary is shared by both, so changing its fields
 * changes the expected numbers in several cases. The set of point descriptions is tested here as
 * well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/sitedata/features/FeatureCode.h"
#include "app/sitedata/features/FeatureLibrary.h"
#include "platform/testing/TestSupport.h"

namespace {

// Stands in for the program's text table, so messages can be compared word for word. The %s is
// filled with a file name, a path or a version; other ids report that there is no text.
bool Texts(unsigned id, std::u16string& out) {
  switch (id) {
    case 30029: out = u"cannot read %s"; return true;
    case 30119: out = u"(none)"; return true;
    case 30120: out = u"no version"; return true;
    case 30121: out = u"version %s"; return true;
    default: return false;
  }
}

class FeatureLibrary : public ::testing::Test {
 protected:
  // The provider is global to the program. The one found here is put back in TearDown, so tests
  // that run later keep theirs.
  void SetUp() override { m_previous = marvek::SetTextProvider(&Texts); }
  void TearDown() override { marvek::SetTextProvider(m_previous); }

  // Writes the lines with CR LF ends.
  static CString Library(const std::string& name, const std::string& text) {
    // The result is the path that Read takes. The name matters as well as the text, because Read
    // checks the extension.
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    return CString(marvek::testing::WriteFile(marvek::testing::TempDir() / name, crlf).string());
  }

  marvek::TextProvider m_previous = nullptr;
};

// A second, bit-by-bit calculation of the CRC-16 with start value 0 and the reflected polynomial
// 0xA001, to compare with the one from Read. The single byte 01 gives 0xC0C1.
uint16_t Crc16Arc(const std::string& bytes) {
  uint16_t crc = 0;
  // Unsigned, so that a byte of 0x80 or more does not set the upper half of `crc` through its
  // sign.
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

// KERB counts four attribute lines but gets three attributes, because the last line only describes
// the menu before it. TREE has no attribute lines and no colour field, which covers the shortest
// header. The $Indices lines must match the feature count, here two.
const char kLibrary[] =
    "$Ver:\n"
    "2.01\n"
    "$#Units:\n"
    "2\n"
    "$Units:\n"
    "m\n"
    "ft\n"
    "$#Features:\n"
    "2\n"
    "$Feature:\n"
    "KERB,4,2,Kerb stone,5,255\n"
    "1,Note,20\n"
    "2,Depth,2,100,0,0,1\n"
    "3,Surface,2,2,Grass,0,0,Hard,2,1,Asphalt,Concrete\n"
    "4,1,10,50,20,40,0,0,0,0,7,8,0,1,2,3,4,5,6,7,8,9,10\n"
    "$Feature:\n"
    "TREE,0,1,Tree,6\n"
    "$Indices:\n"
    "0\n"
    "1\n"
    "$End of File\n";

TEST_F(FeatureLibrary, ReadsUnitsFeaturesAndAttributes) {
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  ASSERT_TRUE(file.Read(Library("codes.fea", kLibrary), message, crc)) << message;
  EXPECT_TRUE(message.IsEmpty());
  const CFeatureCodeData& data = file.GetData();
  EXPECT_EQ(data.GetUnits(), (std::vector<CString>{CString(u"m"), CString(u"ft")}));
  EXPECT_EQ(data.GetCodes(), (std::vector<CString>{CString(u"KERB"), CString(u"TREE")}));

  // The library spells it "KERB"; lookups compare in upper case, so any spelling finds it.
  const CFeatureCode* kerb = data.LookupFeature(CString(u"kerb"));
  ASSERT_NE(kerb, nullptr);
  EXPECT_EQ(kerb->m_kind, 2);
  EXPECT_EQ(kerb->m_description, CString(u"Kerb stone"));
  EXPECT_EQ(kerb->m_number, 5);
  EXPECT_EQ(kerb->m_colour, 255u);
  ASSERT_EQ(kerb->GetAttributeCount(), 3);  // the appearance line adds none

  const CAttribute& note = *kerb->GetAttribute(0);
  EXPECT_EQ(note.m_type, kAttributeText);
  EXPECT_EQ(note.m_maxLength, 20);

  const CAttribute& depth = *kerb->GetAttribute(1);
  EXPECT_EQ(depth.m_decimals, 2);
  EXPECT_EQ(depth.m_upper, 100);
  EXPECT_EQ(depth.m_lower, 0);
  EXPECT_EQ(depth.m_default, 0);
  EXPECT_EQ(depth.m_unit, 0);  // the first unit

  const CAttribute& surface = *kerb->GetAttribute(2);
  ASSERT_EQ(surface.m_menu.GetSize(), 2);
  // The file says 2, counted from 1; in memory the index counts from 0. The unit and the selected
  // sub-item are shifted in the same way.
  EXPECT_EQ(surface.m_menu.GetSelected(), 1);  // Hard
  const CAttributeMenuItem& hard = *surface.m_menu.GetItem(1);
  EXPECT_EQ(hard.m_text, CString(u"Hard"));
  ASSERT_EQ(hard.m_subMenu.GetSize(), 2);
  EXPECT_EQ(hard.m_subMenu.GetItem(0)->m_text, CString(u"Asphalt"));
  EXPECT_EQ(hard.m_subMenu.GetItem(1)->m_text, CString(u"Concrete"));
  EXPECT_EQ(hard.m_subMenu.GetSelected(), 0);
  EXPECT_EQ(surface.m_menu.GetItem(0)->m_subMenu.GetSize(), 0);
  // The appearance line set the menu's blocks: rectangles are given left, right, top, bottom.
  EXPECT_EQ(surface.m_appearance.m_position.m_value, 1);
  // The line's first block is 1, then 10,50,20,40, then 0,0,0,0, then 7,8. The four numbers
  // 10,50,20,40 are reordered to left 10, top 20, right 50, bottom 40; copying them straight
  // through would swap right and top.
  EXPECT_EQ(surface.m_appearance.m_position.m_first, (CAttributeRect{10, 20, 50, 40}));
  EXPECT_EQ(surface.m_appearance.m_firstStyle.m_style, 7u);
  EXPECT_EQ(surface.m_secondAppearance.m_position.m_value, 0);
  // The second block is 0, 1 to 4, 5 to 8, then 9 and 10, so its last number is the second style.
  EXPECT_EQ(surface.m_secondAppearance.m_secondStyle.m_style, 10u);

  const CFeatureCode* tree = data.LookupFeature(CString(u"Tree"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->m_colour, 0xC0C0C0u);  // no colour field
  // Calculated from the bytes on disk, so the CR of each line end and the lines that are skipped
  // count too.
  EXPECT_EQ(crc, Crc16Arc(marvek::testing::ReadFile(marvek::testing::TempDir() / "codes.fea")));

  // The document's copy, its lookups and its entries.
  CFeatureCodeData copy;
  // True because units were copied; a library without units would give false even though its
  // features arrive.
  EXPECT_TRUE(copy.LoadFrom(file));
  EXPECT_EQ(copy.GetFeatureByIndex(1)->m_code, CString(u"TREE"));
  // Two codes give the indexes 0 and 1; one past the end and a negative index both return null.
  EXPECT_EQ(copy.GetFeatureByIndex(2), nullptr);
  EXPECT_EQ(copy.GetFeatureByIndex(-1), nullptr);
  CString unit;
  EXPECT_TRUE(copy.GetUnitText(1, unit));
  EXPECT_EQ(unit, CString(u"ft"));
  EXPECT_FALSE(copy.GetUnitText(2, unit));
  // A failed lookup also empties the text, so the "ft" from the call before does not remain.
  EXPECT_TRUE(unit.IsEmpty());
  copy.RebuildEntries();
  // The "(none)" entry comes first, so the entry of a code stands one place after the code: TREE
  // is code 1 and entry 2.
  ASSERT_EQ(copy.GetEntries().size(), 3u);
  EXPECT_EQ(copy.GetEntries()[0]->text, CString(u"(none)"));
  EXPECT_EQ(copy.GetEntries()[2]->text, CString(u"TREE"));
}

TEST_F(FeatureLibrary, FileNamesAndVersions) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    const char16_t* message;  // null: the message holds the path
  };
  // The extension and the tags are compared ignoring case. A first line that is not a tag fails
  // without a message. Versions up to 2.01 are read, while 2.02 and 3 are refused with the version
  // in the text. In the last case the broken feature after the end tag does no harm, since reading
  // has stopped by then.
  const Case cases[] = {
      {"codes.txt", "$Ver:\n2.01\n", false, u"cannot read codes.txt"},
      {"CODES.Fea", "$Ver:\n2.01\n", true, u""},
      {"first.fea", "Codes\n$Ver:\n2.01\n", false, u""},
      {"blank.fea", "\n$Ver:\n2.01\n", false, u""},
      {"old.fea", "$Ver:\n1.5\n$End of File\n", true, u""},
      {"new.fea", "$Ver:\n2.02\n", false, u"version 2.02"},
      {"three.fea", "$Ver:\n3\n", false, u"version 3"},
      {"noversion.fea", "$Ver:\n", false, u"no version"},
      {"badversion.fea", "$Ver:\nabc\n", false, u"no version"},
      {"tags.fea", "$ver:\n2\n$END OF FILE\n$Feature:\nthis is never read\n", true, u""},
  };
  for (const Case& c : cases) {
    CFeatureFile file;
    CString message;
    uint16_t crc = 0;
    EXPECT_EQ(file.Read(Library(c.name, c.text), message, crc), c.ok) << c.name;
    EXPECT_EQ(message, CString(c.message)) << c.name;
  }
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  const CString missing(( marvek::testing::TempDir() / "missing.fea").string());
  EXPECT_FALSE(file.Read(missing, message, crc));
  // A file that cannot be opened is named with its whole path, unlike the wrong extension above,
  // which shows the bare name.
  EXPECT_EQ(message, CString(u"cannot read ") + missing);
}

TEST_F(FeatureLibrary, FileEndingAfterItsLastFeatureIsWhole) {
  // Neither the version nor the end tag is required: the end of the file after a complete feature
  // is a normal end.
  const std::string text = "$Feature:\nA,1,1,Alpha,1\n1,Note,10\n";
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  ASSERT_TRUE(file.Read(Library("short.fea", text), message, crc));
  EXPECT_EQ(file.GetData().GetFeatureCount(), 1);
  EXPECT_EQ(crc, Crc16Arc(marvek::testing::ReadFile(marvek::testing::TempDir() / "short.fea")));
}

TEST_F(FeatureLibrary, SameCodeTwiceReplacesTheLookup) {
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  ASSERT_TRUE(file.Read(Library("twice.fea", "$Feature:\nkerb,0,1,First,1\n$Feature:\nKERB,0,1,Second,2\n"), message, crc));
  // The code list keeps both spellings in file order, so the indexes of later codes do not move.
  // The features are kept by upper-case code, so both entries lead to the second feature.
  EXPECT_EQ(file.GetData().GetCodes(), (std::vector<CString>{CString(u"kerb"), CString(u"KERB")}));
  EXPECT_EQ(file.GetData().LookupFeature(CString(u"Kerb"))->m_description, CString(u"Second"));
}

TEST_F(FeatureLibrary, OtherAttributeTypesAndStrayAppearanceLines) {
  const std::string text =
      "$Feature:\n"
      "A,4,3,Alpha,1\n"
      "4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n"  // no attribute before it: ignored
      "9\n"                                                // another type: no values
      "1,Note,10\n"
      "1,Other,12\n";
  CFeatureFile file;
  CString message;
  uint16_t crc = 0;
  ASSERT_TRUE(file.Read(Library("types.fea", text), message, crc));
  const CFeatureCode* a = file.GetData().LookupFeature(CString(u"A"));
  // Four lines are counted and used up: the stray appearance line adds nothing, type 9 adds an
  // attribute without values, and the two texts follow.
  ASSERT_EQ(a->GetAttributeCount(), 3);
  EXPECT_EQ(a->GetAttribute(0)->m_type, 9);
  EXPECT_TRUE(a->GetAttribute(0)->m_name.IsEmpty());
}

// Each text fails the read: truncated lines and fields, counts the file does not hold, bad kinds.
TEST_F(FeatureLibrary, DamagedLibrariesAreRefused) {
  // The libraries carry no version, which is allowed, so each failure comes from the damage
  // itself. Counts such as 2147483647 have to be compared with the lines or fields that are left;
  // a reader that believed them would reserve memory or step far beyond the file. An optional
  // field still has to be valid when present, as the colour "red" shows.
  const char* const damaged[] = {
      "$#Units:\n",                                     // count line missing
      "$#Units:\nx\n",                                  // count not a number
      "$#Units:\n-1\n$Units:\n",                        // negative count
      "$#Units:\n5\n$Units:\nm\n",                      // more units than lines
      "$#Units:\n2000000000\n$Units:\nm\n",
      "$#Features:\n3\n$Indices:\n0\n",                 // more indices than lines
      "$Feature:\n",                                    // header missing
      "$Feature:\nA,0,1,Alpha\n",                       // number missing
      "$Feature:\nA,0,4,Alpha,1\n",                     // kind outside 1 to 3
      "$Feature:\nA,0,0,Alpha,1\n",
      "$Feature:\nA,x,1,Alpha,1\n",
      "$Feature:\nA,1,1,Alpha,1,red\n1,Note,10\n",      // colour not a number
      "$Feature:\nA,2,1,Alpha,1\n1,Note,10\n",          // attribute line missing
      "$Feature:\nA,-2,1,Alpha,1\n",
      "$Feature:\nA,99999,1,Alpha,1\n1,Note,10\n",
      "$Feature:\nA,1,1,Alpha,1\n1,Note\n",             // field missing
      "$Feature:\nA,1,1,Alpha,1\nx,Note,10\n",          // type not a number
      "$Feature:\nA,1,1,Alpha,1\n2,Depth,2,100,0,0\n",
      "$Feature:\nA,1,1,Alpha,1\n3,Surface,3,1,Grass,0,0,Hard,0,0\n",           // fewer items than counted
      "$Feature:\nA,1,1,Alpha,1\n3,Surface,1,1,Grass,2,1,Short\n",              // fewer sub-items
      "$Feature:\nA,1,1,Alpha,1\n3,Surface,-1,1\n",
      "$Feature:\nA,1,1,Alpha,1\n3,Surface,2147483647,1,Grass,0,0\n",
      "$Feature:\nA,1,1,Alpha,1\n3,Surface,1,1,Grass,2147483647,1,a\n",
      "$Feature:\nA,2,1,Alpha,1\n1,Note,10\n4,1,2,3\n",                           // short appearance
  };
  int i = 0;
  for (const char* text : damaged) {
    CFeatureFile file;
    CString message;
    uint16_t crc = 0;
    // The number in the name gives each text its own file. Only the result is checked, because
    // data read before the damage may stay in `file`.
    EXPECT_FALSE(file.Read(Library("damaged" + std::to_string(i++) + ".fea", text), message, crc)) << text;
  }
}

TEST_F(FeatureLibrary, DescriptionsOncePerTextIgnoringCase) {
  CDescriptionDatabase db;
  EXPECT_TRUE(db.AddDescription(CString(u"TREE")));
  // The first spelling stays; a later one that differs only in case is refused and does not
  // replace it.
  EXPECT_FALSE(db.AddDescription(CString(u"Tree")));
  EXPECT_FALSE(db.AddDescription(CString()));
  EXPECT_TRUE(db.AddDescription(CString(u"kerb")));
  EXPECT_TRUE(db.AddDescription(CString(u"Ash")));
  // Ordered ignoring case: by plain character values "TREE" would come before "kerb".
  EXPECT_EQ(db.GetDescriptions(), (std::vector<CString>{CString(u"Ash"), CString(u"kerb"), CString(u"TREE")}));
  db.AddCodedDescription(CString(u"K"), CString(u"Kerb"));
  db.Clear(true);
  EXPECT_EQ(db.GetCount(), 0);
  EXPECT_TRUE(db.GetCodedDescriptions().empty());
  // Accepted now, because Clear(true) removed "TREE" and left a new, empty set.
  EXPECT_TRUE(db.AddDescription(CString(u"Tree")));
  db.Clear(false);
  EXPECT_FALSE(db.AddDescription(CString(u"Tree")));  // no set until started again
}

// Compact record values to attribute buffers.
class BuildBuffer : public FeatureLibrary {
 protected:
  void SetUp() override {
    // The base has to run first: it installs the texts that Read uses for its messages.
    FeatureLibrary::SetUp();
    CString message;
    uint16_t crc = 0;
    // A failed assertion here keeps the test body from running, so the cases can rely on a loaded
    // library.
    ASSERT_TRUE(m_file.Read(Library("codes.fea", kLibrary), message, crc));
    m_data.LoadFrom(m_file);
  }
  static void Append(std::vector<uint8_t>& v, const void* p, std::size_t n) {
    v.insert(v.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  }
  // Lays the values out in the order of KERB's attributes: the text for Note, the double for
  // Depth, then the item index for Surface. Nothing in the bytes marks where a value starts, so
  // the order and the widths have to match the feature exactly.
  static CRecordAttributeData Values(int32_t feature, const char16_t* note, double depth, int32_t item, int32_t sub,
                                     bool withSub = true) {
    CRecordAttributeData d;
    d.featureIndex = feature;
    // Adds the terminating zero and counts two bytes per character: "low" takes 8.
    Append(d.values, note, (std::char_traits<char16_t>::length(note) + 1) * 2);
    Append(d.values, &depth, 8);
    Append(d.values, &item, 4);
    // The sub-item index is present only when the chosen item has a sub-menu; for another item the
    // reader would take these four bytes as the start of the next value.
    if (withSub) Append(d.values, &sub, 4);
    return d;
  }
  CFeatureFile m_file;
  CFeatureCodeData m_data;
};

TEST_F(BuildBuffer, BuildsTheItemsOfTheFeature) {
  CAttributeBuffer built;
  ASSERT_TRUE(BuildAttributeBuffer(Values(0, u"low", 0.25, 1, 1), m_data, built));
  CAttributeBuffer expected;
  expected.SetCode(CString(u"KERB"));
  expected.AddText(CString(u"Note"), CString(u"low"));
  // The record holds just 0.25; the name, the two decimals and the unit "m" come from the
  // feature's definition.
  expected.AddNumber(CString(u"Depth"), 0.25, 2, CString(u"m"));
  // Both indexes count from 0: item 1 is "Hard" and its sub-item 1 is "Concrete".
  expected.AddMenu(CString(u"Surface"), CString(u"Hard"), CString(u"Concrete"));
  ASSERT_EQ(built.GetUsedSize(), expected.GetUsedSize());
  EXPECT_EQ(0, std::memcmp(built.GetBytes(), expected.GetBytes(), built.GetUsedSize()));
}

TEST_F(BuildBuffer, OutOfRangeIndexesChooseTheFirstItem) {
  CAttributeBuffer built;
  // Item 7 does not exist: Grass, which has no sub-menu, so no sub-item index follows.
  ASSERT_TRUE(BuildAttributeBuffer(Values(0, u"", 1.0, 7, 0, false), m_data, built));
  CAttributeBuffer expected;
  expected.SetCode(CString(u"KERB"));
  expected.AddText(CString(u"Note"), CString(u""));
  expected.AddNumber(CString(u"Depth"), 1.0, 2, CString(u"m"));
  // An item without a sub-menu still writes a third text, an empty one, so a menu has the same
  // fields in either case.
  expected.AddMenu(CString(u"Surface"), CString(u"Grass"), CString(u""));
  ASSERT_EQ(built.GetUsedSize(), expected.GetUsedSize());
  EXPECT_EQ(0, std::memcmp(built.GetBytes(), expected.GetBytes(), built.GetUsedSize()));
  // A sub-item index out of range chooses the first sub-item.
  ASSERT_TRUE(BuildAttributeBuffer(Values(0, u"", 1.0, 1, -3), m_data, built));
  // TREE takes no values, so the bytes left over are not an error; only missing ones are.
  EXPECT_TRUE(BuildAttributeBuffer(Values(1, u"", 1.0, 1, -3), m_data, built));  // TREE has no attributes
}

TEST_F(BuildBuffer, UnknownFeatureOrShortValuesAreRefused) {
  CAttributeBuffer built;
  // The library has two codes, so index 5 names no feature.
  EXPECT_FALSE(BuildAttributeBuffer(Values(5, u"x", 1, 0, 0), m_data, built));
  EXPECT_FALSE(built.HasData());
  const CRecordAttributeData whole = Values(0, u"low", 0.25, 1, 1);
  // The whole is 24 bytes: 8 for "low" with its zero, 8 for the depth and 4 for each index. Even
  // the cut at 20, with the item index complete, is refused, because "Hard" has a sub-menu and
  // needs the second index.
  for (std::size_t cut = 0; cut < whole.values.size(); ++cut) {
    CRecordAttributeData shortened = whole;
    shortened.values.resize(cut);
    EXPECT_FALSE(BuildAttributeBuffer(shortened, m_data, built)) << cut;
    // The items built before the missing value are dropped as well, so a caller never sees half a
    // buffer.
    EXPECT_FALSE(built.HasData());
  }
}

}  // namespace
