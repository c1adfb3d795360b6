#include <gtest/gtest.h>

#include <string>

#include "outside/csdb/Database.h"
#include "outside/csdb/Record.h"

namespace {

using namespace marvek::csdb;
using marvek::com::Bstr;
using marvek::com::ComPtr;
using marvek::com::Variant;

ComPtr<IDatabaseRecord> Make(std::u16string_view word, std::u16string_view name, std::u16string_view exportName = {}) {
  ComPtr<IDatabaseRecord> record;
  EXPECT_EQ(CreateRecord(*FindKindByWord(word), nullptr, IDatabaseRecord::iid, record.PutVoid()), S_OK);
  record->put_Name(Bstr(name).Get());
  record->put_ExportName(Bstr(exportName.empty() ? name : exportName).Get());
  return record;
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateDatabase(nullptr, IRecordsAccess::iid, m_access.PutVoid()), S_OK);
    ASSERT_EQ(m_access.As(m_database), S_OK);
  }
  LONG Count(HRESULT (IWorkAreaDatabase::*collection)(IRecordCollection**)) {
    ComPtr<IRecordCollection> items;
    EXPECT_EQ((m_database.Get()->*collection)(items.Put()), S_OK);
    LONG count = -1;
    items->get_Count(&count);
    return count;
  }
  ComPtr<IRecordsAccess> m_access;
  ComPtr<IWorkAreaDatabase> m_database;
};

TEST_F(DatabaseTest, AddStoresOnceAndReportsClashesByFamily) {
  auto bessel = Make(u"EllipsoidRecord", u"Bessel 1841");
  EXPECT_EQ(m_access->Add(bessel.Get()), S_OK);
  EXPECT_EQ(m_access->Add(bessel.Get()), S_FALSE);  // the same object
  ComPtr<IDatabaseRecord> copy;
  ASSERT_EQ(bessel->Copy(copy.Put()), S_OK);
  EXPECT_EQ(m_access->Add(copy.Get()), S_FALSE);  // an equal record is not added twice
  copy->put_Description(Bstr(u"other").Get());
  EXPECT_EQ(m_access->Add(copy.Get()), kEllipsoidClash);

  struct Case {
    const char16_t* word;
    HRESULT clash;
  } cases[] = {{u"MolodenskyDatumRecord", kDatumClash},
               {u"GridGeoidRecord", kGeoidClash},
               {u"ZoneBasedSiteRecord", kSiteClash}};
  for (const Case& c : cases) {
    auto first = Make(c.word, u"Same");
    auto second = Make(c.word, u"Same");
    RecordOf(second.Get())->Values()[u"Scale"] = Variant(2.0);
    EXPECT_EQ(m_access->Add(first.Get()), S_OK);
    EXPECT_EQ(m_access->Add(second.Get()), c.clash);
  }
  // Two methods of one datum have keys of their own.
  EXPECT_EQ(m_access->Add(Make(u"SevenParameterDatumRecord", u"Same").Get()), S_OK);
  EXPECT_EQ(Count(&IWorkAreaDatabase::get_Datums), 2);
  EXPECT_EQ(Count(&IWorkAreaDatabase::get_Ellipsoids), 1);
}

TEST_F(DatabaseTest, AZoneNameMayStandInTwoGroups) {
  auto utm = Make(u"ZoneGroupRecord", u"UTM");
  auto site = Make(u"ZoneGroupRecord", u"Site");
  auto a = Make(u"TransverseMercatorZoneRecord", u"Zone 32");
  auto b = Make(u"TransverseMercatorZoneRecord", u"Zone 32");
  EXPECT_EQ(m_access->Add(a.Get()), E_INVALIDARG);  // a zone without group has no key
  RecordOf(a.Get())->SetZoneGroup(utm.Get());
  RecordOf(b.Get())->SetZoneGroup(site.Get());
  for (auto* r : {utm.Get(), site.Get(), a.Get(), b.Get()}) EXPECT_EQ(m_access->Add(r), S_OK);
  auto again = Make(u"TransverseMercatorZoneRecord", u"Zone 32");
  RecordOf(again.Get())->SetZoneGroup(utm.Get());
  RecordOf(again.Get())->Values()[u"Scale Factor"] = Variant(0.9996);
  EXPECT_EQ(m_access->Add(again.Get()), kZoneClash);
  EXPECT_EQ(Count(&IWorkAreaDatabase::get_ZoneGroups), 2);
}

TEST_F(DatabaseTest, CollectionsAnswerByIndexAndName) {
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) m_access->Add(Make(u"ZoneBasedSiteRecord", name).Get());
  ComPtr<IRecordCollection> sites;
  ASSERT_EQ(m_database->get_Sites(sites.Put()), S_OK);
  auto nameOf = [&](VARIANT key) {
    ComPtr<IUnknown> item;
    if (sites->Item(key, item.Put()) != S_OK) return std::u16string(u"(none)");
    return RecordOf(item.Get())->Name();
  };
  struct Case {
    Variant key;
    std::u16string name;
  } cases[] = {
      {Variant(LONG{1}), u"Alpha"},  {Variant(LONG{3}), u"Gamma"},         {Variant(LONG{0}), u"(none)"},
      {Variant(LONG{4}), u"(none)"}, {Variant(std::u16string_view(u"Beta")), u"Beta"},
      {Variant(std::u16string_view(u"beta")), u"(none)"},  // names are exact
  };
  for (const Case& c : cases) EXPECT_EQ(nameOf(c.key), c.name);
  // Removing one; the collections taken afterwards no longer hold it.
  ComPtr<IUnknown> beta;
  ASSERT_EQ(sites->Item(Variant(std::u16string_view(u"Beta")), beta.Put()), S_OK);
  ComPtr<IRecordRemover> remover;
  ASSERT_EQ(m_access.As(remover), S_OK);
  EXPECT_EQ(remover->Remove(beta.Get()), S_OK);
  EXPECT_EQ(remover->Remove(beta.Get()), E_INVALIDARG);
  EXPECT_EQ(Count(&IWorkAreaDatabase::get_Sites), 2);
  // The upgrade level through the system-edit interface.
  ComPtr<ISystemEdit> edit;
  ASSERT_EQ(m_access.As(edit), S_OK);
  EXPECT_EQ(edit->put_UpgradeLevel(7), S_OK);
  SHORT level = 0;
  m_database->get_UpgradeLevel(&level);
  EXPECT_EQ(level, 7);
}

TEST_F(DatabaseTest, AHandedOverRecordIsRenamedOnAClashAndReusedWhenEqual) {
  const std::u16string longName = u"Calibrated site of the north bank";  // 33 characters
  auto stored = Make(u"ZoneBasedSiteRecord", u"Site");
  ASSERT_EQ(m_access->Add(stored.Get()), S_OK);
  ComPtr<IDatabaseRecord> equal;
  ASSERT_EQ(stored->Copy(equal.Put()), S_OK);
  ComPtr<IDatabaseRecord> handedBack;
  ASSERT_EQ(m_access->StoreSideRecord(equal.Get(), handedBack.Put()), S_OK);
  EXPECT_EQ(handedBack.Get(), stored.Get());  // the stored twin
  struct Case {
    std::u16string name;
    std::u16string renamed;
  } cases[] = {
      {u"Site", u"Site (1)"},
      {u"Site", u"Site (2)"},
      {longName, longName},  // no clash: kept whole
      {longName, longName.substr(0, 28) + u" (1)"},
  };
  double north = 1000.0;
  for (const Case& c : cases) {
    auto record = Make(u"ZoneBasedSiteRecord", c.name);
    RecordOf(record.Get())->Values()[u"Origin North"] = Variant(north++);  // each differs from the others
    ASSERT_EQ(m_access->StoreSideRecord(record.Get(), handedBack.Put()), S_OK);
    EXPECT_EQ(RecordOf(handedBack.Get())->Name(), c.renamed);
    EXPECT_EQ(RecordOf(handedBack.Get())->ExportName(), c.renamed);
  }
  EXPECT_EQ(Count(&IWorkAreaDatabase::get_Sites), 5);
}

TEST(RecordTest, CommonFieldsAndCopies) {
  auto zone = Make(u"DenmarkZoneRecord", u"System 34");
  LONG type = 0;
  zone->get_Type(&type);
  EXPECT_EQ(type, 0x810);
  zone->put_Description(Bstr(u"SUG_12").Get());
  zone->put_Hidden(VARIANT_TRUE);
  ComPtr<ISystemEdit> edit;
  ASSERT_EQ(zone.As(edit), S_OK);
  edit->put_System(VARIANT_TRUE);
  edit->put_SystemNumber(0x1234);
  ComPtr<IDatabaseRecord> copy;
  ASSERT_EQ(zone->Copy(copy.Put()), S_OK);
  EXPECT_NE(copy.Get(), zone.Get());
  Bstr text;
  copy->get_Description(text.Put());
  EXPECT_EQ(text.View(), u"SUG_12");
  VARIANT_BOOL flag = 0;
  copy->get_Hidden(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  copy->get_System(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  SHORT number = 0;
  copy->get_SystemNumber(&number);
  EXPECT_EQ(number, 0x1234);
  EXPECT_EQ(copy->Unused8(), E_NOTIMPL);
}

}  // namespace
