/*
 * Checks the feature-code model: start values, menu selection, deep copies and the archive form.
 * Feature() builds a sample with a number attribute and a menu attribute, and the ExpectSame
 * helpers compare it with what comes back from a copy or an archive. One Serialize method works in
 * both directions: a CByteArchive made without bytes stores, one made from bytes loads. The later
 * cases feed the loader wrong directions, short data, a huge count and deep nesting, and check the
 * exception that stops it.
 */
#include <gtest/gtest.h>

#include "app/sitedata/features/Archive.h"
#include "app/sitedata/features/FeatureCode.h"
#include "platform/core/Exceptions.h"

namespace {

// The two items differ on purpose: "Grass" has no sub-menu and "Hard" has one, so both forms pass
// through copying and storing. One value is set in each appearance block to show that both are
// carried along.
std::unique_ptr<CAttribute> MenuAttribute() {
  auto a = std::make_unique<CAttribute>();
  a->m_type = kAttributeMenu;
  a->m_name = u"Surface";
  for (const char16_t* text : {u"Grass", u"Hard"}) {
    auto item = std::make_unique<CAttributeMenuItem>();
    item->m_text = text;
    a->m_menu.AddItem(std::move(item));
  }
  auto sub = std::make_unique<CAttributeMenuItem>();
  sub->m_text = u"Asphalt";
  // The menu took ownership of the items in the loop above, so the second one is reached through
  // the menu, by its zero-based index.
  a->m_menu.GetItem(1)->m_subMenu.AddItem(std::move(sub));
  // Has to follow the AddItem calls: an index above the item count is ignored, and the selection
  // would stay as it was.
  a->m_menu.SetSelected(1);
  a->m_appearance.m_position.m_first = CAttributeRect{1, 2, 3, 4};
  a->m_secondAppearance.m_secondStyle.m_style = 0x50010000;
  return a;
}

CFeatureCode Feature() {
  CFeatureCode f;
  f.m_code = u"KERB";
  f.m_description = u"Kerb st\u00f6ne";
  f.m_kind = 2;
  f.m_number = 17;
  f.m_colour = 0x0000FF;
  auto number = std::make_unique<CAttribute>();
  number->m_type = kAttributeNumber;
  number->m_name = u"Depth";
  number->m_decimals = 2;
  number->m_unit = 0;
  number->m_default = number->m_current = number->m_last = 0.5;
  number->m_firstText = u"first";
  number->m_secondText = CString(u'x', 300);  // a long text takes the 16-bit length
  f.AddAttribute(std::move(number));
  f.AddAttribute(MenuAttribute());
  return f;
}

// Returns void because ASSERT_EQ leaves the function with a plain return. The size check has to
// come before the loop, which would otherwise ask the shorter menu for items it does not hold.
// Sub-menus are compared by their item count.
void ExpectSameAttribute(const CAttribute& a, const CAttribute& b) {
  EXPECT_EQ(a.m_type, b.m_type);
  EXPECT_EQ(a.m_name, b.m_name);
  EXPECT_EQ(a.m_lower, b.m_lower);
  EXPECT_EQ(a.m_upper, b.m_upper);
  EXPECT_EQ(a.m_default, b.m_default);
  EXPECT_EQ(a.m_current, b.m_current);
  EXPECT_EQ(a.m_decimals, b.m_decimals);
  EXPECT_EQ(a.m_unit, b.m_unit);
  EXPECT_EQ(a.m_last, b.m_last);
  EXPECT_EQ(a.m_maxLength, b.m_maxLength);
  EXPECT_EQ(a.m_firstText, b.m_firstText);
  EXPECT_EQ(a.m_secondText, b.m_secondText);
  EXPECT_EQ(a.m_menu.GetSelected(), b.m_menu.GetSelected());
  ASSERT_EQ(a.m_menu.GetSize(), b.m_menu.GetSize());
  for (int i = 0; i < a.m_menu.GetSize(); ++i) {
    EXPECT_EQ(a.m_menu.GetItem(i)->m_text, b.m_menu.GetItem(i)->m_text);
    EXPECT_EQ(a.m_menu.GetItem(i)->m_subMenu.GetSize(), b.m_menu.GetItem(i)->m_subMenu.GetSize());
  }
  EXPECT_EQ(a.m_appearance.m_position.m_first, b.m_appearance.m_position.m_first);
  EXPECT_EQ(a.m_secondAppearance.m_secondStyle.m_style, b.m_secondAppearance.m_secondStyle.m_style);
}

void ExpectSameFeature(const CFeatureCode& a, const CFeatureCode& b) {
  EXPECT_EQ(a.m_code, b.m_code);
  EXPECT_EQ(a.m_description, b.m_description);
  EXPECT_EQ(a.m_kind, b.m_kind);
  EXPECT_EQ(a.m_number, b.m_number);
  EXPECT_EQ(a.m_colour, b.m_colour);
  // Stops here when the counts differ, since the loop takes attributes from both features by the
  // same index.
  ASSERT_EQ(a.GetAttributeCount(), b.GetAttributeCount());
  for (int i = 0; i < a.GetAttributeCount(); ++i) ExpectSameAttribute(*a.GetAttribute(i), *b.GetAttribute(i));
}

TEST(FeatureCode, StartValues) {
  CAttribute a;
  EXPECT_EQ(a.m_type, kAttributeText);
  EXPECT_EQ(a.m_upper, 100.0);
  EXPECT_EQ(a.m_unit, -1);
  EXPECT_EQ(a.m_maxLength, 40);
  CFeatureCode f;
  EXPECT_EQ(f.m_kind, 1);
  EXPECT_EQ(f.m_colour, 0xC0C0C0u);
}

TEST(FeatureCode, MenuSelectionStaysWithinItsItems) {
  CAttributeMenu menu;
  menu.AddItem(std::make_unique<CAttributeMenuItem>());
  menu.AddItem(std::make_unique<CAttributeMenuItem>());
  EXPECT_EQ(menu.GetItemCount(), 2);
  menu.SetSelected(1);
  menu.SetSelected(-1);
  EXPECT_EQ(menu.GetSelected(), 1);
  // Two items allow 0 to 2, so a caller has to be ready for a selection that names no item. -1 and
  // 3 are ignored and keep the previous value.
  menu.SetSelected(2);  // the count itself is accepted
  EXPECT_EQ(menu.GetSelected(), 2);
  menu.SetSelected(3);
  EXPECT_EQ(menu.GetSelected(), 2);
}

TEST(FeatureCode, EmptyFeatureArchiveBytes) {
  CFeatureCode f;
  f.m_code = u"A";
  CByteArchive out;
  f.Serialize(out);
  // Numbers are stored low byte first, and number and colour come before the code. A text is FF FE
  // FF, its length in characters and then its UTF-16 units without a terminating zero. This fixes
  // the stored order: moving a field in Serialize would make existing archives unreadable.
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00,                          // number
      0xC0, 0xC0, 0xC0, 0x00,                          // colour
      0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00,              // code "A"
      0xFF, 0xFE, 0xFF, 0x00,                          // description ""
      0x01, 0x00, 0x00, 0x00,                          // kind
      0x00, 0x00, 0x00, 0x00,                          // no attributes
  };
  EXPECT_EQ(out.GetBytes(), expected);
}

TEST(FeatureCode, ArchiveRoundTrip) {
  CFeatureCode f = Feature();
  CByteArchive out;
  f.Serialize(out);
  CByteArchive in(out.GetBytes());
  CFeatureCode back;
  back.AddAttribute(std::make_unique<CAttribute>());  // replaced on reading
  back.Serialize(in);
  // The reader has to use up exactly the bytes the writer made; a field handled in one direction
  // only would leave a rest or run short.
  EXPECT_TRUE(in.AtEnd());
  ExpectSameFeature(f, back);
}

TEST(FeatureCode, DeepCopies) {
  CFeatureCode f = Feature();
  CFeatureCode copy;
  ASSERT_TRUE(copy.CopyFrom(&f));
  ExpectSameFeature(f, copy);
  // Changed after the copy and two levels down, so a menu item shared between the two features
  // would show the new text in `copy`.
  f.GetAttribute(1)->m_menu.GetItem(0)->m_text = u"Changed";
  EXPECT_EQ(copy.GetAttribute(1)->m_menu.GetItem(0)->m_text, CString(u"Grass"));
  EXPECT_FALSE(copy.CopyFrom(nullptr));
  CAttribute a;
  EXPECT_FALSE(a.CopyFrom(nullptr));
  CAttributeMenu m;
  EXPECT_FALSE(m.CopyFrom(nullptr));
}

TEST(FeatureCode, StringFormsAndSingleByteTexts) {
  // The lengths lie on both sides of the limits of a one-byte and a 16-bit length, where the
  // stored form has to change.
  for (int length : {0, 1, 254, 255, 300, 65534, 65535, 70000}) {
    CByteArchive out;
    const CString text(u'\u00e9', length);
    out.WriteString(text);
    CByteArchive in(out.GetBytes());
    EXPECT_EQ(in.ReadString(), text) << length;
    EXPECT_TRUE(in.AtEnd()) << length;
  }
  // Single-byte texts (Windows-1252): a one-byte length, or FF and a 16-bit length.
  std::vector<uint8_t> bytes = {0x03, 'C', 'a', 0xE9, 0xFF, 0x02, 0x00, 'o', 'k'};
  CByteArchive in(bytes);
  // Without the FF FE FF mark the text is single-byte: length 3, then "Ca" and E9, which is
  // U+00E9.
  EXPECT_EQ(in.ReadString(), CString(u"Ca\u00e9"));
  // FF announces a 16-bit length, here 02 00 for two characters.
  EXPECT_EQ(in.ReadString(), CString(u"ok"));
}

TEST(FeatureCode, ArchiveErrors) {
  CByteArchive storing;
  try {
    storing.ReadInt32();
    // Reached only when the call above did not throw.
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
  }
  CByteArchive loading(std::vector<uint8_t>{1, 2});
  try {
    loading.WriteInt32(1);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
  CAttributePosition position;
  // A whole position takes 4 + 16 + 16 = 36 bytes; these 28 end in the middle of the second
  // rectangle.
  CByteArchive shortRect(std::vector<uint8_t>(4 + 16 + 8, 0));  // the second rectangle is cut short
  try {
    position.Serialize(shortRect);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}

TEST(FeatureCode, TruncatedAndCorruptArchivesThrow) {
  CByteArchive out;
  Feature().Serialize(out);
  const std::vector<uint8_t> whole = out.GetBytes();
  // `cut` stays below the full size, so each prefix lacks at least one byte and has to end in an
  // exception.
  for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
    CByteArchive in(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    CFeatureCode f;
    EXPECT_THROW(f.Serialize(in), CArchiveException) << cut;
  }
  // A huge element count is an early end, not an allocation.
  CFeatureCode empty;
  empty.m_code = u"A";
  CByteArchive e;
  empty.Serialize(e);
  std::vector<uint8_t> huge = e.GetBytes();
  // The last four bytes are the attribute count. Setting its lowest byte to FF and its highest to
  // 7F makes 0x7F0000FF, a positive count of over two thousand million with no bytes behind it.
  huge[huge.size() - 4] = 0xFF;
  huge[huge.size() - 1] = 0x7F;
  CByteArchive in(huge);
  CFeatureCode f;
  EXPECT_THROW(f.Serialize(in), CArchiveException);
}

TEST(FeatureCode, MenusNestOnlySoDeep) {
  // Menus of one item, each item with a sub-menu, 100 levels down.
  std::vector<uint8_t> bytes;
  for (int level = 0; level < 100; ++level) {
    const std::vector<uint8_t> menu = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 0};
    bytes.insert(bytes.end(), menu.begin(), menu.end());
  }
  // Twelve zero bytes are an empty menu that closes the innermost level. The data is therefore
  // complete, and the exception comes from the depth limit, not from an early end.
  bytes.insert(bytes.end(), 12, 0);
  CByteArchive in(bytes);
  CAttributeMenu menu;
  try {
    menu.Serialize(in);
    FAIL();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
}

}  // namespace
