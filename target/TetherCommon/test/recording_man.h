// A protocol manager that records the event and trigger requests it gets
// and answers them as the test says.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tether/tetherman.h"

namespace eventtest {

class RecordingMan : public TetherMan {
 public:
  std::vector<std::string> calls;
  std::map<std::string, int> results;  // by "name" or "name id"
  PRevent lastEvent{};
  PReventtx_t lastTx{};

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  int setTrap(int n, unsigned long a) override { return Note("setTrap", n, static_cast<long>(a)); }
  int clearTrap(int n) override { return Note("clearTrap", n); }
  int setHardBreak(int n, unsigned long* a) override { return Note("setHardBreak", n, static_cast<long>(*a)); }
  int clearHardBreak(int n) override { return Note("clearHardBreak", n); }
  int setEvent(int n, PRevent& e, int v) override {
    lastEvent = e;
    return Note("setEvent", n, v);
  }
  int setEventEX(int n, PReventex& e) override { return Note("setEventEX", n, e.tail); }
  int clearEvent(int n) override { return Note("clearEvent", n); }
  int setTrigger(int n, int code, int flag, int count, int* events, int extra) override {
    return Note("setTrigger", n, code, flag, count, count > 0 ? events[0] : -1, extra);
  }
  int clearTrigger(int n) override { return Note("clearTrigger", n); }
  int setSequence(int n, int count, int*) override { return Note("setSequence", n, count); }
  int clearSequence(int n) override { return Note("clearSequence", n); }
  int setSequenceClr(int n, int a, int*, int b, int*) override { return Note("setSequenceClr", n, a, b); }
  int clearSequenceClr(int n) override { return Note("clearSequenceClr", n); }
  int setEventTX(int n, PReventtx_t* e, int v) override {
    lastTx = *e;
    return Note("setEventTX", n, v);
  }
  int setEventTX2(int n, PReventtx_t* e, int size, int v) override {
    lastTx = *e;
    return Note("setEventTX2", n, size, v);
  }
  int clearEventTX(int n) override { return Note("clearEventTX", n); }
  int setSequenceTX(int n, int count, int*) override { return Note("setSequenceTX", n, count); }
  int clearSequenceTX(int n) override { return Note("clearSequenceTX", n); }
  int setTriggerTX(int n, int a, int k, int b) override { return Note("setTriggerTX", n, a, k, b); }
  int clearTriggerTX(int n) override { return Note("clearTriggerTX", n); }
  int clearTarget(unsigned mask) override { return Note("clearTarget", static_cast<long>(mask)); }

 private:
  template <typename... A>
  int Note(const char* name, long first, A... rest) {
    std::ostringstream line;
    line << name << ' ' << first;
    ((line << ' ' << static_cast<long>(rest)), ...);
    calls.push_back(line.str());
    auto byId = results.find(std::string(name) + " " + std::to_string(first));
    if (byId != results.end()) return byId->second;
    auto byName = results.find(name);
    return byName == results.end() ? 0 : byName->second;
  }
};

}  // namespace eventtest
