#pragma once
// The road unit code: in which length unit the open road project's engine numbers are (1 metres,
// 7 international feet, 16 US survey feet, 0 the document's distance unit). Program-wide, 1 until
// a road project sets it when it opens. The engine's null and the program's null map onto each
// other before any factor applies.

inline constexpr int kRoadUnitMetres = 1, kRoadUnitFeet = 7, kRoadUnitSurveyFeet = 16, kRoadUnitDocument = 0;

int GetRoadUnitCode() noexcept;
// Returns the code set before.
int SetRoadUnitCode(int code) noexcept;
double MetresToRoadUnits(double metres) noexcept;
double RoadUnitsToMetres(double value) noexcept;
