// The event dialogs' field rules on arbitrary text: address texts split
// and given their condition, data ranges ordered, pass counts limited, and
// the text as a Breakpoint.ini.  The first byte gives the start condition
// and the pass-count maximum.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eventfields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int start = data[0] % 12;
  const long maximum = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string s, e;
  stopview::SplitAddressText(text, s, e);
  if (e.empty() ? s != text : s + "-" + e != text) std::abort();
  int condition = start;
  stopview::NormalizeAddress(s, e, condition);
  if (condition == 0 && (!s.empty() || !e.empty())) std::abort();
  if (condition >= 1 && condition <= 4 && !e.empty()) std::abort();
  if (condition >= 5 && (s.empty() || e.empty())) std::abort();

  const std::size_t half = text.size() / 2;
  std::string ds = text.substr(0, half), de = text.substr(half);
  int dataCondition = start;
  stopview::NormalizeData(ds, de, dataCondition);
  if (dataCondition == 0 && (!ds.empty() || !de.empty())) std::abort();

  const std::string pass = stopview::LimitPassCount(text, maximum);
  const long stored = std::strtol(pass.c_str(), nullptr, 10);
  if (stored < 1 || (maximum >= 1 && stored > maximum)) std::abort();
  unsigned long whole = 0;
  stopview::WholeNumber(text, whole);

  // One input at a time: a fixed name in the fuzzer's folder.
  const char* path = "stopview-fuzz.ini";
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  for (const auto& [key, kind] : stopview::BreakResourceKinds(path)) {
    if (key.empty()) std::abort();
    (void)kind;
  }
  if (stopview::TriggerText(path, "Break").size() > 128) std::abort();
  std::remove(path);
  return 0;
}
