// Shared pieces of the Tether tests: a manager whose pool and grip a test
// can set, a recording status companion and recorded notifications.
#pragma once

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "tether/tetherman.h"

namespace tethertest {

class OpenMan : public TetherMan {
 public:
  void attach(Recycler* pool, const ThreadGrip& grip) {
    // The pool is kept by pointer, while the grip is assigned into the object that grip_ already
    // points to, which must exist by then.
    pool_ = pool;
    *grip_ = grip;
  }
  void setInfo(int fmWidth, int bufsiz, int addrWidth) {
    fminf_[9] = fmWidth;
    bufsiz_ = bufsiz;
    cpuinf_[5] = addrWidth;
  }
  void setProduct(int code) { fminf_[4] = code; }
  void setOptions(std::uint32_t o) { options_ = o; }
};

// Notifications and log lines, in order, from every thread.
struct Recorder {
  std::mutex m;
  std::vector<std::pair<unsigned, unsigned>> notes;
  std::vector<std::string> lines;
  void clear() {
    std::lock_guard<std::mutex> g(m);
    notes.clear();
    lines.clear();
  }
  int count(unsigned code, unsigned value) {
    std::lock_guard<std::mutex> g(m);
    int n = 0;
    for (auto& p : notes) n += p.first == code && p.second == value;
    return n;
  }
};
inline Recorder& Rec() {
  static Recorder r;
  return r;
}
inline long RecordNotify(unsigned code, unsigned value, long extra) {
  std::lock_guard<std::mutex> g(Rec().m);
  Rec().notes.push_back({code, value});
  if (code == 0x2303) {
    // Code 0x2303 hands over a new[] string, so it is copied into lines and then freed; the text
    // of 0x2302 is only copied.
    char* text = reinterpret_cast<char*>(extra);
    Rec().lines.push_back(text);
    delete[] text;
  } else if (code == 0x2302) {
    Rec().lines.push_back(std::string("error:") + reinterpret_cast<const char*>(extra));
  }
  return 0;
}

class RecordingStatus : public StatusMan {
 public:
  std::mutex m;
  unsigned cpu = 0;
  int polls = 0;
  std::map<int, long> fields;
  void PollStatus() override {
    std::lock_guard<std::mutex> g(m);
    ++polls;
  }
  unsigned UpdateStatus(const unsigned char* trailer) override {
    std::lock_guard<std::mutex> g(m);
    unsigned prev = cpu;
    // The status is big-endian in bytes 2 and 3, so the trailer needs at least four bytes: 0x12,
    // 0x34 gives 0x1234.
    cpu = (unsigned(trailer[2]) << 8) | trailer[3];
    return prev;
  }
  int GetStatusField(int key, long& value) override {
    std::lock_guard<std::mutex> g(m);
    // Looking the key up with count first makes an unset key read as 0 without adding an entry for
    // it.
    value = fields.count(key) ? fields[key] : 0;
    return 0;
  }
  void SetStatusData(int, const unsigned char*, int) override {}
  void NoteReceived(DWORD, int) override {}
  bool IsStatusLate(DWORD) override { return false; }
  bool SetExtraStatus(int) override { return false; }
  void PollStatusData() override {}
  unsigned GetCpuStatus() override { return cpu; }
  unsigned GetStandby() override { return 0; }
  unsigned GetEmuStatus() override { return 0; }
  unsigned SetCpuStatus(unsigned s) override {
    std::lock_guard<std::mutex> g(m);
    unsigned old = cpu;
    cpu = s;
    return old;
  }
  int pollCount() {
    std::lock_guard<std::mutex> g(m);
    return polls;
  }
};

}  // namespace tethertest
