// Fuzz target: bytes as a script for the script engine, run against an
// object that accepts every call, with a statement limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scriptsite.h"
#include "vbscript/vbscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  text.reserve(size);
  for (size_t i = 0; i < size; ++i) text += char16_t(data[i]);
  static auto object = vbstest::MakeScriptedObject("X", nullptr);
  static const std::vector<std::u16string> items = {u"X",      u"Memory",  u"Events",      u"Register",
                                                    u"Target", u"Watches", u"BreakPoints", u"Assemble"};
  vbs::RunText(text, items, object.Get(), 20000);
  return 0;
}
