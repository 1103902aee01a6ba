// The library's exports: one manager of each kind per loaded library.
#include "relay.h"
#include "trace.h"

namespace relay {
namespace {
RelayMan* g_relay = nullptr;
StatusMan* g_status = nullptr;
TraceMan* g_trace = nullptr;

template <typename T>
T* Drop(T* p, T*& held) {
  if (p && p == held) {
    delete held;
    held = nullptr;
  }
  return p;
}
}  // namespace
}  // namespace relay

using namespace relay;

extern "C" {
__attribute__((visibility("default"))) RelayMan* RelayNew(TetherMan* man, PRCpuinf* cpu, PREmuinf* emu, PRReginf* reg) {
  if (!g_relay && man && cpu) g_relay = new Relay(man, cpu, emu, reg);
  return g_relay;
}
__attribute__((visibility("default"))) RelayMan* RelayDelete(RelayMan* p) { return Drop(p, g_relay); }
__attribute__((visibility("default"))) StatusMan* StsNew(TetherMan* man) {
  if (!g_status && man) g_status = new Status(man);
  return g_status;
}
__attribute__((visibility("default"))) StatusMan* StsDelete(StatusMan* p) { return Drop(p, g_status); }
__attribute__((visibility("default"))) TraceMan* TraceNew(TetherMan* man, PRCpuinf* cpu, PREmuinf* emu,
                                                          NotifyFunction post) {
  if (!g_trace && man && cpu && emu) g_trace = new Trace(man, cpu, emu, post);
  return g_trace;
}
__attribute__((visibility("default"))) TraceMan* TraceDelete(TraceMan* p) { return Drop(p, g_trace); }
}
