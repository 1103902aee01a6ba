// The C expression evaluator: the value record, the evaluation flags and
// the evaluator object each EvalResult owns.  An expression text is
// compiled into an instruction list and run on a value stack, in an
// evaluation context of the calling thread.
#pragma once

#include <cstdint>

#include "mfc/cstring.h"
#include "oleaut/variant.h"
#include "symstore/evaltext.h"

class OTyp;
class OMod;
class OFun;
class OSym;
class OSrc;

namespace symstore {

enum EvalKind : std::int32_t {
  kEvalOutOfScope = -1,
  kEvalNone = 0,
  kEvalInteger = 1,
  kEvalBoolean = 2,
  kEvalFloating = 3,
  kEvalString = 4,
  kEvalAddress = 5,
  kEvalObject = 6,
  kEvalSymbol = 7,
  kEvalLine = 100,
  kEvalRegister = 101,
  kEvalName = 102,
  kEvalFunction = 103,
  kEvalType = 104,
};

// The payload; which member holds the value follows from the kind.
struct EvalData {
  std::int32_t i = 0;          // integer, boolean, address
  double d = 0;                // floating
  const char* text = nullptr;  // string, register name, name
  OFun* function = nullptr;    // function
};

struct EvalValue {
  std::int32_t Kind = kEvalNone;
  OTyp* Type = nullptr;
  OTyp* DeclaredType = nullptr;
  OMod* Module = nullptr;
  std::int32_t Location = -1;
  CString Name;
  std::uint32_t ViaReference = 0;
  EvalData Data;
  OFun* OutermostFunction = nullptr;
  OFun* DeclaringFunction = nullptr;
  OSym* Symbol = nullptr;
  OSrc* Source = nullptr;  // kind 100: the source of the line
};

struct EvalOptions {
  std::int32_t LoadValue = 1;
  std::int32_t PickOverload = 0;
  std::int32_t ReadTarget = 1;
};

class OEvaluate : public ECLASS {
 public:
  OEvaluate();
  virtual ~OEvaluate();

  // 1 success; 0 failure, with the error (and for a warning the value) kept.
  int Evaluate(const char* text, const EvalOptions& options);
  // 1 a variable, 2 a function, 3 another value, -1 failure.
  int ClassifyAtLine(const char* text, const char* source, int line);
  int FormatValue(int format, CString& text);
  int SetFromBytes(const BYTE* bytes, int count, OTyp* type);
  int SetFromFloatBits(const VARIANT& value);
  int Assign(const char* target, const char* value);

  void TakeError();
  void ClearValue();

  const EvalValue& Value() const { return m_value; }
  EvalValue& Value() { return m_value; }

 private:
  EvalValue m_value;
};

// The exported formatting bodies (the readers' text dumps call them):
// 1 with the text, 0 when the value cannot be formatted.
int FormatInteger(std::int32_t value, OTyp* type, OMod* module, int format, CString& text);
int FormatFloating(double value, OTyp* type, CString& text);

// Maps the user's radix 2, 8, 10, 16 to the format codes 2 to 5, else 1.
constexpr int FormatCodeOfRadix(int radix) {
  switch (radix) {
    case 2:
      return 2;
    case 8:
      return 3;
    case 10:
      return 4;
    case 16:
      return 5;
    default:
      return 1;
  }
}

}  // namespace symstore
