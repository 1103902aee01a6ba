// What the test add-ins record and how they answer: one shared library,
// so that the tests and every test add-in see the same record.
#pragma once

#include <string>
#include <vector>

#define PROBE_API __attribute__((visibility("default")))

namespace probe {

PROBE_API void Reset();
PROBE_API void Record(const std::string& event);
PROBE_API std::vector<std::string> Events();
// Events that start with prefix.
PROBE_API std::vector<std::string> EventsOf(const std::string& prefix);

// Answers by key ("Lib.OnConnection", "Lib.Notify.4110", "Lib.CmdUI.7").
PROBE_API void SetAnswer(const std::string& key, long value);
PROBE_API long Answer(const std::string& key, long fallback);
PROBE_API void SetText(const std::string& key, const std::string& text);
PROBE_API std::string Text(const std::string& key, const std::string& fallback);

}  // namespace probe
