// The measured point as extension modules see it: the record's bytes at their offsets, the name
// and code cut to 15 characters and the terminator, the method and line codes.

#include "app/fieldwork/MeasuredPoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/foundation/values/MeasuredPosition.h"
#include "app/shell/extensions/ExtensionApi.h"
#include "app/shell/extensions/ExtensionModules.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::fieldwork::testing {
namespace {

// Reads a value straight from the record's bytes, so an assertion pins the layout and not merely a
// member's name. Copying with memcpy keeps the read independent of alignment. The caller must pass
// a trivially copyable T and keep offset + sizeof(T) within the record, because nothing here
// checks the range.
template <class T>
T At(const MRV_STOREPOINTDATA& data, std::size_t offset) {
  T value{};
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(&data) + offset, sizeof value);
  return value;
}

TEST(MeasuredPoint, TheRecordsBytesAtTheirOffsets) {
  MEASURED_POINT point;
  point.x = 1000.5;
  point.y = 2000.25;
  point.z = 101.125;
  point.latitude = 0.8;
  // One character more than the field can carry. Index 14, at byte 56 + 28 = 84, is still 'O';
  // index 15, at byte 86, must be the terminator and not 'P', since the code's field begins right
  // after it at 88.
  point.name = u"ABCDEFGHIJKLMNOP";  // 16 characters
  point.code = u"KERB";
  point.horizontalPrecision = 0.012;
  point.station = 40.0;
  point.offset = -2.5;
  point.designElevation = 101.0;
  point.cutFill = 0.125;
  point.referenceElevation = 100.7;
  point.referenceCutFill = 0.425;
  // Each argument has its own place in the record: method 6 comes out as 5 at 136, line mode 3
  // unchanged at 140, true as 1 at 144, and 77 at 184.
  const MRV_STOREPOINTDATA data = BuildStorePointData(point, 6, 3, true, 77);
  EXPECT_EQ(At<std::uint32_t>(data, 0), 232u);
  EXPECT_EQ(At<double>(data, 8), 1000.5);
  EXPECT_EQ(At<double>(data, 16), 2000.25);
  EXPECT_EQ(At<double>(data, 24), 101.125);
  EXPECT_EQ(At<double>(data, 32), 0.8);
  EXPECT_EQ(At<char16_t>(data, 56), u'A');
  EXPECT_EQ(At<char16_t>(data, 56 + 2 * 14), u'O');
  EXPECT_EQ(At<char16_t>(data, 56 + 2 * 15), u'\0') << "15 characters and the terminator";
  EXPECT_EQ(At<char16_t>(data, 88), u'K');
  EXPECT_EQ(At<double>(data, 120), 0.012);
  EXPECT_EQ(At<std::int32_t>(data, 136), 5) << "methods 6 and 7 give 5";
  EXPECT_EQ(At<std::int32_t>(data, 140), 3) << "the line mode";
  EXPECT_EQ(At<std::int32_t>(data, 144), 1);
  EXPECT_EQ(At<double>(data, 152), 40.0);
  EXPECT_EQ(At<double>(data, 160), -2.5);
  EXPECT_EQ(At<std::uint32_t>(data, 184), 77u);
  EXPECT_EQ(At<double>(data, 192), 101.0);
  EXPECT_EQ(At<double>(data, 200), 0.125);
  EXPECT_EQ(At<double>(data, 208), 100.7);
  EXPECT_EQ(At<double>(data, 216), 0.425);
  // The point above was given a latitude but no longitude, and an unset value has to reach the
  // module as the null value, not as zero.
  EXPECT_TRUE(IsNullValue(At<double>(data, 40))) << "no longitude";
}

TEST(MeasuredPoint, MethodCodesAndLineCodes) {
  // The index is the method and the entry its expected code. Methods 0 and 3 both give 0, and 6
  // and 7 share 5, so 8 gives 6 and 9 gives 7.
  const int codes[] = {0, 1, 2, 0, 3, 4, 5, 5, 6, 7};
  for (int method = 0; method <= 9; ++method)
    EXPECT_EQ(BuildStorePointData(MEASURED_POINT{}, method, 0, false, 0).methodCode, codes[method]) << method;
  EXPECT_EQ(BuildStorePointData(MEASURED_POINT{}, 0, 0, false, 0).measureKind, 0);
  EXPECT_EQ(BuildStorePointData(MEASURED_POINT{}, 0, 5, false, 0).measureKind, 0) << "not a line mode";
}

TEST(MeasuredPoint, WithoutModulesThePointIsConfirmedUnmoved) {
  MEASURED_POSITION acquisition;
  InitMeasuredPosition(acquisition);
  MEASURED_POINT point;
  point.x = 1;
  point.y = 2;
  point.z = 3;
  // The point only refers to the acquisition, so the local must outlive the calls that use the
  // point.
  point.acquisition = &acquisition;
  EXPECT_TRUE(ConfirmMeasuredPoint(point, 1, 1, false));
  EXPECT_EQ(point.x, 1.0);
  EXPECT_EQ(point.z, 3.0);
  EXPECT_TRUE(OnRecordingStarting(1, 1, false));
  OnRecordingEnded(1, 1, false);
}

// The sample extension module of the build as the real peer: it refuses a point coded
// "NOSTORE" and takes the others.
class SampleModuleTest : public marvek::testing::DialogTest {
 protected:
  // The folder is a member with its own initializer, so it already exists when this body opens the
  // log in it.
  SampleModuleTest() {
    InitializeExtensionApi();
    ExtensionModuleList().OpenLog(CString(folder.string() + "/"));
  }
  // Modules are destroyed first, while the interface is still set, and only then is it cleared.
  ~SampleModuleTest() override {
    DestroyExtensionModules();
    InitializeAPI_Internal(nullptr);
  }
  const std::filesystem::path folder =
      marvek::testing::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(SampleModuleTest, AModuleMayRefuseThePoint) {
  const std::filesystem::path sample = ProgramFolder() / "examples" / "MRVE_Sample.so";
  ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
  // Copying the sample into the test's own folder leaves the loader exactly one module to find,
  // which the size check below relies on.
  std::filesystem::copy_file(sample, folder / "MRVE_Sample.so");
  ExtensionModuleList().LoadModules(CString(folder.string() + "/"));
  ASSERT_EQ(ExtensionModuleList().Modules().size(), 1u);
  MEASURED_POSITION acquisition;
  InitMeasuredPosition(acquisition);
  MEASURED_POINT point;
  point.x = 10;
  point.y = 20;
  point.z = 30;
  point.name = u"P1";
  point.code = u"NOSTORE";
  point.acquisition = &acquisition;
  EXPECT_FALSE(ConfirmMeasuredPoint(point, 0, 0, false)) << "refused: nothing is stored";
  // Only the code changes, so the different answer comes from the module's reading of it and an
  // earlier refusal does not stick to the point.
  point.code = u"EDGE";
  EXPECT_TRUE(ConfirmMeasuredPoint(point, 0, 0, false));
  EXPECT_EQ(point.x, 10.0);
}

}  // namespace
}  // namespace marvek::fieldwork::testing
