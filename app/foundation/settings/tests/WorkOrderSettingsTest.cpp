#include "app/foundation/settings/WorkOrderSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/foundation/settings/SettingsStore.h"
#include "common/files/IniFile.h"
#include "common/values/NullValue.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using marvek::FaultInjectingFileOps;
using marvek::FileOps;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;

class FakeWorkOrderHooks : public marvek::settings::WorkOrderHooks {
 public:
  double siteHorz = kNullValue, siteVert = kNullValue, siteCoverage = kNullValue;
  long points = 0;
  bool alignmentLoads = false;
  int redraws = 0, refreshes = 0, alignmentLoadsTried = 0;
  double SiteHorzDistInterval() override { return siteHorz; }
  double SiteVertDistInterval() override { return siteVert; }
  double SiteCoverageSize() override { return siteCoverage; }
  long DocumentPointCount() override { return points; }
  bool LoadWorkingAlignment(CIniFile&) override {
    ++alignmentLoadsTried;
    return alignmentLoads;
  }
  void RedrawMap() override { ++redraws; }
  void RefreshCoverageMap() override { ++refreshes; }
};

class WorkOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    marvek::settings::SetWorkOrderHooks(&hooks);
    path = marvek::testing::MakeTempSubdir("wo") / "WorkOrder.ini";
  }
  void TearDown() override {
    CloseWorkOrderSettings();
    marvek::settings::SetWorkOrderHooks(nullptr);
  }
  bool Load(const std::string& text) {
    WriteFile(path, text);
    return LoadWorkOrderSettings(CString(path.string()));
  }
  bool LoadFresh() { return LoadWorkOrderSettings(CString(path.string())); }
  std::string File() const { return ReadFile(path); }
  FakeWorkOrderHooks hooks;
  fs::path path;
};

TEST_F(WorkOrder, FreshWorkOrderGolden) {
  ASSERT_TRUE(LoadFresh());
  // Only the state is written at load: a new work order without points is open and empty.
  EXPECT_EQ(File(), "[Tracking]\r\nClosedState=1\r\n");
  EXPECT_EQ(gWorkOrder.PointName.TopoPoint, CString(u"Topo1"));
  EXPECT_EQ(gWorkOrder.PointName.FeaturePoint, CString(u"Feature1"));
  EXPECT_TRUE(gWorkOrder.Stakeout.TangentPoints);
  EXPECT_EQ(gWorkOrder.Roadway.HALVALElevationType, 2);
  EXPECT_EQ(gWorkOrder.Roadway.StakeFeatureOffsetDefineProjectionSettingType, 1);
  EXPECT_TRUE(IsNullValue(gWorkOrder.Grade.HighTolerance));
  EXPECT_TRUE(IsNullValue(gWorkOrder.Roadway.DualPoint2X));
  EXPECT_EQ(gWorkOrder.Display.MapRotationMode, 1);
  // A missing slope record loads as slope 1 not in use, although the reset has it in use.
  EXPECT_FALSE(gWorkOrder.Roadway.HALVALDefinedSlope.use);
  EXPECT_EQ(gWorkOrder.Roadway.HALVALDefinedSlope.slope, 1.0);
  EXPECT_EQ(hooks.alignmentLoadsTried, 1);
  EXPECT_EQ(hooks.refreshes, 1);
}

TEST_F(WorkOrder, SiteIntervalsAndStateAreWrittenAtLoad) {
  hooks.siteHorz = 2.5;
  hooks.siteCoverage = 1.0;
  hooks.points = 3;
  ASSERT_TRUE(LoadFresh());
  EXPECT_EQ(gWorkOrder.GPS.HorzDistInterval, 2.5);
  EXPECT_TRUE(IsNullValue(gWorkOrder.GPS.VertDistInterval));
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 2);
  const std::string text = File();
  EXPECT_NE(text.find("HorzDistInterval=2.500000"), std::string::npos) << text;
  EXPECT_NE(text.find("CoverageSize=1.000000"), std::string::npos) << text;
  EXPECT_EQ(text.find("VertDistInterval"), std::string::npos) << text;
  EXPECT_NE(text.find("ClosedState=2"), std::string::npos) << text;
}

TEST_F(WorkOrder, LoadModifySaveRoundTrip) {
  ASSERT_TRUE(Load("[Tracking]\r\nClosedState=3\r\n[Roadway]\r\nHALVALDefinedSlopeUseSlope=1\r\n"
                   "HALVALDefinedSlopeSlope=0.25\r\n[PointName]\r\nTopoPoint=T7\r\n"));
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
  EXPECT_TRUE(gWorkOrder.Roadway.HALVALDefinedSlope.use);
  EXPECT_EQ(gWorkOrder.Roadway.HALVALDefinedSlope.slope, 0.25);
  EXPECT_TRUE(SetWorkOrderSetting(gWorkOrder.Stakeout.HorzOffset, 1.5));
  EXPECT_TRUE(SetWorkOrderSetting(gWorkOrder.PointName.FeaturePoint, CString(u"F9")));
  EXPECT_TRUE(SetDualProjectionPoint(2, 10.0, 20.0, u"P2"));
  EXPECT_TRUE(SetWorkOrderCoverageSize(4.0));
  EXPECT_EQ(hooks.redraws, 1);
  EXPECT_TRUE(ResetHalvalSettings());
  CloseWorkOrderSettings();

  ResetWorkOrderSettings();
  ASSERT_TRUE(LoadFresh());
  EXPECT_EQ(gWorkOrder.Stakeout.HorzOffset, 1.5);
  EXPECT_EQ(gWorkOrder.PointName.TopoPoint, CString(u"T7"));
  EXPECT_EQ(gWorkOrder.PointName.FeaturePoint, CString(u"F9"));
  EXPECT_EQ(gWorkOrder.Roadway.DualPoint2Y, 20.0);
  EXPECT_EQ(gWorkOrder.Roadway.DualPoint2Name, CString(u"P2"));
  EXPECT_EQ(gWorkOrder.GPS.CoverageSize, 4.0);
  EXPECT_EQ(gWorkOrder.Roadway.HALVALDefinedElevation, 0.0);
  EXPECT_TRUE(gWorkOrder.Roadway.HALVALDefinedSlope.use);
  EXPECT_EQ(gWorkOrder.Roadway.HALVALDefinedSlope.slope, 1.0);
  EXPECT_EQ(gWorkOrder.Tracking.ClosedState, 3);
}

TEST_F(WorkOrder, SameStateWritesNothing) {
  ASSERT_TRUE(Load("[Tracking]\r\nClosedState=2\r\n"));
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  EXPECT_FALSE(SetClosedState(2));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 0);
  EXPECT_TRUE(SetClosedState(3));
  EXPECT_EQ(ops.CallCount(FileOps::Call::kRename), 1);
}

TEST_F(WorkOrder, FileThatCannotBeOpenedResetsAndReports) {
  ASSERT_TRUE(Load("[PointName]\r\nTopoPoint=Old5\r\n[Grade]\r\nHighTolerance=0.05\r\n"));
  CStringArray layers;
  layers.Add(u"Old");
  SaveVisibleLayers(layers);
  CloseWorkOrderSettings();
  EXPECT_EQ(gWorkOrder.PointName.TopoPoint, CString(u"Old5"));

  const fs::path folder = path.parent_path() / "not-a-file.ini";
  fs::create_directories(folder);  // a folder in the file's place cannot be opened as the file
  EXPECT_FALSE(LoadWorkOrderSettings(CString(folder.string())));
  EXPECT_EQ(gWorkOrder.PointName.TopoPoint, CString(u"Topo1"));
  EXPECT_TRUE(IsNullValue(gWorkOrder.Grade.HighTolerance));
  EXPECT_EQ(gWorkOrder.visibleLayers.GetSize(), 0);
}

TEST_F(WorkOrder, LayerListsInLinesOfFive) {
  ASSERT_TRUE(LoadFresh());
  CStringArray names;
  for (int i = 1; i <= 11; ++i) {
    CString name;
    name.Format(u"L%d", i);
    names.Add(name);
  }
  ASSERT_TRUE(SaveVisibleLayers(names));
  const std::string text = File();
  EXPECT_NE(text.find("[VisibleLayers]\r\nLineCount=3\r\nLayerInformation1=L1,L2,L3,L4,L5\r\n"
                      "LayerInformation2=L6,L7,L8,L9,L10\r\nLayerInformation3=L11\r\n"),
            std::string::npos)
      << text;
  CloseWorkOrderSettings();
  ASSERT_TRUE(LoadFresh());
  ASSERT_EQ(gWorkOrder.visibleLayers.GetSize(), 11);
  EXPECT_EQ(gWorkOrder.visibleLayers[10], CString(u"L11"));

  ASSERT_TRUE(SaveVisibleLayers(CStringArray()));
  EXPECT_EQ(File().find("LayerInformation"), std::string::npos);
  EXPECT_EQ(File().find("LineCount"), std::string::npos);
}

TEST_F(WorkOrder, DeletingAKeyIsAtomic) {
  ASSERT_TRUE(Load("[VisibleLayers]\r\nLineCount=1\r\nLayerInformation1=A,B\r\n[Tracking]\r\nClosedState=2\r\n"));
  const std::string before = File();
  FaultInjectingFileOps ops;
  marvek::ScopedFileOps scope(ops);
  ops.FailNth(FileOps::Call::kRename, 1, EIO);
  EXPECT_FALSE(DeleteWorkOrderIniKey(u"LayerInformation1", u"VisibleLayers"));
  EXPECT_EQ(File(), before);  // the failed rewrite left the old file whole
}

TEST_F(WorkOrder, SideSlopeRecords) {
  ASSERT_TRUE(LoadFresh());
  bool left = false;
  SlopeSetting cut, fill;
  LoadRoadSlopes(left, cut, fill);
  EXPECT_TRUE(left);
  EXPECT_FALSE(cut.use);
  EXPECT_EQ(fill.slope, 1.0);
  ASSERT_TRUE(SaveLineSideSlopes(false, SlopeSetting{0.5, true}, SlopeSetting{2.0, false}));
  LoadLineSideSlopes(left, cut, fill);
  EXPECT_FALSE(left);
  EXPECT_TRUE(cut.use);
  EXPECT_EQ(cut.slope, 0.5);
  EXPECT_EQ(fill.slope, 2.0);
  EXPECT_NE(File().find("CutSlopeSlope=0.500000"), std::string::npos);
}

}  // namespace
