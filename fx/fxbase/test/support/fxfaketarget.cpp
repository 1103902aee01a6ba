/*
 * Plays a target in memory: service calls work on plain containers and answer with codes the test
 * sets beforehand. Code under test asks GetInterface for a service kind and gets this same object
 * back through the matching base, so the services share one state. Bytes stored by WriteMemory,
 * FillMemory, CopyMemory or Poke are what ReadMemory, the RAM trace and monitor reads and the
 * flash read see. Many calls leave their arguments in log or in dedicated lists, which the test
 * inspects afterwards. SetRamTrace has to come before ReadRamTrace, which takes its addresses from
 * the last list sent.
 */
#include "fxfaketarget.h"

#include <cstdio>
#include <algorithm>
#include <new>

namespace fxfake {

namespace {
std::string HexText(ULONG value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
  return buffer;
}
}  // namespace

// Matches plain text prefixes, not whole words: "GetMap" also counts "GetMapAll", and "SetMap 1"
// also counts "SetMap 10 ...". End the prefix with a space to pin a number.
int FakeTarget::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& line : log)
    if (line.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

CTetherCommand* FakeTarget::GetInterface(int kind) {
  // Counted before the check on kinds, so refused requests are included.
  ++interfaceRequests;
  if (!kinds.count(kind)) return nullptr;
  switch (kind) {
    case kTetherProgram:
      // The object has several service bases, so the cast picks the one through which the
      // CTetherCommand pointer is formed. A new service needs its own case here; listing its kind
      // in kinds alone still yields null.
      return static_cast<CTetherProgram*>(this);
    case kTetherInfo:
      return static_cast<CTetherInfo*>(this);
    case kTetherMapping:
      return static_cast<CTetherMapping*>(this);
    case kTetherExecution:
      return static_cast<CTetherExecution*>(this);
    case kTetherOption:
      return static_cast<CTetherOption*>(this);
    case kTetherMemory:
      return static_cast<CTetherMemory*>(this);
    case kTetherRegister:
      return static_cast<CTetherRegister*>(this);
    case kTetherTimer:
      return static_cast<CTetherTimer*>(this);
    case kTetherRamTrace:
      return static_cast<CTetherRamTrace*>(this);
    case kTetherKavelC1BrixCommand:
      return static_cast<CTetherKavelC1BrixCommand*>(this);
    case kTetherCommonTetherCommand:
      return static_cast<CTetherCommonTetherCommand*>(this);
    default:
      return nullptr;
  }
}

int FakeTarget::GetCpuInfo(int kind, ULONG* value) {
  log.push_back("GetCpuInfo " + std::to_string(kind));
  *value = kind == 8 ? byteOrder : 0;
  return 0;
}

// Each area becomes a new heap object handed over through maps; nothing here keeps or frees it.
// The list is filled even when getMapAllAnswer is negative.
int FakeTarget::GetMapAll(CPtrArray& maps) {
  log.push_back("GetMapAll");
  if (failAllocation) throw std::bad_alloc();
  for (const TargetArea& a : areas) {
    auto* m = new CMapObject;
    m->area = a.number;
    m->start = a.start;
    m->size = a.size;
    m->attribute.setName(a.attribute.c_str());
    m->option = a.option.c_str();
    maps.Add(m);
  }
  return getMapAllAnswer;
}

int FakeTarget::GetMap(CMapObject* map) {
  log.push_back("GetMap " + std::to_string(map->area));
  for (const TargetArea& a : areas)
    if (a.number == map->area) {
      map->start = a.start;
      map->size = a.size;
      map->attribute.setName(a.attribute.c_str());
      return 0;
    }
  return -1;
}

int FakeTarget::SetMap(CMapObject* map) {
  log.push_back("SetMap " + std::to_string(map->area) + " " + HexText(map->start) + " " + HexText(map->size) + " " +
                map->attribute.name());
  // An answer set for this start address wins over setMapAnswer. The call is already logged, but a
  // negative answer, or keepSetAreas being false, leaves areas unchanged.
  auto at = setMapAnswerAt.find(map->start);
  const int answer = at != setMapAnswerAt.end() ? at->second : setMapAnswer;
  if (answer < 0 || !keepSetAreas) return answer;
  for (TargetArea& a : areas)
    if (a.number == map->area) {
      // An area with the same number is replaced in place, so setting area 1 twice keeps one entry
      // with the latest range.
      a = {map->area, map->start, map->size, map->attribute.name(), static_cast<const char*>(map->option)};
      return answer;
    }
  areas.push_back({map->area, map->start, map->size, map->attribute.name(), static_cast<const char*>(map->option)});
  return answer;
}

// Clearing a number that is not in areas still returns clearMapAnswer; a negative answer keeps the
// area.
int FakeTarget::ClearMap(CMapObject* map) {
  log.push_back("ClearMap " + std::to_string(map->area));
  if (clearMapAnswer < 0) return clearMapAnswer;
  for (auto it = areas.begin(); it != areas.end(); ++it)
    if (it->number == map->area) {
      areas.erase(it);
      break;
    }
  return clearMapAnswer;
}

int FakeTarget::CanUseMapAttribute(CString* name) {
  log.push_back(std::string("CanUseMapAttribute ") + static_cast<const char*>(*name));
  return refusedAreaNames.count(static_cast<const char*>(*name)) ? 0 : 1;
}

int FakeTarget::ResetIfPending() {
  log.push_back("ResetIfPending");
  return 0;
}

int FakeTarget::SetOption(int kind, CDWordArray& values) {
  std::vector<DWORD> list;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) list.push_back(values[i]);
  options.emplace_back(kind, list);
  log.push_back("SetOption " + std::to_string(kind));
  return 0;
}

void FakeTarget::Poke(ULONG address, const std::vector<unsigned char>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) memory[address + static_cast<ULONG>(i)] = bytes[i];
}

// Uses find rather than operator[], so reading an unwritten address gives 0 without adding an
// entry to memory.
std::vector<unsigned char> FakeTarget::Peek(ULONG address, ULONG count) const {
  std::vector<unsigned char> bytes;
  for (ULONG i = 0; i < count; ++i) {
    auto at = memory.find(address + i);
    bytes.push_back(at == memory.end() ? 0 : at->second);
  }
  return bytes;
}

// Works unit by unit and stops at the first refused one, with received counting only the complete
// units before it. Reading 8 bytes in 4-byte units with a bus error at offset 5 returns -34 and
// received 4. A tail shorter than one unit is not read.
int FakeTarget::ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) {
  log.push_back("ReadMemory " + HexText(*address) + " " + std::to_string(*length) + " " + std::to_string(access));
  *received = 0;
  const int width = UnitWidth(access);
  for (int done = 0; done + width <= *length; done += width) {
    const ULONG unit = *address + static_cast<ULONG>(done);
    for (int i = 0; i < width; ++i) {
      // Bus errors are tested first, so they win when the same address also has a read refusal.
      if (busErrors.count(unit + i)) return -34;
      auto refusal = readRefusals.find(unit + i);
      if (refusal != readRefusals.end()) return refusal->second;
    }
    std::vector<unsigned char> bytes = Peek(unit, static_cast<ULONG>(width));
    // With byteOrder nonzero, memory bytes 34 12 read as a word reach the buffer as 12 34. Single
    // bytes need no swap, and WriteMemory applies the same reversal, so a write followed by a read
    // with the same access returns the same data.
    if (width > 1 && byteOrder != 0) std::reverse(bytes.begin(), bytes.end());
    std::copy(bytes.begin(), bytes.end(), buffer + done);
    *received = done + width;
  }
  return 0;
}

// Refusals are checked per unit just before it is stored, so units ahead of the refused one stay
// written.
int FakeTarget::WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) {
  log.push_back("WriteMemory " + HexText(*address) + " " + std::to_string(*length) + " " + std::to_string(access));
  const int width = UnitWidth(access);
  for (int done = 0; done + width <= *length; done += width) {
    const ULONG unit = *address + static_cast<ULONG>(done);
    for (int i = 0; i < width; ++i) {
      auto refusal = writeRefusals.find(unit + i);
      if (refusal != writeRefusals.end()) return refusal->second;
    }
    std::vector<unsigned char> bytes(data + done, data + done + width);
    if (width > 1 && byteOrder != 0) std::reverse(bytes.begin(), bytes.end());
    Poke(unit, bytes);
  }
  return 0;
}

int FakeTarget::FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) {
  log.push_back("FillMemory " + HexText(*address) + " " + std::to_string(*length) + " " +
                std::to_string(patternLength));
  // Also keeps the modulo below from dividing by zero.
  if (patternLength <= 0) return -1;
  // The whole range is checked before anything is stored, so unlike WriteMemory a refused fill
  // changes nothing.
  for (int i = 0; i < *length; ++i)
    if (writeRefusals.count(*address + i)) return writeRefusals[*address + i];
  // The pattern restarts as often as needed and may be cut at the end: AA BB over 5 bytes gives AA
  // BB AA BB AA.
  for (int i = 0; i < *length; ++i) memory[*address + i] = pattern[i % patternLength];
  return 0;
}

int FakeTarget::CopyMemory(ULONG* source, int* length, ULONG* destination) {
  log.push_back("CopyMemory " + HexText(*source) + " " + std::to_string(*length) + " " + HexText(*destination));
  // The source is copied out in full before the first store, so overlapping ranges come out right.
  // Neither read nor write refusals are consulted.
  const std::vector<unsigned char> bytes = Peek(*source, static_cast<ULONG>(*length));
  Poke(*destination, bytes);
  return 0;
}

int FakeTarget::SetVerify(int on) {
  verifyLog.push_back(on);
  verify = on;
  return 0;
}

// Each record starts where the previous one ends: sizes 4, 4 and 2 get offsets 0, 4 and 8, and
// GetRegisterInfo then reports 10 in second. The order of calls therefore fixes the layout. Names
// too long for the record are truncated.
void FakeTarget::AddRegister(const char* name, LONG id, LONG size) {
  CTetherReg record;
  std::snprintf(record.name, sizeof record.name, "%s", name);
  record.id = id;
  record.size = size;
  record.offset = registerTable.empty() ? 0 : registerTable.back().offset + registerTable.back().size;
  registerTable.push_back(record);
}

int FakeTarget::GetRegisterInfo(CTetherRegInfo* info) {
  log.push_back("GetRegisterInfo");
  if (registerInfoAnswer < 0) return registerInfoAnswer;
  info->count = static_cast<LONG>(registerTable.size());
  info->second = registerTable.empty() ? 0 : registerTable.back().offset + registerTable.back().size;
  // Hands out copies, so changes the caller makes do not reach registerTable.
  for (const CTetherReg& record : registerTable) info->registers.Add(new CTetherReg(record));
  return registerInfoAnswer;
}

// The bank is logged as passed, so -1 stays -1 in the log even though RegisterValue turns it into
// currentBank. A negative answer adds no values.
int FakeTarget::ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) {
  std::string line = "ReadRegisters " + std::to_string(bank);
  for (int i = 0; i < count; ++i) line += " " + std::to_string(ids[i]);
  log.push_back(line);
  if (registerReadAnswer < 0) return registerReadAnswer;
  for (int i = 0; i < count; ++i) {
    auto* value = new CTetherRegisterValue;
    value->value = RegisterValue(bank, ids[i]);
    values.Add(value);
  }
  return registerReadAnswer;
}

int FakeTarget::WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) {
  std::string line = "WriteRegisters " + std::to_string(bank);
  for (int i = 0; i < count; ++i) line += " " + std::to_string(ids[i]);
  log.push_back(line);
  if (registerWriteAnswer < 0) return registerWriteAnswer;
  // Stops at the shorter of count and the value list, so identifiers without a value keep their
  // old contents.
  for (int i = 0; i < count && i < values.GetSize(); ++i)
    RegisterValue(bank, ids[i]) = static_cast<CTetherRegisterValue*>(values[i])->value;
  return registerWriteAnswer;
}

int FakeTarget::GetOption(int kind, CDWordArray& values) {
  auto it = optionValues.find(kind);
  // A kind with no entry also reports success but leaves the caller's array as it was; only a
  // configured kind replaces its contents.
  if (it == optionValues.end()) return 0;
  values.RemoveAll();
  for (DWORD v : it->second) values.Add(v);
  return 0;
}

int FakeTarget::SetTimer(int kind, int index) {
  log.push_back("ClearTimer " + std::to_string(kind) + " " + std::to_string(index));
  return 0;
}

int FakeTarget::ClearTimer(int kind, int index, int mode) {
  log.push_back("SetTimerClock " + std::to_string(kind) + " " + std::to_string(index) + " " + std::to_string(mode));
  return clockAnswer;
}

// On a negative answer both words are left untouched; an unconfigured timer reads as zero.
int FakeTarget::ReadTimer(int kind, int index, ULONG values[2]) {
  if (readTimerAnswer < 0) return readTimerAnswer;
  auto it = timerCounts.find({kind, index});
  values[0] = it == timerCounts.end() ? 0 : it->second.first;
  values[1] = it == timerCounts.end() ? 0 : it->second.second;
  return 0;
}

int FakeTarget::ReadTimerEx(int, int, ULONG* status, ULONG c1[2], ULONG c2[2], ULONG c3[2], ULONG c4[2], ULONG c5[2]) {
  *status = lapStatus;
  ULONG* out[5] = {c1, c2, c3, c4, c5};
  // Each lap count goes in the second word with a zero first word, the same high-first layout as
  // ReadTimer.
  for (int i = 0; i < 5; ++i) {
    out[i][0] = 0;
    out[i][1] = lapCounts[i];
  }
  return 0;
}

namespace {

// Sets one bit per item and always adds a byte beyond the full ones: 10 items give 2 bytes, 8 also
// give 2, and 0 gives 1.
void AllBits(CByteArray& map, int count) {
  map.RemoveAll();
  for (int i = 0; i < count / 8 + 1; ++i) map.Add(0xFF);
}

}  // namespace

// The lists are copied and recorded whatever setTraceAnswer is, so even a refused list becomes the
// one ReadRamTrace uses.
int FakeTarget::SetRamTrace(CWordArray& numbers, CPtrArray& addresses, int mode) {
  std::vector<WORD> n;
  std::vector<ULONG> a;
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) n.push_back(numbers[i]);
  for (INT_PTR i = 0; i < addresses.GetSize(); ++i) a.push_back(static_cast<CTetherAddress*>(addresses[i])->value);
  traceNumbers.push_back(n);
  traceAddresses.push_back(a);
  traceModes.push_back(mode);
  return setTraceAnswer;
}

int FakeTarget::ReadRamTrace(CWordArray& numbers, CByteArray results[4]) {
  // The last list sent maps each number to its address.
  const std::vector<WORD>& n = traceNumbers.empty() ? std::vector<WORD>() : traceNumbers.back();
  for (INT_PTR i = 0; i < numbers.GetSize(); ++i) {
    ULONG address = 0;
    // There is no early exit, so the last entry wins for a repeated number; an unknown number
    // reads address 0. Only the low 16 bits count: 0x12345678 reads 0x5678. The address list must
    // be at least as long as the number list.
    for (std::size_t k = 0; k < n.size(); ++k)
      if (n[k] == numbers[i]) address = traceAddresses.back()[k] & 0xFFFF;
    results[0].Add(Peek(address, 1)[0]);
  }
  for (int m = 1; m < 4; ++m) AllBits(results[m], static_cast<int>(numbers.GetSize()));
  return 0;
}

int FakeTarget::SetRamMonitorMap(CTetherRamMonitorMap* area) {
  MonitorMap seen;
  seen.area = area->area;
  seen.start = area->start;
  seen.size = area->size;
  seen.firstIndex = area->firstIndex;
  seen.count = area->count;
  for (INT_PTR i = 0; i < area->starts.GetSize(); ++i) seen.starts.push_back(area->starts[i]);
  for (INT_PTR i = 0; i < area->lengths.GetSize(); ++i) seen.lengths.push_back(area->lengths[i]);
  monitorMaps.push_back(seen);
  return setMapAnswer2;
}

int FakeTarget::ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) {
  monitorReads.emplace_back(*start, count);
  // Bytes are appended to results[0], while AllBits clears the other three arrays first.
  for (unsigned char byte : Peek(*start, static_cast<ULONG>(count))) results[0].Add(byte);
  for (int m = 1; m < 4; ++m) AllBits(results[m], count);
  return 0;
}

int FakeTarget::ClearRamMonitorMap(int area) {
  clearedMaps.push_back(area);
  return 0;
}

int FakeTarget::SetRamTraceStop(int stop, void* flag) {
  // The flag is both input and output and must point to a LONG. Its incoming value is logged here,
  // before stopFlag overwrites it.
  log.push_back("SetRamTraceStop " + std::to_string(stop) + " " + std::to_string(*static_cast<LONG*>(flag)));
  *static_cast<LONG*>(flag) = stopFlag;
  return 0;
}

int FakeTarget::ReadFlashMemory(ULONG* address, unsigned char* buffer) {
  // The address is logged in decimal, unlike in the memory calls: 0x1000 appears as 4096.
  log.push_back("ReadFlashMemory " + std::to_string(*address));
  *buffer = Peek(*address, 1)[0];
  return 0;
}

}  // namespace fxfake
