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
  int controlTimer(int t, int m, int a) override { return Note("controlTimer", t, m, a); }
  int controlEmulation(int v) override { return Note("controlEmulation", v); }
  int controlFlashEx(int code, int low, int high, long v, void (*)(int, int, void*), void*) override {
    return Note("controlFlashEx", code, low, high, v);
  }
  int setStlClock(int bits) override { return Note("setStlClock", bits); }
  int setTimeOut(int v) override { return Note("setTimeOut", v); }
  int supendControl(int mode) override { return Note("supendControl", mode); }
  int setTuneData(int a, unsigned long address, long value, int size, int b) override {
    return Note("setTuneData", a, static_cast<long>(address), value, size, b);
  }
  int getDisable(int& word) override {
    word = disableWord;
    return Note("getDisable", word);
  }
  int setDisable(int word) override { return Note("setDisable", disableWord = word); }
  int setSecurityNumber(unsigned long number, const std::string& text, std::string&) override {
    securityText = text;
    return Note("setSecurityNumber", number < 0x8000 ? 1 : 0);
  }
  int setSecurityCode(unsigned long code) override { return Note("setSecurityCode", code < 0x8000 ? 1 : 0); }
  int setSecurityTest(const std::string& text, std::string&) override {
    securityText = text;
    return Note("setSecurityTest", static_cast<long>(text.size()));
  }
  int startSecurity() override { return Note("startSecurity", 0); }
  int ExpandreadTimer(int t, int m, unsigned long* v) override {
    for (int i = 0; i < 11; ++i) v[i] = static_cast<unsigned long>(i);
    v[10] = 0xFFFFFFFFul;
    return Note("ExpandreadTimer", t, m);
  }

  int setControlerRegister(unsigned long address, int length, int code, int kind, const unsigned char* data) override {
    registerBytes.assign(data, data + length);
    return Note("setControlerRegister", static_cast<long>(address), length, code, kind);
  }
  int getControlerRegister(unsigned long address, int length, int code, int kind, unsigned char*& data) override {
    data = new unsigned char[static_cast<std::size_t>(length > 0 ? length : 1)];
    for (int i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(0x10 + i);
    return Note("getControlerRegister", static_cast<long>(address), length, code, kind);
  }

  std::vector<unsigned char> registerBytes;
  int disableWord = 0;
  std::string securityText;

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
