// Contexts of the design-model engine: which one is current, their limits, units and link settings.

#include <gtest/gtest.h>

#include <cstring>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Contexts = EngineTest;
using ContextLimits = EngineTest;
using ContextSettings = EngineTest;

TEST_F(Contexts, ANewContextIsCurrentAndTheOldOneComesBackBySwitching) {
  MakeLayer("ROAD");
  int second = -1;
  ASSERT_EQ(GM_ContextCreate(&second), 0);
  EXPECT_NE(second, m_context);
  int layer = -1;
  EXPECT_EQ(GM_GetLayerIndex("ROAD", &layer), GM_E_NOT_FOUND) << "the new context starts empty";
  MakeLayer("SURFACE");

  ASSERT_EQ(GM_SetTransactionContext(m_context, nullptr), 0);
  EXPECT_EQ(GM_GetLayerIndex("ROAD", &layer), 0);
  EXPECT_EQ(GM_GetLayerIndex("SURFACE", &layer), GM_E_NOT_FOUND);

  // Destroying a context that is not current leaves the current one alone.
  ASSERT_EQ(GM_ContextDestroy(second), 0);
  EXPECT_EQ(GM_GetLayerIndex("ROAD", &layer), 0);
  EXPECT_EQ(GM_SetTransactionContext(second, nullptr), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_ContextDestroy(second), GM_E_NOT_FOUND);
}

TEST_F(Contexts, DestroyingTheCurrentContextLeavesNoneUntilAnotherIsNamed) {
  int surface = -1;
  ASSERT_EQ(GM_ContextCreate(&surface), 0);
  ASSERT_EQ(GM_ContextDestroy(surface), 0);

  int points = 0, others = 0, third = 0, layer = -1;
  EXPECT_EQ(GM_GetMaxObjects(&points, &others, &third), GM_E_NO_CONTEXT);
  EXPECT_EQ(GM_NewLayer(1, 1, 0, 1, 0, 1, 0, "A", &layer), GM_E_NO_CONTEXT);
  EXPECT_EQ(layer, -1) << "out-values are written only on success";

  ASSERT_EQ(GM_SetTransactionContext(m_context, nullptr), 0);
  EXPECT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
}

TEST_F(ContextLimits, PointsAndOtherRecordsCountApartAndLayersNotAtAll) {
  int points = 0, others = 0, third = 0;
  ASSERT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
  EXPECT_EQ(points, 10000);
  EXPECT_EQ(others, 10000);
  ASSERT_EQ(GM_SetMaxObjects(0, 3, 2, 0), 0);

  int a = MakePoint(0, 0, 0, 1), b = MakePoint(0, 1, 0, 1), c = MakePoint(0, 1, 1, 1);
  int record = 0;
  EXPECT_EQ(GM_NewPtRec(2, 2, 2, 0, 0, 0, &record, nullptr), GM_E_LIMIT);
  for (const char* name : {"L1", "L2", "L3", "L4"}) MakeLayer(name);

  const int line[] = {a, b, c};
  const double pairs[] = {0, 0, 5, 5};
  int set = 0, polyline = 0;
  ASSERT_EQ(GM_NewSetRec(0, 0, 3, line, &set), 0);
  ASSERT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &polyline), 0);
  EXPECT_EQ(GM_NewSetRec(0, 0, 2, line, &record), GM_E_LIMIT);
  EXPECT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &record), GM_E_LIMIT);

  // A deleted record makes room again; a limit below what the context holds is refused.
  EXPECT_EQ(GM_SetMaxObjects(0, 2, 2, 0), GM_E_LIMIT);
  ASSERT_EQ(GM_DeleteRecs(1, &c), 0);
  EXPECT_EQ(GM_NewPtRec(2, 2, 2, 0, 0, 0, &record, nullptr), 0);
  ASSERT_EQ(GM_DeleteRecs(1, &polyline), 0);
  EXPECT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &record), 0);
}

TEST_F(ContextLimits, CountsOutsideTheirRangeAreRefused) {
  struct Case {
    int reserved, points, others, third, expected;
  } cases[] = {
      {0, GM_OBJECT_CEILING, GM_OBJECT_CEILING, GM_OBJECT_CEILING, 0},
      {0, GM_OBJECT_CEILING + 1, 10, 10, GM_E_ARGUMENT},
      {0, 10, GM_OBJECT_CEILING + 1, 10, GM_E_ARGUMENT},
      {0, 10, 10, GM_OBJECT_CEILING + 1, GM_E_ARGUMENT},
      {0, 0, 10, 10, GM_E_ARGUMENT},
      {0, 10, -1, 10, GM_E_ARGUMENT},
      {1, 10, 10, 10, GM_E_ARGUMENT},
      {0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(GM_SetMaxObjects(0, 500, 500, 500), 0);
    EXPECT_EQ(GM_SetMaxObjects(c.reserved, c.points, c.others, c.third), c.expected) << c.points << " " << c.others;
    int points = 0, others = 0, third = 0;
    GM_GetMaxObjects(&points, &others, &third);
    EXPECT_EQ(points, c.expected == 0 ? c.points : 500);
    EXPECT_EQ(third, c.expected == 0 ? c.third : 500);
  }
}

TEST_F(ContextSettings, MetricUnitsAndLinkSettingsAsAComputationContextSetsThem) {
  int units = -1, second = 7, third = 8;
  ASSERT_EQ(GM_GetProjectUnits(&units, &second, &third), 0);
  EXPECT_EQ(units, 1);
  ASSERT_EQ(GM_SetProjectUnits(1, &second, &third), 0);
  EXPECT_EQ(GM_SetProjectUnits(2, nullptr, nullptr), GM_E_ARGUMENT);

  double d[3];
  int i[11];
  char t[4][256];
  ASSERT_EQ(GM_GetLinkSettings(&d[0], &d[1], &d[2], &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7], &i[8],
                               &i[9], &i[10], t[0], t[1], t[2], t[3]),
            0);
  std::strcpy(t[2], "kept");
  ASSERT_EQ(GM_SetLinkSettings(d[0], d[1], 0.3, 1, i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], t[0],
                               t[1], t[2], t[3]),
            0);
  double d3 = 0;
  int i1 = 0;
  char text[256] = "";
  ASSERT_EQ(GM_GetLinkSettings(nullptr, nullptr, &d3, &i1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, text, nullptr),
            0);
  EXPECT_EQ(d3, 0.3);
  EXPECT_EQ(i1, 1);
  EXPECT_STREQ(text, "kept");

  char unterminated[256];
  std::memset(unterminated, 'x', sizeof unterminated);
  EXPECT_EQ(GM_SetLinkSettings(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, unterminated, nullptr, nullptr, nullptr),
            GM_E_ARGUMENT);
}

TEST_F(ContextSettings, MetricCoordinatesFollowTheUnitsAndFactor) {
  const int record = MakePoint(0, 1000, 2000, 10);
  const int noElevation = MakePoint(0, 1, 1, GM_NULL);
  struct Case {
    int units;
    double factor, expectedScale;
  } cases[] = {{1, 0.3048, 1.0}, {0, 0.3048, 0.3048}, {0, 0.30480060960121924, 0.30480060960121924}};
  for (const Case& c : cases) {
    ASSERT_EQ(GM_SetProjectUnits(c.units, nullptr, nullptr), 0);
    ASSERT_EQ(GM_SetConversionFactors(0, c.factor, 1.0, 1.0), 0);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(GM_GetPtXyzMetric(record, &x, &y, &z), 0);
    EXPECT_DOUBLE_EQ(x, 1000 * c.expectedScale);
    EXPECT_DOUBLE_EQ(y, 2000 * c.expectedScale);
    EXPECT_DOUBLE_EQ(z, 10 * c.expectedScale);
    ASSERT_EQ(GM_GetPtXyz(record, &x, &y, &z), 0);
    EXPECT_EQ(x, 1000) << "project units are what was given";
    ASSERT_EQ(GM_GetPtXyzMetric(noElevation, &x, &y, &z), 0);
    EXPECT_EQ(z, GM_NULL);
  }
  int units = -1;
  EXPECT_EQ(GM_GetUnits(&units), 0);
  EXPECT_EQ(units, 1);
  for (double bad : {0.0, -0.3048, GM_NULL * 1e300})
    EXPECT_EQ(GM_SetConversionFactors(0, bad, 1.0, 1.0), GM_E_ARGUMENT) << bad;
  EXPECT_EQ(GM_SetConversionFactors(1, 0.3048, 1.0, 1.0), GM_E_ARGUMENT);
}

}  // namespace
}  // namespace marvek::designengine::testing
