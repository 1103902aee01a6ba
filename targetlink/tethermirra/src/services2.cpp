// Trace, timers, RAM trace, flash memory, communication time-out,
// performance measurement, coverage, tuning, steal clock, pod options and
// the communication-disorder events of the emulator object.
#include <algorithm>
#include <vector>

#include "mfc/app.h"
#include "mfc/wnd.h"
#include "mirra.h"
#include "tethercommon/traceforms.h"

namespace {

// Values of a list whose entries point to 32-bit values; false when the
// list holds fewer than n entries or a null one.
bool PointedValues(const CPtrArray& list, INT_PTR n, std::vector<unsigned long>& out) {
  if (list.GetSize() < n) return false;
  out.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, 0);
  for (INT_PTR i = 0; i < n; ++i) {
    auto* v = static_cast<const ULONG*>(list[i]);
    if (!v) return false;
    out[static_cast<std::size_t>(i)] = *v;
  }
  return true;
}

}  // namespace

int CTetherMirra::UpdateEmulationControl(unsigned mask, int on) {
  unsigned word = static_cast<unsigned>(emulationControl_);
  word = on ? (word | mask) : (word & ~mask);
  emulationControl_ = static_cast<int>(word);
  return last_ = man_->controlEmulation(emulationControl_);
}

// ---- trace

int CTetherMirra::ReadTrace(int start) {
  if (!tab_.trace) return -1;
  CWnd* main = AfxGetMainWnd();
  HWND window = (start && main) ? main->GetSafeHwnd() : HWND();
  tab_.trace->Dispatch(start ? 1 : 2, static_cast<LPARAM>(static_cast<std::uint32_t>(window)));
  return 0;
}

void* CTetherMirra::GetFrameValue(int frame) { return tab_.trace ? tab_.trace->GetFrameValue(frame) : nullptr; }

int CTetherMirra::GetTraceBuffer(CTetherTraceProgress* progress) {
  const std::int32_t* p = tab_.trace ? tab_.trace->GetReadProgress() : nullptr;
  if (!p) return -1;
  if (progress) {
    progress->total = p[0];
    progress->remaining = p[1];
    progress->from = p[2];
    progress->to = p[3];
    progress->mark = -1;
    progress->flag = p[4];
  }
  return p[4];
}

int CTetherMirra::SetTraceMode(int kind, int value) {
  if (GetRunFlag() == 1 && !mirra::IsKavelC1(productCode())) return -1;
  if (!tab_.trace) return last_ = -1;
  if (mirra::IsVornOrKavel(productCode()))
    return last_ = tab_.trace->SetTraceMode(1, tethercommon::TraceModeCode(kind, value));
  int block[16] = {};
  int flags = kind;
  switch (kind) {
    case 0:
      flags = 4, block[2] = 0;
      break;
    case 1:
      flags = 4, block[2] = 2;
      break;
    case 2:
      flags = 0x16, block[1] = 1, block[2] = 1;
      block[4] = value == 0 ? 1 : value == 1 ? 0x8000 : value == 2 ? 0xFFFF : 0;
      break;
    default:
      break;
  }
  return last_ = tab_.trace->SetTraceOptions(flags, block);
}

int CTetherMirra::SetTraceCondition(int kind, int value) {
  if (GetRunFlag() == 1 && !mirra::IsKavelC1(productCode())) return -1;
  if (!tab_.trace) return last_ = -1;
  if (mirra::IsVornOrKavel(productCode()))
    return last_ = tethercommon::SetClassicTraceCondition(*tab_.trace, kind, value, productCode(), false, last_);
  int block[16] = {};
  int flags = value;
  switch (kind) {
    case 1:
      flags = 0x14, block[2] = 2, block[4] = value / 2 - 1;
      break;
    case 2:
      flags = 2, block[1] = value != 1 ? 1 : 0;
      break;
    case 3:
      return 0;
    case 4:
      return last_ = man_->controlTimer(2, 1, value ? 6 : 5);
    case 5:
      flags = 8, block[3] = value == 1 ? 2 : value == 2 ? 0 : 1;
      break;
    default:
      break;
  }
  return last_ = tab_.trace->SetTraceOptions(flags, block);
}

int CTetherMirra::EnableTrace(int on) { return last_ = tab_.trace ? tab_.trace->ControlTrace(1, on ? 1 : 0) : -1; }

int CTetherMirra::ClearTrace() { return last_ = tab_.trace ? tab_.trace->ControlTrace(1, 2) : -1; }

int CTetherMirra::SetTraceFullBreak(void*, int on, int) { return UpdateEmulationControl(1, on); }

int CTetherMirra::SetTraceAddressTable(int kind, CPtrArray& addresses) {
  std::vector<unsigned long> values;
  // Sixteen addresses or none are sent.
  if (!PointedValues(addresses, 16, values) || !tab_.trace) return last_ = -1;
  return last_ = tab_.trace->SetAddressTable(kind ? 6 : 9, values.data());
}

int CTetherMirra::GetTraceValue(int kind) {
  if (kind == 0) return emuinf_[14];
  if (kind == 1) return ~emuinf_[17];
  return 0;
}

int CTetherMirra::NotifyTraceFrames(int value, int) {
  CDWordArray list;
  list.Add(static_cast<DWORD>(value));
  return SetOption(0x403, list);
}

int CTetherMirra::ClearTraceRange(int flags) { return tab_.trace ? tab_.trace->ClearTraceRange(flags) : -1; }

// ---- timers

int CTetherMirra::SetTimer(int timer, int mode) {
  if (timer == 2 && productCode() < 0x1000 && !(mirra::IsKavelC1(productCode()) && controllerKind() == 3)) return 0;
  return last_ = man_->controlTimer(timer, mode, 0);
}

int CTetherMirra::ClearTimer(int timer, int mode, int kind) {
  int code = kind == 1 ? 6 : kind == 2 ? 7 : kind == 3 ? 10 : 5;
  return last_ = man_->controlTimer(timer, mode, code);
}

int CTetherMirra::ReadTimer(int timer, int mode, ULONG values[2]) {
  unsigned long a = 0, b = 0;
  last_ = man_->readTimer(timer, mode, a, b);
  if (values) values[0] = static_cast<ULONG>(a), values[1] = static_cast<ULONG>(b);
  return last_;
}

int CTetherMirra::GetTimerProperty(int kind) { return kind == 1 ? emuinf_[4] : 1; }

int CTetherMirra::ReadTimerEx(int timer, int mode, ULONG* single, ULONG pair1[2], ULONG pair2[2], ULONG pair3[2],
                              ULONG pair4[2], ULONG pair5[2]) {
  unsigned long v[11] = {};
  last_ = man_->ExpandreadTimer(timer, mode, v);
  auto put = [&](ULONG* pair, int i) {
    if (pair) pair[0] = static_cast<ULONG>(v[i]), pair[1] = static_cast<ULONG>(v[i + 1]);
  };
  if (single) *single = static_cast<ULONG>(v[0]);
  put(pair1, 1);
  put(pair2, 3);
  put(pair3, 5);
  put(pair4, 7);
  if (pair5) {
    pair5[0] = static_cast<ULONG>(v[9]);
    pair5[1] = static_cast<ULONG>(v[10]) == 0xFFFFFFFFu ? 0 : static_cast<ULONG>(v[10]);
  }
  return RemapError(last_);
}

// ---- RAM trace

int CTetherMirra::SetRamTrace(CWordArray& addresses, CPtrArray& values, int mode) {
  INT_PTR n = addresses.GetSize();
  std::vector<unsigned long> data;
  if (!PointedValues(values, n, data)) return last_ = -1;
  std::vector<long> areas(static_cast<std::size_t>(n) + 1, 0);
  for (INT_PTR i = 0; i < n; ++i) areas[static_cast<std::size_t>(i)] = addresses[i];
  return last_ = man_->setRamtrace(static_cast<long>(n), areas.data(), data.data(), mode);
}

int CTetherMirra::ReadRamTrace(CWordArray& addresses, CByteArray results[4]) {
  return tethercommon::ReadRamTraceInto(*man_, productCode() == 0x700, addresses, results);
}

int CTetherMirra::SetRamMonitorMap(CTetherRamMonitorMap* area) {
  return last_ = tethercommon::SetRamMonitorMapOn(*man_, area);
}

int CTetherMirra::ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) {
  return tethercommon::ReadRamMonitorInto(*man_, start ? *start : 0, count, results);
}

int CTetherMirra::GetRamTraceSize() {
  return mirra::IsVornOrKavel(productCode()) ? emuinf_[18] : (emuinf_[18] & 0xFFFFFF);
}

int CTetherMirra::GetRamTraceRatio() {
  auto item = static_cast<std::uint32_t>(emuinf_[18]);
  if (mirra::IsQuor(productCode()) && controllerKind() == 3 && item > 0xFFFFFF)
    return static_cast<int>((item & 0xFFFFFF) / (item >> 24));
  return 0;
}

int CTetherMirra::ClearRamMonitorMap(int area) { return last_ = man_->clearRammonitorMap(area); }

int CTetherMirra::SetRamTraceStop(int stop, void*) {
  runTimeAccess_ = stop == 0 ? 1 : 0;
  return 0;
}

// ---- flash memory

int CTetherMirra::SetFlashInfo(int kind, int, int n, CPtrArray& starts, CPtrArray& sizes, int* result) {
  std::vector<unsigned long> a, b;
  if (!PointedValues(starts, starts.GetSize(), a) || !PointedValues(sizes, sizes.GetSize(), b) ||
      starts.GetSize() < n || sizes.GetSize() < n)
    return last_ = -1;
  int answer = 0;
  last_ = man_->setFlashInf(kind, n, a.data(), b.data(), answer);
  if (result) *result = answer;
  return RemapError(last_);
}

int CTetherMirra::ReadFlash(int start, int total, unsigned char* buffer) {
  int done = 0;
  return RemapError(last_ = man_->readFlashBuf(start, total, done, buffer));
}

int CTetherMirra::WriteFlash(int start, int total, const unsigned char* data) {
  return RemapError(last_ = man_->writeFlashBuf(start, total, data));
}

int CTetherMirra::GetFlashStatus(int value, int* status) {
  int s = 0;
  last_ = man_->getFlashStatus(1, value, s);
  if (status) *status = s;
  return RemapError(last_);
}

int CTetherMirra::GetFlashStatusEx(int value, int which, int* done) {
  int s = 0;
  last_ = man_->getFlashStatus(which ? 0x82 : 2, value, s);
  if (done) *done = s == 0 ? 1 : 0;
  return RemapError(last_);
}

int CTetherMirra::ControlFlash(int operation, ULONG address, CString area, TetherFlashProgress progress,
                               void* argument) {
  // Operations 0 to 9 only: a higher number would send whatever the
  // progress argument holds as a flash code.
  if (operation < 0 || operation > 9) return last_ = -1;
  static const int kCodes[] = {1, 2, 8, 9, -1, 0x10, 0x11, 0x20, 0x21, 0x20};
  int code = operation == 4 ? (mirra::IsKavelC1(productCode()) ? 10 : 9) : kCodes[operation];
  if (area.str() == "External") code |= 0x80;
  int low = static_cast<int>(address & 0xFFFF), high = static_cast<int>(address >> 16);
  last_ = man_->controlFlashEx(code, low, high, 0, progress, argument);
  if (last_ < 0 && code == 10) last_ = man_->controlFlashEx(9, low, high, 0, progress, argument);
  return RemapError(last_);
}

int CTetherMirra::SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) {
  long first = a ? *a : 0, third = c ? *c : 0;
  last_ = man_->setExtFlashInf(first, b, third, d, e);
  if (a) *a = static_cast<LONG>(first);
  if (c) *c = static_cast<LONG>(third);
  return RemapError(last_);
}

// ---- steal clock

int CTetherMirra::SetStealClock(int kind, int value) {
  if (!mirra::IsQuor(productCode()) || controllerKind() == 1) return last_ = 0;
  unsigned bits = static_cast<unsigned>(stealClock_);
  auto setOrClear = [&](unsigned bit, bool on) { bits = on ? (bits | bit) : (bits & (~bit & 0xFF)); };
  switch (kind) {
    case 0:
      bits = 4;
      break;
    case 1:
      bits = static_cast<unsigned>(value);
      break;
    case 2:
      setOrClear(2, value & 1);
      setOrClear(4, value & 2);
      break;
    case 3:
      setOrClear(1, value != 0);
      break;
    case 4:
      bits = 7;
      break;
    default:
      break;
  }
  last_ = man_->setStlClock(static_cast<int>(bits));
  if (last_ >= 0) stealClock_ = static_cast<int>(bits);
  return last_;
}

// ---- communication time-out

int CTetherMirra::SetCommTimeout(LONG milliseconds) { return last_ = man_->SetTimeout0(milliseconds); }

int CTetherMirra::GetCommTimeout(LONG* milliseconds) {
  long value = milliseconds ? *milliseconds : 0;
  last_ = man_->GetTimeout0(&value);
  if (milliseconds) *milliseconds = static_cast<LONG>(value);
  return last_;
}

// ---- performance measurement

int CTetherMirra::SetPerformanceMode(int mode) { return last_ = man_->setPMode(mode); }

int CTetherMirra::SetPerformanceAll(int number, int value, int kind, ULONG* a1, ULONG* a2, ULONG* a3, ULONG* a4) {
  auto at = [](const ULONG* p) { return p ? static_cast<std::int32_t>(*p) : 0; };
  PRpfmset setting{{kind, at(a1), at(a2), at(a3), at(a4), 0xC0, static_cast<std::int32_t>(0xFFFFFF3Fu)}};
  return last_ = man_->setPall(number, value, setting);
}

int CTetherMirra::ReadPerformanceAll(int number, CTetherPerformanceResult* result) {
  int echoed = 0;
  unsigned long first = 0, second = 0;
  PRpfmdat data{};
  last_ = man_->readPall(number, echoed, first, second, data);
  if (last_ >= 0 && result) {
    result->timer[0] = static_cast<ULONG>(first);
    result->timer[1] = static_cast<ULONG>(second);
    static const int kOrder[] = {0, 1, 2, 3, 4, 5, 8, 9, 6, 7};
    for (int i = 0; i < 10; ++i) result->values[i] = data.m[kOrder[i]];
  }
  return last_;
}

int CTetherMirra::SetPointToPoint(CTetherParameter* start, CTetherParameter* end, int value3, int value4,
                                  ULONG* address5, ULONG* address6) {
  last_ = man_->setPatt(start ? start->value() : 0, end ? end->value() : 0, value3, value4, address5 ? *address5 : 0,
                        address6 ? *address6 : 0);
  if (last_ < 0) {
    int failure = last_;
    man_->setPMode(1);
    last_ = failure;
  }
  return last_;
}

int CTetherMirra::ReadPointToPoint(CTetherPointToPointResult* result) {
  unsigned long first = 0, second = 0, third = 0, counts[10] = {};
  int n = 0;
  last_ = man_->readPatt(first, second, third, n, counts);
  if (last_ >= 0 && result) {
    result->values[0] = static_cast<LONG>(first);
    result->values[1] = static_cast<LONG>(second);
    result->values[2] = static_cast<LONG>(third);
    for (int i = 0; i < std::clamp(n, 0, 10); ++i) result->counts.Add(static_cast<DWORD>(counts[i]));
  }
  return last_;
}

// ---- coverage

int CTetherMirra::SetCoverage(int kind) {
  static const int kCodes[] = {2, 1, 4, 8, 0x10, 6, 4, -1};
  int code = kind >= 0 && kind <= 7 ? kCodes[kind] : 6;
  return last_ = man_->setCoverage(code, 0);
}

int CTetherMirra::ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) {
  unsigned long a = address ? *address : 0;
  unsigned int n = size ? *size : 0;
  return last_ = man_->readCoverage(a, n, buffer);
}

// ---- tuning

int CTetherMirra::SetTuneData(int a, ULONG* address, CByteArray& data, int b) {
  INT_PTR n = data.GetSize();
  // Values of 1, 2 or 4 bytes: a longer one has no value to send.
  if (n > 4) return -1;
  int size = n == 2 ? 1 : n == 4 ? 2 : 0;
  std::uint32_t value = 0;
  for (INT_PTR i = 0; i < n; ++i) {
    if (cpuinf_[0] != 0)
      value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    else
      value = (value << 8) | data[i];
  }
  return man_->setTuneData(a, address ? *address : 0, static_cast<long>(static_cast<std::int32_t>(value)), size, b);
}

int CTetherMirra::NotifyTuning(int a, int kind) { return man_->setTuneMode(a, kind); }

int CTetherMirra::WriteTuneMemory(ULONG* address, short length, const unsigned char* data) {
  if (!tab_.relay || !address) return last_ = -1;
  return last_ = tab_.relay->SetMem(*address, length, data, 0);
}

// ---- pod options

int CTetherMirra::SetOption(int kind, CDWordArray& values) {
  std::vector<unsigned long> list(static_cast<std::size_t>(values.GetSize()) + 1, 0);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) list[static_cast<std::size_t>(i)] = values[i];
  last_ = man_->setOption(kind, static_cast<int>(values.GetSize()), list.data());
  return RemapError(last_);
}

int CTetherMirra::GetOption(int kind, CDWordArray& values) {
  int n = static_cast<int>(values.GetSize());
  auto* offered = n > 0 ? new unsigned long[static_cast<std::size_t>(n)] : nullptr;
  for (int i = 0; i < n; ++i) offered[i] = values[i];
  unsigned long* list = offered;
  last_ = man_->getOption(kind, n, list);
  if (last_ >= 0) {
    values.RemoveAll();
    for (int i = 0; list && i < n; ++i) values.Add(static_cast<DWORD>(list[i]));
  }
  // The manager takes an offered list over; what it hands back is ours.
  delete[] list;
  return RemapError(last_);
}

// ---- communication-disorder events

int CTetherMirra::GetDisorderEvent(int direct, int event) {
  int number = event;
  if (!direct && KavelC1On(4)) number = events_.slots().Lookup(event);
  PRevent scratch{};
  int count = 0;
  return man_->getEvent(number, scratch, count) == 0 ? 1 : 0;
}

int CTetherMirra::ClearDisorderEvent(int direct, int event) {
  if (!direct) {
    events_.slots().Release(event);
    return 0;
  }
  man_->clearTrigger(event);
  return man_->clearEvent(event);
}
