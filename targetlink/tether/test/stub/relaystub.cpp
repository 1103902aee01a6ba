// A companion library for the boot tests: makes recording companions and
// notes every creation and deletion.
#include <string>

#include "../tether_testing.h"

namespace relaystub {

// Exports C-linkage factories and deleters that append their own name and a trailing space to one
// shared string, so making and then deleting a relay adds "RelayNew RelayDelete ". Nothing here
// resets that text, the start-mode answer or its count, so they carry over from one user to the
// next until a caller changes them.
std::string g_calls;
bool g_startModeOk = true;
int g_startModes = 0;

class StubRelay : public RelayMan {
 public:
  bool SetStartMode(short) override {
    ++g_startModes;
    return g_startModeOk;
  }
};
class StubTrace : public TraceMan {
 public:
  // The LPARAM must hold an array made with new unsigned char[]; ownership ends here, and the
  // contents are not looked at.
  void Dispatch(WPARAM, LPARAM l) override { delete[] reinterpret_cast<unsigned char*>(l); }
  const std::int32_t* GetTraceState() override { return state; }
  std::int32_t state[8] = {};
};

}  // namespace relaystub

using namespace relaystub;

extern "C" {
RelayMan* RelayNew(TetherMan*, PRCpuinf*, PREmuinf*, PRReginf*) {
  g_calls += "RelayNew ";
  return new StubRelay;
}
StatusMan* StsNew(TetherMan*) {
  g_calls += "StsNew ";
  return new tethertest::RecordingStatus;
}
TraceMan* TraceNew(TetherMan*, PRCpuinf*, PREmuinf*, NotifyFunction) {
  g_calls += "TraceNew ";
  return new StubTrace;
}
void RelayDelete(RelayMan* p) {
  g_calls += "RelayDelete ";
  delete p;
}
void StsDelete(StatusMan* p) {
  g_calls += "StsDelete ";
  delete p;
}
void TraceDelete(TraceMan* p) {
  g_calls += "TraceDelete ";
  delete p;
}
std::string* StubCalls() { return &g_calls; }
void StubSetStartMode(bool ok) { g_startModeOk = ok; }
int StubStartModes() { return g_startModes; }
}
