#pragma once
// The design-model engine's computation context and the conversions at its boundary: lengths,
// areas and volumes between the engine's units and metres (the program's null -9.99e27 and the
// engine's -9.99e29 mapped onto each other first), and names as the engine takes them.

#include "platform/core/PlatformNames.h"

// A computation context of the engine, held by its user for the length of one computation.
class CEngineContext {
 public:
  CEngineContext() = default;
  CEngineContext(const CEngineContext&) = delete;
  CEngineContext& operator=(const CEngineContext&) = delete;
  // Destroys the context when one was made; the open road's context (SetRoadEngineContext)
  // becomes the engine's current one again.
  ~CEngineContext();

  // Makes a context with object limits of at least `count`, metric units and the link settings of
  // computations (third double 0.3, fourth integer 1); false on failure, with the error text
  // 7929 (no context), 7930 (limits not raised) or 7936 (units or link settings not set). A
  // failed context is destroyed at once and the road's made current again.
  bool Create(int count);

  int GetHandle() const { return m_handle; }
  bool IsCreated() const { return m_created; }
  int GetErrorText() const { return m_errorText; }

 private:
  bool Fail(int text);
  int m_handle = -1;
  bool m_created = false;
  int m_errorText = 0;
};

// The engine context of the open road, -1 while none is open: the road design sets it when it
// opens its project and -1 when it closes it. Computation contexts hand the engine back to it.
void SetRoadEngineContext(int handle);
int GetRoadEngineContext();

inline constexpr int kEngineTextNoContext = 7929;
inline constexpr int kEngineTextLimits = 7930;
inline constexpr int kEngineTextUnits = 7936;

// Unit codes: 1 metres, 7 international feet, 16 US survey feet.
inline constexpr int kEngineUnitMetres = 1, kEngineUnitFeet = 7, kEngineUnitSurveyFeet = 16;
inline constexpr double kEngineNullValue = -9.99e29;

// The unit code of the current engine context, read from the engine on every call.
int GetEngineUnitCode();
double MetresToEngineLength(double metres);
double EngineLengthToMetres(double length);
double EngineAreaToSquareMetres(double area);
double EngineVolumeToCubicMetres(double volume);

// A name as the engine takes it: in the program's code page, at most 80 bytes and a terminating
// zero, cut at a character boundary.
inline constexpr int kEngineNameSize = 81;
void ToEngineName(const CString& name, char (&buffer)[kEngineNameSize]);

// Asks the engine to write its current project to `name` when the marker file
// "EnablePROFileOutput.txt" lies in the program's folder and `name` is not empty.
void WriteEngineProjectIfEnabled(const CString& name);
// The engine call that writes the project (GM_WriteProject); tests put a recorder in its place.
// Answers the writer it replaces.
using EngineProjectWriter = int (*)(int reserved, const char* path, int* out);
EngineProjectWriter SetEngineProjectWriter(EngineProjectWriter writer);
