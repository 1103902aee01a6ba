// The evaluator's test world: SymStore with the debugger stand-in and a
// small program loaded in memory, stopped in main.
#pragma once

#include <string>
#include <vector>

#include "installprogram.h"
#include "symstore/evaluate.h"
#include "../world.h"

namespace evaltest {

// Addresses and names of the program.
constexpr DWORD kMainStart = 0x1000;
constexpr DWORD kFrame = 0x8000;
constexpr DWORD kG = 0x2000;      // int g = 5
constexpr DWORD kU1 = 0x2002;     // unsigned int u1 = 30000
constexpr DWORD kU2 = 0x2004;     // unsigned int u2 = 30000
constexpr DWORD kArray = 0x2010;  // int a[5] = {10, 11, 12, 13, 14}
constexpr DWORD kUc = 0x2020;     // unsigned char uc = 65
constexpr DWORD kBits = 0x2030;   // struct B bits: f at bit 13 width 3, s at bit 0 width 4 signed
constexpr DWORD kP = 0x2040;      // char* p = 0x2050 ("hi")
constexpr DWORD kRef = 0x2060;    // int& ref -> g
constexpr DWORD kF = 0x2070;      // float fl = 1.5
constexpr DWORD kW = 0x2080;      // int w = -1 (0xFFFF)

class EvalWorld : public symstoretest::World {
 protected:
  void SetUp() override;

  // Evaluates with the given options; the text, kind and error code.
  struct Outcome {
    int ok = 0;
    int kind = 0;
    std::int32_t error = 0;
    std::int32_t integer = 0;
    double floating = 0;
    std::string text;  // the value text (format 1), or the string
  };
  Outcome Eval(const char* text, symstore::EvalOptions options = {});
  std::string Text(const char* text, int format);
  std::uint32_t Word(DWORD address) const;

  FakeProgram* program = nullptr;
  FakeModule* mainModule = nullptr;
  FakeFunction* mainFunction = nullptr;
  FakeFunction* otherFunction = nullptr;
  FakeType* bitsType = nullptr;
  FakeType* fieldF = nullptr;
  FakeType* fieldS = nullptr;
};

}  // namespace evaltest
