// The simulator forms of RelayMan, StatusMan and TraceMan.
#include "tethervirt/companions.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "addin/notifysend.h"
#include "oleaut/variant.h"
#include "tethervirt/tethermansim.h"
#include "ui/queue.h"

namespace virt {
namespace {

using simfront::Status;
using simfront::Word;
constexpr int kMapAreas = 256;
constexpr LONG kTraceUploaded = 0x2301;  // the notification to the debugger server

// Simulator byte order: access size 1 swaps byte pairs, 2 reverses groups
// of four; whole units only.
void ConvertUnits(unsigned char* data, int length, int accessSize) {
  int unit = accessSize == 1 ? 2 : accessSize == 2 ? 4 : 0;
  if (!unit || !data) return;
  for (int at = 0; at + unit <= length; at += unit) std::reverse(data + at, data + at + unit);
}

// One call of the current broker with a status the manager takes over
// after it, under the simulator lock when locked; -1 without a broker.
template <class Call>
int BrokerCall(TetherManSim* man, bool locked, Call call) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  std::unique_lock<std::recursive_mutex> hold;
  if (locked) hold = std::unique_lock<std::recursive_mutex>(man->SimLock());
  Status status = simfront::kStopped;
  const int r = call(*b, &status);
  man->HandOver(status);
  return r;
}

}  // namespace

// ---- RelayMan

int RelayMan::DoGetVersion(CStringArray& list) {
  virt::Broker* b = CurrentBroker();
  char* text = b ? b->GetSimulatorVersion() : nullptr;
  if (!text) return 0;
  std::string all(text);
  delete[] text;
  std::size_t from = 0;
  for (std::size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1)
    list.Add(CString(all.substr(from, nl - from).c_str()));
  if (from < all.size()) list.Add(CString(all.substr(from).c_str()));
  return 0;
}

int RelayMan::DoGetReg(int& bank, const int* ids, unsigned long* values, int& count) {
  return BrokerCall(man_, false, [&](virt::Broker& b, Status* status) {
    std::vector<int> read(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    const int r = b.GetReg(bank, ids, read.data(), count, status);
    for (int i = 0; values && i < count; ++i) values[i] = static_cast<std::uint32_t>(read[static_cast<std::size_t>(i)]);
    return r;
  });
}

int RelayMan::DoSetReg(int& bank, const int* ids, const int* values, int count) {
  return BrokerCall(man_, false,
                    [&](virt::Broker& b, Status* status) { return b.SetReg(bank, ids, values, count, status); });
}

int RelayMan::DoGetMem(unsigned long address, int length, unsigned char* buffer, int accessSize) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  Status status = simfront::kStopped;
  int r;
  {
    std::lock_guard<std::recursive_mutex> hold(man_->SimLock());
    r = b->GetMem(static_cast<Word>(address), length, buffer, accessSize, &status);
    man_->HandOver(status);
  }
  ConvertUnits(buffer, length, accessSize);
  return r;
}

int RelayMan::DoGetMem(unsigned long address, int length, unsigned char* buffer, int accessSize, int& received) {
  int r = GetMem(address, length, buffer, accessSize);
  received = r >= 0 ? length : 0;
  return r;
}

int RelayMan::DoSetMem(unsigned long address, int length, const unsigned char* data, int accessSize) {
  return BrokerCall(man_, false, [&](virt::Broker& b, Status* status) {
    std::vector<unsigned char> copy(data, data + (data && length > 0 ? length : 0));
    ConvertUnits(copy.data(), static_cast<int>(copy.size()), accessSize);
    return b.SetMem(static_cast<Word>(address), length, copy.empty() ? nullptr : copy.data(), accessSize, status);
  });
}

int RelayMan::DoFillMem(unsigned long address, long length, int patternLength, const unsigned char* pattern) {
  return BrokerCall(man_, false, [&](virt::Broker& b, Status* status) {
    return b.FillMem(static_cast<Word>(address), static_cast<int>(length), patternLength, pattern, status);
  });
}

int RelayMan::DoCopyMem(unsigned long source, int length, unsigned long destination) {
  return BrokerCall(man_, false, [&](virt::Broker& b, Status* status) {
    return b.CopyMem(static_cast<Word>(source), length, static_cast<Word>(destination), status);
  });
}

int RelayMan::DoVerifyMem(int on) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->VerifyMem(on, &scratch) : -1;
}

int RelayMan::DoRun(int mode) {
  return BrokerCall(man_, true, [&](virt::Broker& b, Status* status) { return b.Run(mode, status); });
}

int RelayMan::DoRunAddress(int mode, unsigned long address) {
  return BrokerCall(man_, true, [&](virt::Broker& b, Status* status) {
    return b.RunAddress(static_cast<Word>(address), mode, status);
  });
}

int RelayMan::DoStepAddress(int flags, unsigned long address) {
  return BrokerCall(man_, true, [&](virt::Broker& b, Status* status) {
    return b.StepAddress(flags, static_cast<Word>(address), status);
  });
}

int RelayMan::DoStop(unsigned long& address) {
  int r = StopNoStatus(address);
  man_->HandOver(simfront::kStopped);
  return r;
}

int RelayMan::DoStopNoStatus(unsigned long& address) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  Word pc = static_cast<Word>(address);
  Status scratch = 0;
  int r = b->Stop(&pc, &scratch);
  address = pc;
  return r;
}

int RelayMan::DoReset(int mode) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->Reset(mode, &scratch) : -1;
}

int RelayMan::DoGetMap(int area, unsigned long& start, int& size, int& attribute, int& options) {
  virt::Broker* b = CurrentBroker();
  if (!b) return -1;
  Word s = static_cast<Word>(start), z = static_cast<Word>(size);
  Status scratch = 0;
  int r = b->GetMap(area, &s, &z, &attribute, &options, &scratch);
  start = s;
  size = static_cast<int>(z);
  return r;
}

int RelayMan::DoSetMap(int area, unsigned long start, int size, int attribute, int options) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->SetMap(area, static_cast<Word>(start), static_cast<Word>(size), attribute, options, &scratch) : -1;
}

int RelayMan::DoClearMap(int area) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->ClearMap(area, &scratch) : -1;
}

int RelayMan::DoGetMapAll(unsigned& count, int*& areas, unsigned long*& starts, int*& sizes, int*& attributes,
                          int*& options) {
  delete[] areas;
  delete[] starts;
  delete[] sizes;
  delete[] attributes;
  delete[] options;
  areas = new int[kMapAreas]();
  starts = new unsigned long[kMapAreas]();
  sizes = new int[kMapAreas]();
  attributes = new int[kMapAreas]();
  options = new int[kMapAreas]();
  virt::Broker* b = CurrentBroker();
  if (!b) return count = 0, -1;
  std::vector<Word> s(kMapAreas, 0), z(kMapAreas, 0);
  Word n = 0;
  Status scratch = 0;
  int r = b->GetMapAll(&n, areas, s.data(), z.data(), attributes, options, &scratch);
  // The arrays hold 256 areas: never report more.
  count = std::min<Word>(n, kMapAreas);
  for (unsigned i = 0; i < count; ++i) {
    starts[i] = s[i];
    sizes[i] = static_cast<int>(z[i]);
  }
  return r;
}

int RelayMan::DoControlInterrupt(int value) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->ControlInterrupt(value, &scratch) : -1;
}

// ---- StatusMan

unsigned StatusMan::UpdateStatus(const unsigned char* header) {
  unsigned old = cpu_;
  if (!header) return old;
  cpu_ = (static_cast<unsigned>(header[2]) << 8) | header[3];
  standby_ = header[5];
  emu_ = header[6];
  return old;
}

// ---- TraceClient and TraceMan

TraceClient::TraceClient(int capacity) : frames_(static_cast<std::size_t>(capacity > 0 ? capacity : 0), TraceFrame{}) {}

TraceMan::TraceMan(TetherManSim* man, PRCpuinf* cpu, PREmuinf* emu)
    : man_(man), cpu_(cpu), emu_(emu), client_(std::make_unique<TraceClient>(8192)) {}

void TraceMan::CheckClient() {
  // Read unsigned: the manager's "unknown" (0x80000000) keeps the client.
  std::uint32_t frames = emu_ ? static_cast<std::uint32_t>((*emu_)[14]) : static_cast<std::uint32_t>(size_);
  if (frames >= 0x7FFFFFFFu || static_cast<std::int32_t>(frames) == size_) return;
  size_ = static_cast<std::int32_t>(frames);
  client_ = std::make_unique<TraceClient>(size_);
}

void TraceMan::DoGetTraceInfo(int* out) {
  if (out) std::memcpy(out, client_->settings, sizeof client_->settings);
}

int TraceMan::DoSetTraceMode(int flags, int mode) {
  CheckClient();
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->SetTraceMode(flags, mode, &scratch) : -1;
}

int TraceMan::DoGetTraceMode(int flags, int& mode) {
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->GetTraceMode(flags, &mode, &scratch) : -1;
}

int TraceMan::DoSetTraceCollectionMode(int flags, const int* settings, int& out) {
  std::int32_t copy[simfront::kTraceCollectionValues] = {};
  if (settings) {
    std::memcpy(copy, settings, sizeof copy);
    client_->settings[6] = settings[6];
  }
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  if (b) b->SetTraceCollectionMode(flags, copy, &scratch);
  out = copy[1];
  return 0;
}

int TraceMan::DoGetTraceStatus(int flags, int* settings) {
  std::int32_t record[simfront::kTraceCollectionValues] = {};
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  if (b) b->GetTraceCollectionMode(flags, record, &scratch);
  if (settings) {
    std::memcpy(settings, record, sizeof record);
    client_->settings[6] = settings[6];
  }
  return 0;
}

int TraceMan::DoControlTrace(int flags, int action) {
  CheckClient();
  virt::Broker* b = CurrentBroker();
  Status scratch = 0;
  return b ? b->ControlTrace(flags, action, &scratch) : -1;
}

int TraceMan::DoDispatch(int request, HWND window) {
  CheckClient();
  if (request != 1) return request - 1;
  virt::Broker* b = CurrentBroker();
  std::int32_t first = 0, last = -1, full = 0, mark = 0;
  Status status = simfront::kStopped;
  int n = 0;
  if (b && b->GetTraceStatus(0, &first, &last, &full, &mark, &status) == 0) n = last - first + 1;
  man_->HandOver(status);
  for (int i = 0; b && i < n; ++i) {
    int f = first + i;
    unsigned char record[simfront::kTraceFrameRecordSize] = {};
    b->GetTraceEx(0, f, 1, -1, 0, 127, record, &status);
    TraceFrame* frame = client_->frame(f);
    if (!frame) continue;
    auto le = [&](int at, int bytes) {
      std::uint32_t v = 0;
      for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | record[at + k];
      return v;
    };
    for (int k = 0; k < 5; ++k) frame->v[k] = le(4 * k, 4);
    frame->v[5] = le(20, 2);
    frame->v[6] = le(22, 4);
    frame->v[7] = 0;
  }
  man_->HandOver(status);
  if (n < 0) n = 0;
  client_->progress[0] = n;
  client_->progress[1] = 0;
  client_->progress[2] = 0;
  client_->progress[3] = n - 1;
  SetMarkFrame(mark);
  // The array {0x2301, "PilotHubLib"} in the form the host takes its named
  // notifications in (a heap VARIANT holding it); a bare array would be
  // freed by the host as something it is not.
  if (!window) return 0;
  return zaddin::PostNamedNotify(window, 0, kTraceUploaded, {"PilotHubLib"}, nullptr) ? 1 : 0;
}

int TraceMan::DoStoreTraceData(const unsigned char* data, int first, int count) {
  if (!data) return 0;
  int pos = 2;
  auto be = [&](int bytes) {
    std::uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v = (v << 8) | data[pos++];
    return v;
  };
  int m = static_cast<int>(be(4));
  if ((static_cast<std::uint32_t>(man_->fminf()[4]) & ~0xFFFu) == 0x1000) return m;
  const int widths[7] = {(*emu_)[8], 4, (*cpu_)[5], (*cpu_)[14], (*emu_)[20], (*cpu_)[12], (*emu_)[7]};
  for (int i = 0; i < m && i < count; ++i) {
    TraceFrame* frame = client_->frame(first + i);
    TraceFrame scratch{};
    TraceFrame* into = frame ? frame : &scratch;
    for (int k = 0; k < 7; ++k) into->v[k] = be(std::clamp(widths[k], 0, 4));
    into->v[7] = 0;
  }
  if (m >= count) return count;
  for (int i = m; i < count; ++i)
    if (TraceFrame* frame = client_->frame(first + i)) *frame = TraceFrame{};
  return count - m;
}

}  // namespace virt
