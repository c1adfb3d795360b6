#pragma once
// The converter root: an object that holds one value with its display settings, turns it into
// text (Format) and text back into the value (Parse). Callers hold converters by pointer to
// tConverter and ask for a kind with IsKindOf.
//
// Type codes: tConverter 0, tNumberConverter 25, tLongConverter 2, tRealConverter 4,
// tLengthConverter 28, tAngleConverter 9.

#include <cstdint>

#include "csys/geodetic/base/ConvertResult.h"

class tConverterFormat;
class tString;

class tConverter {
 public:
  static constexpr uint16_t kType = 0;

  virtual ~tConverter();

  // The object itself when it is of the kind code (low 16 bits compared), else null.
  virtual tConverter* IsKindOf(uint32_t code);
  virtual uint16_t GetType() const { return kType; }
  // A heap copy of the concrete converter.
  virtual tConverter* Clone() const = 0;

  // Narrow forms: ParseText and FormatText forward to ParseAnsi and FormatAnsi, which go
  // through the ANSI code page.
  virtual tConvertResult ParseText(const tString& text) = 0;
  virtual tString& FormatText(tString& out) = 0;
  virtual tConvertResult ParseAnsi(const tString& text) = 0;
  virtual tString& FormatAnsi(tString& out) = 0;

  // The own format, else the shared one, else a default format created as the own format.
  tConverterFormat* GetFormat();
  // Takes a copy of format as the own format; passing the shared format changes nothing.
  void SetFormat(const tConverterFormat* format);

  // Installs the process-wide shared format (not owned by any converter); returns the previous.
  static tConverterFormat* SetSharedFormat(tConverterFormat* format);
  static tConverterFormat* GetSharedFormat();

  // Append the unit abbreviation (length converter), with a blank before it.
  int GetShowUnit() const { return showUnit_; }
  void SetShowUnit(int on) { showUnit_ = on; }
  int GetBlankBeforeUnit() const { return blankBeforeUnit_; }
  void SetBlankBeforeUnit(int on) { blankBeforeUnit_ = on; }

 protected:
  tConverter() = default;
  // Deep-copies an own format; the blank-before-unit flag is copied only together with show unit.
  tConverter(const tConverter& other);
  tConverter& operator=(const tConverter&) = delete;

  // For IsKindOf: the kinds this class answers to.
  tConverter* AnswerKind(uint32_t code, uint16_t own);

 private:
  tConverterFormat* format_ = nullptr;
  int32_t showUnit_ = 0;
  int32_t blankBeforeUnit_ = 0;
};
