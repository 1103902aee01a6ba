/*
 * Passes debug text to one replaceable sink, set from ZELT_DEBUG_OUTPUT on first use or later by
 * SetDebugOutputSink, and drops the text while there is none.
 */
#include "win/debugout.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct Channel {
  std::mutex mu;
  zw::DebugOutputSink sink;
  // Mirrors whether sink is set, so callers can skip the lock when output is off.
  std::atomic<bool> enabled{false};
  Channel() {
    const char* env = std::getenv("ZELT_DEBUG_OUTPUT");
    if (env && std::strcmp(env, "stderr") == 0) {
      sink = [](const std::string& t) { std::fputs(t.c_str(), stderr); };
      enabled = true;
    }
  }
};

Channel& channel() {
  static Channel* c = new Channel();
  return *c;
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
  Channel& c = channel();
  if (!text || !c.enabled.load()) return;
  // The sink runs under this lock, so calls do not overlap; a sink must not call back into
  // OutputDebugStringA or SetDebugOutputSink.
  std::lock_guard<std::mutex> lock(c.mu);
  if (c.sink) c.sink(text);
}

namespace zw {
void SetDebugOutputSink(DebugOutputSink sink) {
  Channel& c = channel();
  std::lock_guard<std::mutex> lock(c.mu);
  c.sink = std::move(sink);
  c.enabled = static_cast<bool>(c.sink);
}
bool DebugOutputEnabled() { return channel().enabled.load(); }
}  // namespace zw
