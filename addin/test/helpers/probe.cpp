#include "probe.h"

#include <map>
#include <mutex>

namespace probe {

namespace {
std::mutex g_mutex;
std::vector<std::string> g_events;
std::map<std::string, long> g_answers;
std::map<std::string, std::string> g_texts;
}  // namespace

void Reset() {
  std::lock_guard lock(g_mutex);
  g_events.clear();
  g_answers.clear();
  g_texts.clear();
}

void Record(const std::string& event) {
  std::lock_guard lock(g_mutex);
  g_events.push_back(event);
}

std::vector<std::string> Events() {
  std::lock_guard lock(g_mutex);
  return g_events;
}

std::vector<std::string> EventsOf(const std::string& prefix) {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  for (const auto& e : g_events)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

void SetAnswer(const std::string& key, long value) {
  std::lock_guard lock(g_mutex);
  g_answers[key] = value;
}

long Answer(const std::string& key, long fallback) {
  std::lock_guard lock(g_mutex);
  auto it = g_answers.find(key);
  return it == g_answers.end() ? fallback : it->second;
}

void SetText(const std::string& key, const std::string& text) {
  std::lock_guard lock(g_mutex);
  g_texts[key] = text;
}

std::string Text(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(g_mutex);
  auto it = g_texts.find(key);
  return it == g_texts.end() ? fallback : it->second;
}

}  // namespace probe
