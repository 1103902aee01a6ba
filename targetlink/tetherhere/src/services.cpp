// Mapping, memory, registers, execution, break map, trace, timers and RAM
// trace of the local object.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "here.h"
#include "tethercommon/objectforms.h"
#include "tethercommon/runrequests.h"
#include "tethercommon/traceforms.h"
#include "tetherif/objectsettings.h"
#include "mfc/app.h"
#include "mfc/wnd.h"

namespace here {

// ---- mapping

int CTetherHere::HasMapping() { return tethercommon::IsQuor(productCode()) ? 1 : 0; }

int CTetherHere::SetMap(CMapObject* map) {
  if (!map || !tab_.relay) return last_ = -1;
  const char* name = map->attribute.name();
  int attribute = (name && *name) ? ProfileInt("MapAttribute", name, 0) : map->attribute.value();
  int options = static_cast<int>(std::strtol(map->option.GetString(), nullptr, 10));
  return last_ = tab_.relay->SetMap(map->area, map->start, static_cast<int>(map->size), attribute, options);
}

int CTetherHere::ClearMap(CMapObject* map) {
  if (!map || !tab_.relay) return last_ = -1;
  return last_ = tab_.relay->ClearMap(map->area);
}

int CTetherHere::GetMapAlignment() {
  if (productCode() == 0x680 || productCode() == 0x690) return 1;
  return ProfileInt("Mapping", "Alignment", 128);
}

// ---- memory

bool CTetherHere::Unaligned(ULONG address, int access) const {
  if (productCode() <= 0xFFF) return false;
  return (access == 1 && (address & 1)) || (access == 2 && (address & 3));
}

int CTetherHere::GetVerifySetting() { return ProfileInt("Memory", "Verify", 0); }

// Reads into buffer or writes data, piece by piece.
int CTetherHere::Pieces(ULONG address, int length, int access, unsigned char* buffer, const unsigned char* data,
                        int* received) {
  int piece = ProfileInt("Memory", "Maxsize", 2048);
  int code = access;
  bool unaligned = Unaligned(address, access);
  bool swap = unaligned && cpuinf_[0] != 0;
  if (unaligned) {
    piece = access == 1 ? 2 : 4;
    // Unaligned pieces travel as bytes, reversed on a target whose order
    // differs from the simulator's.
    if (buffer || swap) code = 0;
  }
  if (piece <= 0) return last_ = -1;
  std::vector<unsigned char> copy;
  for (int done = 0; done < length;) {
    int n = std::min(length - done, piece);
    if (buffer) {
      last_ = relay()->GetMem(address + static_cast<ULONG>(done), n, buffer + done, code);
      if (last_ < 0) break;
      if (swap) std::reverse(buffer + done, buffer + done + n);
      *received += n;
    } else {
      const unsigned char* bytes = data + done;
      if (swap) {
        copy.assign(bytes, bytes + n);
        std::reverse(copy.begin(), copy.end());
        bytes = copy.data();
      }
      last_ = relay()->SetMem(address + static_cast<ULONG>(done), n, bytes, code);
      if (last_ < 0) break;
    }
    done += n;
  }
  return last_;
}

int CTetherHere::ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) {
  if (!address || !length || !received || (*length > 0 && !buffer)) return last_ = -1;
  *received = 0;
  if (!tab_.relay) return last_ = -1;
  return Pieces(*address, *length, access, buffer, nullptr, received);
}

int CTetherHere::WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) {
  if (!address || !length || (*length > 0 && !data)) return last_ = -1;
  if (!tab_.relay) return last_ = -1;
  return Pieces(*address, *length, access, nullptr, data, nullptr);
}

int CTetherHere::FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) {
  if (!address || !length || patternLength <= 0 || !pattern || !tab_.relay) return last_ = -1;
  if (*length <= 0) return last_;
  return last_ = tethercommon::FillInPieces(*tab_.relay, *address, *length, patternLength, pattern,
                                            ProfileInt("Memory", "Maxsize", 2048));
}

int CTetherHere::CopyMemory(ULONG* source, int* length, ULONG* destination) {
  if (!source || !length || !destination || !tab_.relay) return last_ = -1;
  if (*length <= 0) return last_;
  return last_ = tethercommon::CopyInPieces(*tab_.relay, *source, *length, *destination,
                                            ProfileInt("Memory", "Maxsize", 2048));
}

// ---- registers

int CTetherHere::GetRegisterInfo(CTetherRegInfo* info) {
  return last_ = tethercommon::RegisterInfoInto(*man_, info, false);
}

// ---- execution

int CTetherHere::Go(int mode, int) {
  if (!tab_.relay) return last_ = -1;
  if (mode == 0 || mode == 2) return last_ = tab_.relay->Run(0);
  if (mode == 1) return last_ = tab_.relay->Run(2);
  return last_;
}

int CTetherHere::Stop() {
  if (!tab_.relay) return last_ = -1;
  unsigned long address = 0;
  return last_ = tab_.relay->Stop(address);
}

int CTetherHere::Reset(int) { return last_ = tab_.relay ? tab_.relay->Reset(1) : -1; }

int CTetherHere::Step(int flags, ULONG* address, int) { return last_ = tethercommon::StepFrom(tab_, flags, address); }

int CTetherHere::GetStatus(ULONG* status) { return last_ = tethercommon::ReadRunStatus(*man_, status); }

int CTetherHere::ControlInterrupt(int enable) { return last_ = tethercommon::ControlStopInterrupt(tab_, enable); }

// ---- break map

int CTetherHere::SetBreakMap(int area, ULONG* start, LONG* size, int restore) {
  int n = area + 1;
  unsigned long oldStart = 0;
  long oldSize = 0;
  man_->getTrapMap(n, oldStart, oldSize);
  man_->clearTrapMap(n);
  last_ = man_->setTrapMap(n, start ? *start : 0, size ? *size : 0);
  if (last_ < 0 && restore) man_->setTrapMap(n, oldStart, oldSize);
  return last_;
}

// ---- trace

bool CTetherHere::TraceCodes() const {
  switch (productCode()) {
    case 0x200:
    case 0x280:
    case 0x2A0:
    case 0x2C0:
    case 0x680:
    case 0x690:
    case 0x700:
      return true;
    default:
      return false;
  }
}

int CTetherHere::ReadTrace(int start) {
  if (!tab_.trace) return -1;
  CWnd* main = AfxGetMainWnd();
  HWND window = (start && main) ? main->GetSafeHwnd() : HWND();
  return trace()->Dispatch(start ? 1 : 2, window);
}

void* CTetherHere::GetFrameValue(int frame) { return tab_.trace ? tab_.trace->GetFrameValue(frame) : nullptr; }

int CTetherHere::GetTraceBuffer(CTetherTraceProgress* progress) {
  if (!tab_.trace) return -1;
  const std::int32_t* p = tab_.trace->GetReadProgress();
  int mark = 0;
  tab_.trace->GetMarkFrame(mark);
  if (progress && p) {
    progress->total = p[0];
    progress->remaining = p[1];
    progress->from = p[2];
    progress->to = p[3];
    progress->mark = mark;
  }
  return mark;
}

int CTetherHere::SetTraceMode(int kind, int value) {
  if (GetRunFlag() == 1) return -1;
  if (!TraceCodes()) return 0;
  if (!tab_.trace) return last_ = -1;
  return last_ = tab_.trace->SetTraceMode(1, tethercommon::TraceModeCode(kind, value));
}

int CTetherHere::SetTraceCondition(int kind, int value) {
  if (GetRunFlag() == 1) return -1;
  if (!TraceCodes()) return 0;
  if (!tab_.trace) return last_ = -1;
  return last_ = tethercommon::SetClassicTraceCondition(*tab_.trace, kind, value, productCode(), true, last_);
}

int CTetherHere::EnableTrace(int on) { return last_ = tab_.trace ? tab_.trace->ControlTrace(1, on ? 1 : 0) : -1; }

int CTetherHere::ClearTrace() { return last_ = tab_.trace ? tab_.trace->ControlTrace(1, 2) : -1; }

int CTetherHere::SetTraceFullBreak(void*, int on, int) { return last_ = man_->controlEmulation(on == 1 ? 1 : 0); }

int CTetherHere::GetTraceValue(int kind) {
  if (kind == 0) return emuinf_[14];
  if (kind == 1) return ~emuinf_[17];
  return 0;
}

// ---- timers

int CTetherHere::SetTimer(int timer, int mode) {
  if (timer == 2) return 0;
  return last_ = man_->controlTimer(timer, mode, 0);
}

int CTetherHere::ClearTimer(int timer, int mode, int) { return last_ = man_->controlTimer(timer, mode, 5); }

int CTetherHere::ReadTimer(int timer, int mode, ULONG values[2]) {
  unsigned long a = 0, b = 0;
  last_ = man_->readTimer(timer, mode, a, b);
  if (values) values[0] = static_cast<ULONG>(a), values[1] = static_cast<ULONG>(b);
  return last_;
}

int CTetherHere::ReadTimerEx(int, int, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*) { return RemapError(-1); }

// ---- RAM trace

int CTetherHere::SetRamTrace(CWordArray& addresses, CPtrArray& values, int) {
  long n = static_cast<long>(addresses.GetSize());
  // A value list shorter than the addresses is refused before sending.
  if (values.GetSize() < n) return last_ = -1;
  std::vector<long> areas(static_cast<std::size_t>(n) + 1, 0);
  std::vector<unsigned long> data(static_cast<std::size_t>(n) + 1, 0);
  for (long i = 0; i < n; ++i) {
    auto* v = static_cast<CTetherAddress*>(values[static_cast<INT_PTR>(i)]);
    if (!v) return last_ = -1;
    areas[static_cast<std::size_t>(i)] = addresses[static_cast<INT_PTR>(i)];
    data[static_cast<std::size_t>(i)] = v->value;
  }
  return last_ = man_->setRamtrace(n, areas.data(), data.data());
}

int CTetherHere::ReadRamTrace(CWordArray& addresses, CByteArray results[4]) {
  return tethercommon::ReadRamTraceInto(*man_, true, addresses, results);
}

int CTetherHere::SetRamMonitorMap(CTetherRamMonitorMap* area) {
  return last_ = tethercommon::SetRamMonitorMapOn(*man_, area);
}

int CTetherHere::ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) {
  return tethercommon::ReadRamMonitorInto(*man_, start ? *start : 0, count, results);
}

int CTetherHere::GetRamTraceRatio() {
  auto item = static_cast<std::uint32_t>(emuinf_[18]);
  if (productCode() > 0xFFF && (fminf_[1] == 2 || fminf_[1] == 3) && item > 0xFFFFFF)
    return static_cast<int>((item & 0xFFFFFF) / (item >> 24));
  return 0;
}

// ---- performance and coverage

int CTetherHere::SetPerformanceMode(int mode) { return last_ = man_->setPMode(mode); }

int CTetherHere::SetCoverage(int kind) { return last_ = man_->setCoverage(kind, 0); }

}  // namespace here
