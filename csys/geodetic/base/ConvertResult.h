#pragma once
// The result of a converter's Parse: a code, 0 for success, and its fixed message.

#include <cstdint>

class tString;

// The abstract part every result shares: a code and its text.
class tResultBase {
 public:
  explicit tResultBase(int32_t code = 0) : code_(code) {}
  virtual ~tResultBase() = default;

  int32_t GetCode() const { return code_; }
  virtual tString GetText() const = 0;

 protected:
  int32_t code_;
};

class tConvertResult : public tResultBase {
 public:
  // Codes the converters produce.
  enum Code : int32_t {
    kOk = 0,
    kResidualRubbish = 1,
    kDecimalMinutesDigits = 3,
    kDecimalSecondsDigits = 4,
    kInvalidAngle = 5,
    kInvalidDecimalAngle = 6,
    kInvalidFloatingPoint = 18,
    kNumberTooLarge = 19,
    kInvalidNumber = 20,
    kEmptyString = 22,
  };

  explicit tConvertResult(int32_t code = kOk) : tResultBase(code) {}

  // "" for code 0, else "Coretype: " followed by the code's message.
  tString GetText() const override;
};
