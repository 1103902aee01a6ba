// The sanitizers in the programs a test starts: the test run's settings for
// their environment, and the reports in what they wrote.  All in the
// header, so that the peer programs and helpers that link no test library
// use it too.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace zt {

// The sanitizer settings of the test's own environment as "NAME=value"
// entries (suppressions, stack-use-after-return, UBSan's halting): a
// program started with an environment of its own gets them too.
inline std::vector<std::string> SanitizerEnvironment() {
  std::vector<std::string> env;
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

// env with the test's sanitizer settings added where it names none of its own.
inline std::vector<std::string> WithSanitizerEnvironment(std::vector<std::string> env) {
  for (const std::string& setting : SanitizerEnvironment()) {
    const std::string key = setting.substr(0, setting.find('=') + 1);
    bool named = false;
    for (const std::string& e : env) named = named || e.compare(0, key.size(), key) == 0;
    if (!named) env.push_back(setting);
  }
  return env;
}

// The first sanitizer report in a program's output, from its first line on
// (at most 60 lines); empty when there is none.  A report is what
// AddressSanitizer, LeakSanitizer and UBSan print for a finding (and for
// their own failures), never a line of the program's own.
inline std::string SanitizerReport(const std::string& output) {
  static const char* const kMarks[] = {"ERROR: AddressSanitizer",
                                       "ERROR: LeakSanitizer",
                                       "WARNING: AddressSanitizer",
                                       "ERROR: UndefinedBehaviorSanitizer",
                                       "LeakSanitizer has encountered",
                                       "Tracer caught signal",
                                       "runtime error: ",
                                       "SUMMARY: AddressSanitizer",
                                       "SUMMARY: UndefinedBehaviorSanitizer",
                                       "SUMMARY: LeakSanitizer"};
  std::size_t first = std::string::npos;
  for (const char* mark : kMarks) first = std::min(first, output.find(mark));
  if (first == std::string::npos) return std::string();
  std::size_t start = output.rfind('\n', first);
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t end = start;
  for (int lines = 0; lines < 60 && end != std::string::npos && end < output.size(); ++lines)
    end = output.find('\n', end + 1);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace zt
