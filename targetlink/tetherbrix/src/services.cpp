// The debug unit's services other than program, information and status.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brix.h"
#include "tetherif/objectsettings.h"
#include "win/kernel.h"

namespace brix {

// Carries calls from the debugger to the target unit: memory map, memory, registers, running,
// events, trace, timers, RAM trace and flash. The usual path is to check the arguments, turn the
// caller's collections into plain arrays or records, call pair_.control, pair_.trace or manager_,
// keep the raw result in last_ and return it through RemapError. The objects in pair_ can be
// absent, so the methods that use them test for null first. Some calls lean on state left by
// earlier ones: interruptControl_ and maskBits_ pair up two interrupt methods, while ramTraceMap_
// and tuneCache_ let a tuning write show up in the next RAM trace read.
BrixUploadDone BrixTraceUploadDone();

namespace {

// The companion is there only after Boot.
constexpr int kNoCompanion = -1;

// Gives 0 for one byte, 1 for two and 2 for four. Other sizes would also give 0, so ReadValues and
// WriteValues reject them before they get here.
int WidthCode(int bytes) { return bytes == 2 ? 1 : bytes == 4 ? 2 : 0; }

}  // namespace

// Builds the low flag bits that Go and Step add to their run flags. Resources 9 to 12 supply bits
// 0 to 3 and common_ supplies 0x10; with resources 9 and 11 present and common_ set, the result is
// 0x01 | 0x04 | 0x10 = 0x15.
int CTetherBrix::FeatureBits() const {
  int bits = 0;
  for (int i = 0; i < 4; ++i)
    if (Resource(9 + i)) bits |= 1 << i;
  if (common_) bits |= 0x10;
  return bits;
}

// ---- mapping

CString CTetherBrix::MapName(int number) const {
  return tetherif::SettingKeyOf(settingsFile_, "MapAttribute", number, 40960);
}

// Turns the attribute of a map into the number SetMap sends. A name wins over a value, and a name
// is final once the profile has answered; a number from the definition or from the attribute
// itself still goes through the profile below.
int CTetherBrix::MapNumber(const CMapObject& map) const {
  CString name(map.attribute.name());
  int n;
  if (!name.IsEmpty()) {
    // In mode 1 the definition is not asked at all. In other modes the profile is the fallback for
    // a name the definition does not know, or when there is no definition; a name missing from
    // both gives 0.
    if (mode_ == 1) return ProfileInt("MapAttribute", name, 0);
    n = definition_ ? definition_->GetMappingNumber(name) : -1;
    if (n == -1) return ProfileInt("MapAttribute", name, 0);
  } else {
    n = map.attribute.value();
  }
  char key[16];
  std::snprintf(key, sizeof key, "%d", n);
  // The number serves as key and as default, so the profile can renumber an attribute, and one
  // without an entry passes unchanged: 5 stays 5 unless there is a key "5".
  return ProfileInt("MapAttribute", key, n);
}

// Collects the maps by probing each area through GetMap. The count comes from resource 3, or from
// the control companion when that is 0. The caller takes over the CMapObject instances added to
// maps.
int CTetherBrix::GetMapAll(CPtrArray& maps) {
  int n = Resource(3);
  if (n == 0 && pair_.control) n = pair_.control->GetMapCount();
  for (int a = 1; a <= n; ++a) {
    // Each area is asked for under up to three numbers; area 2 gives 2, 0x8002 and 0x4002. The
    // first failure ends the probing of this area only, and the outer loop goes on with the next
    // one.
    for (int number : {a, a | 0x8000, a | 0x4000}) {
      auto map = std::make_unique<CMapObject>();
      map->area = number;
      if (GetMap(map.get()) < 0) break;
      // Ownership leaves the smart pointer only after GetMap succeeded, so a probe that fails
      // frees its object.
      maps.Add(map.release());
    }
  }
  // A failed probe is a normal way to end an area, so the error it left in last_ is wiped here.
  return last_ = 0;
}

int CTetherBrix::GetMap(CMapObject* map) {
  if (!map || !pair_.control) return RemapError(last_ = kNoCompanion);
  std::uint32_t start = 0, size = 0;
  int attribute = 0;
  last_ = pair_.control->GetMap(map->area, &start, &size, &attribute);
  if (last_ >= 0) {
    map->start = start;
    map->size = size;
    // The value is reset and the name set instead, since MapNumber looks at the name first. A map
    // read here can thus be handed back to SetMap.
    map->attribute.value_ = -1;
    map->attribute.setName(MapName(attribute));
  }
  return RemapError(last_);
}

int CTetherBrix::SetMap(CMapObject* map) {
  if (!map || !pair_.control) return RemapError(last_ = kNoCompanion);
  last_ = pair_.control->SetMap(map->area, map->start, map->size, MapNumber(*map));
  return RemapError(last_);
}

int CTetherBrix::ClearMap(CMapObject* map) {
  if (!map || !pair_.control) return RemapError(last_ = kNoCompanion);
  return RemapError(last_ = pair_.control->ClearMap(map->area));
}

// Returns 0 for the three listed names, in upper or lower case, and 1 for any other name or a null
// pointer.
int CTetherBrix::CanUseMapAttribute(CString* name) {
  if (!name) return 1;
  return name->CompareNoCase("urom") == 0 || name->CompareNoCase("ifrom") == 0 || name->CompareNoCase("ufrom") == 0 ? 0
                                                                                                                    : 1;
}

// ---- memory

int CTetherBrix::ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) {
  // A null buffer is accepted only when the length is not positive. This check comes before
  // *received is written, so a rejected call leaves the caller's count as it was.
  if (!address || !length || !received || !pair_.control || (*length > 0 && !buffer)) return RemapError(last_ = -1);
  *received = 0;
  // The access codes are 1 for two-byte units and 2 for four-byte units; everything else is
  // handled as bytes.
  int unit = access == 1 ? 2 : access == 2 ? 4 : 1;
  // From mcuId_ 0x1000 on, a two-byte or four-byte access must sit on its own boundary. An address
  // that does not is served by byte accesses, one unit at a time.
  bool unaligned = mcuId_ >= 0x1000 && ((access == 1 && (*address & 1)) || (access == 2 && (*address & 3)));
  if (unaligned) {
    // A four-byte access at 0x1002 with length 8 becomes two reads of four bytes, at 0x1002 and
    // 0x1006. Bytes at the end that do not fill a unit are left alone, and *received counts the
    // units read before an error.
    for (int at = 0; at + unit <= *length; at += unit) {
      int n = 0;
      last_ = pair_.control->ReadMemory(*address + static_cast<ULONG>(at), unit, 0, buffer + at, 0, &n);
      if (last_ < 0) break;
      // The unit was read as single bytes, so its byte order is turned here when info_[1] is set.
      // WriteMemory does the same turn in the other direction, and the two must stay in step.
      if (info_[1]) std::reverse(buffer + at, buffer + at + unit);
      *received += std::min(n, unit);
    }
    return RemapError(last_);
  }
  // Whole units only, so the unit never writes past the buffer.
  int units = *length >> (access == 1 ? 1 : access == 2 ? 2 : 0);
  int done = 0;
  // The aligned path passes a count of units, not bytes: length 10 with four-byte access asks for
  // 10 >> 2 = 2 units.
  last_ = pair_.control->ReadMemory(*address, units, access, buffer, 0, &done);
  *received = std::min(done, *length);
  return RemapError(last_);
}

// Mirrors ReadMemory, with the same unit sizes, the same alignment rule and the same dropping of
// an incomplete last unit.
int CTetherBrix::WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) {
  if (!address || !length || !pair_.control || (*length > 0 && !data)) return RemapError(last_ = -1);
  // Second generation units refuse a write while the target runs. The code is returned directly,
  // without RemapError and without changing last_.
  if (SecondGeneration() && Running()) return -48;
  int unit = access == 1 ? 2 : access == 2 ? 4 : 1;
  bool unaligned = mcuId_ >= 0x1000 && ((access == 1 && (*address & 1)) || (access == 2 && (*address & 3)));
  if (unaligned) {
    unsigned char copy[4];
    for (int at = 0; at + unit <= *length; at += unit) {
      // The unit goes through a local copy because the caller's data is const and must keep its
      // order when the bytes are reversed.
      std::memcpy(copy, data + at, static_cast<std::size_t>(unit));
      if (info_[1]) std::reverse(copy, copy + unit);
      last_ = pair_.control->WriteMemory(*address + static_cast<ULONG>(at), unit, 1, 0, copy);
      if (last_ < 0) break;
    }
    return RemapError(last_);
  }
  last_ = pair_.control->WriteMemory(*address, *length >> (access == 1 ? 1 : access == 2 ? 2 : 0), 1, access, data);
  return RemapError(last_);
}

// Fills a range by letting the unit repeat the pattern, then writes the start of the pattern once
// more for what is left. Length 10 with a pattern of 4 gives two repeats and a tail of 2 bytes at
// offset 8.
int CTetherBrix::FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) {
  if (!address || !length || patternLength <= 0 || !pattern || !pair_.control) return last_ = -1;
  if (SecondGeneration() && Running()) return -48;
  int repeats = *length / patternLength;
  int tail = *length % patternLength;
  // A range shorter than the pattern has no full repeat. last_ is then set to 0 so that the tail
  // below is still written and no older error blocks it.
  last_ = repeats > 0 ? pair_.control->WriteMemory(*address, patternLength, repeats, 0, pattern) : 0;
  // The part of the pattern that fills the rest.
  if (last_ >= 0 && tail > 0)
    last_ = pair_.control->WriteMemory(*address + static_cast<ULONG>(repeats * patternLength), tail, 1, 0, pattern);
  return RemapError(last_);
}

// Copies by way of the host: the whole source is read before anything is written, so overlapping
// ranges come out right. If the read fails, the destination is not touched.
int CTetherBrix::CopyMemory(ULONG* source, int* length, ULONG* destination) {
  if (!source || !length || !destination || *length < 0 || !pair_.control) return RemapError(last_ = -1);
  // At least one byte is allocated so that data() gives a usable pointer even for length 0.
  std::vector<unsigned char> buffer(static_cast<std::size_t>(*length > 0 ? *length : 1));
  int n = 0;
  last_ = pair_.control->ReadMemory(*source, *length, 0, buffer.data(), 0, &n);
  if (last_ >= 0) last_ = pair_.control->WriteMemory(*destination, *length, 1, 0, buffer.data());
  return RemapError(last_);
}

int CTetherBrix::GetVerifySetting() { return ProfileInt("Memory", "Verify", 0); }

int CTetherBrix::SetVerify(int on) {
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  return RemapError(last_ = pair_.control->SetVerify(on));
}

// ---- registers

int CTetherBrix::GetRegisterInfo(CTetherRegInfo* info) {
  BrixRegisterTable table{};
  last_ = manager_->GetRegisterInfo(&table);
  if (last_ < 0) return RemapError(last_);
  if (info) {
    info->count = table.count;
    info->second = table.second;
    LONG offset = 0;
    for (int i = 0; i < table.count && table.entries; ++i) {
      auto* reg = new CTetherReg;
      const BrixRegisterEntry& e = table.entries[i];
      // strnlen bounds the copy by the size of the entry's field, so a name that fills the field
      // without a terminator is not read past its end.
      std::memcpy(reg->name, e.name, strnlen(e.name, sizeof e.name));
      reg->id = e.number;
      reg->size = e.size;
      // The offset is the sum of the sizes before this register; sizes 4, 4 and 2 give offsets 0,
      // 4 and 8.
      reg->offset = offset;
      offset += e.size;
      info->registers.Add(reg);
    }
  }
  // The entries array is released here, which is why names and numbers are copied out above. It is
  // released even when info is null.
  delete[] table.entries;
  return 0;
}

// Appends one new CTetherRegisterValue per id, in the order of ids, and only if the whole read
// succeeded. The objects belong to whoever owns values.
int CTetherBrix::ReadRegisters(int, int count, const int* ids, CPtrArray& values) {
  if (!pair_.control || count < 0 || (count > 0 && !ids)) return RemapError(last_ = -1);
  std::vector<std::uint32_t> read(static_cast<std::size_t>(count > 0 ? count : 1));
  last_ = pair_.control->ReadRegisters(count, ids, read.data());
  for (int i = 0; last_ >= 0 && i < count; ++i) values.Add(new CTetherRegisterValue{static_cast<LONG>(read[i])});
  return RemapError(last_);
}

int CTetherBrix::WriteRegisters(int, int count, const int* ids, CPtrArray& values) {
  // count may be smaller than the list but not larger, since the loop indexes values by it.
  if (!pair_.control || count < 0 || count > values.GetSize() || (count > 0 && !ids)) return RemapError(last_ = -1);
  std::vector<std::uint32_t> data(static_cast<std::size_t>(count > 0 ? count : 1));
  for (int i = 0; i < count; ++i) {
    auto* v = static_cast<CTetherRegisterValue*>(values[i]);
    // A null entry keeps its place and is written as 0, so ids and data stay lined up.
    data[static_cast<std::size_t>(i)] = v ? static_cast<std::uint32_t>(v->value) : 0;
  }
  return RemapError(last_ = pair_.control->WriteRegisters(count, ids, data.data()));
}

// ---- execution

void CTetherBrix::GuardTimeout(int& saved) {
  long t = 0;
  saved = -1;
  manager_->GetCommTimeout(&t);
  if (runTimeout_ * 1000L >= t) {
    saved = static_cast<int>(t);
    manager_->SetCommTimeout(runTimeout_ * 1000L + 500);
  }
}

// A negative value means GuardTimeout changed nothing, so there is nothing to put back.
void CTetherBrix::RestoreTimeout(int saved) {
  if (saved >= 0) manager_->SetCommTimeout(saved);
}

// A run command that fails with -3 is reported as -48; other results take the usual mapping.
int CTetherBrix::RunResult(int r) { return r == -3 ? -48 : RemapError(r); }

// Starts the target. Mode 1 uses code 128 and adds flag 0x100, mode 2 uses code 2, and other modes
// use 0.
int CTetherBrix::Go(int mode, int address) {
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  if (Running()) return RemapError(-3);
  int code = mode == 1 ? 128 : mode == 2 ? 2 : 0;
  int flags = (mode == 1 ? 0x100 : 0) | FeatureBits();
  {
    // runPending_ is set under lock_ and before the Run call, so other holders of the lock see it
    // before the target can start. The lock is released again before the call, which may last as
    // long as the run timeout.
    std::lock_guard<std::mutex> g(lock_);
    runPending_ = 1;
  }
  int saved;
  GuardTimeout(saved);
  last_ = pair_.control->Run(code, flags, 1, static_cast<std::uint32_t>(address), runTimeout_);
  RestoreTimeout(saved);
  // Mode 1 checks the target whatever the result was. The other modes refresh the status only over
  // USB and only when the run returned exactly 0.
  if (mode == 1)
    manager_->CheckTarget();
  else if (usb_ && last_ == 0)
    RefreshStatus();
  return RunResult(last_);
}

int CTetherBrix::Stop() {
  // While the control is suspended a stop counts as done, and the unit is not contacted.
  // suspended_ is kept by SuspendControl.
  if (suspended_) return 0;
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  last_ = pair_.control->Stop();
  if (last_ >= 0) RefreshStatus();
  return RemapError(last_);
}

// Reset is a Run command with code 129, or 130 when mask_ is set. As in Go, the communication
// timeout is widened around it; the status is refreshed even if it failed.
int CTetherBrix::Reset(int) {
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  int saved;
  GuardTimeout(saved);
  last_ = pair_.control->Run(mask_ ? 130 : 129, 0, 1, 0xBFC00000u, runTimeout_);
  RestoreTimeout(saved);
  RefreshStatus();
  return RunResult(last_);
}

// Applies to mcuId_ 0x0700 only. It reads option 0x202 and issues the reset run when exactly one
// value came back and that value is 1; otherwise the result of GetOption is returned.
int CTetherBrix::ResetIfPending() {
  if (mcuId_ != 0x0700) return last_ = 0;
  CDWordArray values;
  int r = GetOption(0x202, values);
  if (r >= 0 && values.GetSize() == 1 && values[0] == 1 && pair_.control)
    return RemapError(last_ = pair_.control->Run(129, 0, 1, 0, runTimeout_));
  return r;
}

int CTetherBrix::Step(int count, ULONG* address, int flag) {
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  if (Running()) return RemapError(-3);
  // Flag 0x200 goes with every step, next to the feature bits that Go sends too. Code 1 and the
  // count in the next call make the Run a step, and a null address is sent as 0.
  int flags = (flag ? 0x100 : 0) | FeatureBits() | 0x200;
  last_ = pair_.control->Run(1, flags, count, address ? *address : 0, runTimeout_);
  RefreshStatus();
  return RunResult(last_);
}

// Switches interrupts by rewriting the control word. Second generation units read the present word
// and use bit 0x10 as an inverted switch: cleared to enable, set to disable.
int CTetherBrix::ControlInterrupt(int enable) {
  if (!pair_.control) return RemapError(last_ = kNoCompanion);
  std::uint32_t w = 0;
  if (SecondGeneration()) {
    pair_.control->GetInterruptControl(&w);
    w = enable ? (w & ~0x10u) : (w | 0x10u);
  } else {
    // On other units the word comes from the stored copy. The upper 24 bits are kept and the low
    // byte is rebuilt, from maskBits_ when enabling and as 0x71 when disabling.
    w = interruptControl_ & ~0xFFu;
    w = enable ? (w | maskBits_) : (w + 0x71);
  }
  last_ = pair_.control->SetInterruptControl(w);
  // The stored word and state follow only a write that succeeded, so that they keep matching what
  // the unit accepted.
  if (last_ >= 0) {
    interruptControl_ = w;
    interruptEnabled_ = enable;
  }
  return RemapError(last_);
}

// On units other than 0x0700 this reports 0 and leaves both outputs as the caller set them.
int CTetherBrix::GetBreakInterruptState(int* first, int* second) {
  if (mcuId_ != 0x0700 || !pair_.control || !first || !second) return last_ = 0;
  return RemapError(last_ = pair_.control->GetBreakInterrupt(first, second));
}

int CTetherBrix::SetBreakInterruptState(int first, int second) {
  if (mcuId_ != 0x0700 || !pair_.control) return last_ = 0;
  return RemapError(last_ = pair_.control->SetBreakInterrupt(first, second));
}

// Sets the low byte used while interrupts are enabled. Only the bits in 0x61 are taken from flags,
// so 0xFF becomes 0x61.
int CTetherBrix::ExecutionReserved1(int flags) {
  if (SecondGeneration()) return last_ = 0;
  std::uint32_t w = (interruptControl_ & ~0xFFu) | (static_cast<std::uint32_t>(flags) & 0x61);
  // With interrupts enabled the new byte goes to the unit at once. Otherwise it is only remembered
  // in maskBits_, and the next ControlInterrupt that enables them applies it.
  if (interruptEnabled_ && pair_.control) {
    last_ = pair_.control->SetInterruptControl(w);
    if (last_ >= 0) {
      interruptControl_ = w;
      maskBits_ = w & 0xFF;
    }
    return RemapError(last_);
  }
  maskBits_ = static_cast<std::uint32_t>(flags) & 0x61;
  return last_ = 0;
}

int CTetherBrix::ExecutionReserved2(int seconds) {
  runTimeout_ = seconds;
  return last_ = 0;
}

int CTetherBrix::SetExecutionFlag(int flag) {
  CDWordArray values;
  values.Add(static_cast<DWORD>(flag));
  return SetOption(0x105, values);
}

// ---- break map

int CTetherBrix::SetBreakMap(int area, ULONG* start, LONG* end, int keep) {
  if (!SecondGeneration() || !Resource(10)) return 0;
  if (area < 0) {
    // The amount of area is the number of maps to clear: -3 goes through 1, 2 and 3. A map that
    // cannot be read is skipped.
    for (int i = 1; i <= -area; ++i) {
      std::uint32_t s = 0, e = 0;
      if (manager_->GetTrapMap(i, &s, &e) >= 0) last_ = manager_->ClearTrapMap(i);
    }
    return last_;
  }
  // Areas count from 0 here, but the trap maps count from 1.
  int n = area + 1;
  std::uint32_t oldStart = 0, oldEnd = 0;
  // With keep set, the old range is read before the map is cleared, because afterwards it could
  // not be put back if the new range is refused.
  if (keep) manager_->GetTrapMap(n, &oldStart, &oldEnd);
  manager_->ClearTrapMap(n);
  last_ = manager_->SetTrapMap(n, start ? *start : 0, end ? static_cast<std::uint32_t>(*end) : 0);
  if (last_ < 0 && keep) manager_->SetTrapMap(n, oldStart, oldEnd);
  return 0;
}

int CTetherBrix::GetBreakMapResult() {
  if (!SecondGeneration() || !Resource(10)) return 0;
  return resourceCopy_.w[13];
}

// ---- events

int CTetherBrix::EventFlags(const CTetherParameter& item, const char* section, int fallbackForName) const {
  std::string name = item.name();
  if (!name.empty()) return ProfileInt(section, name.c_str(), fallbackForName);
  char key[16];
  std::snprintf(key, sizeof key, "%d", item.value());
  return ProfileInt(section, key, item.value());
}

// The trigger action: -1 none, else code and detail.
int CTetherBrix::EventAction(const CTetherEventTrigger& trigger, int& code, int& detail, int breakKind) const {
  int t = EventFlags(trigger, "Event.Trigger", -1);
  // Units before the second generation get trigger 49 in place of 50.
  if (t == 50 && !SecondGeneration()) t = 49;
  // This has to come before the split: -1 would otherwise be taken apart into code 255 and a
  // detail.
  if (t == -1) return -1;
  // The low byte is the code and the rest is the detail. 0x0431 gives code 49 and detail 4; a
  // break kind of 2 then makes the detail 6, since code 49 also carries the kind.
  code = t & 0xFF;
  detail = t >> 8;
  if (code == 49) detail |= (breakKind >= 1 && breakKind <= 3) ? breakKind : 0;
  return t;
}

namespace {

// Kinds 0, 1, 4 and 5 are simple events with their own manager calls. -1 marks the rest, so
// callers test for a result above 0.
int SimpleCode(int kind) { return kind == 0 ? 2 : kind == 1 ? 1 : kind == 4 ? 8 : kind == 5 ? 16 : -1; }

// Break kind of an event: its kind value when 1 to 3.
int BreakKind(const CTetherEventObject& e) { return e.kind >= 1 && e.kind <= 3 ? e.kind : 0; }

}  // namespace

// Sets one event. Simple kinds go straight to the manager; kind 2 is translated into a
// BrixEventRecord, whose words are filled from the conditions first and then partly overwritten by
// the status. The trigger action is added last, under the number of the event.
int CTetherBrix::SetEvent(CTetherEventObject* event) {
  if (!event) return RemapError(-1);
  int simple = SimpleCode(event->kind);
  if (simple > 0) {
    int number = event->number;
    std::uint32_t address = event->address;
    return RemapError(last_ = manager_->SetSimpleEvent(simple, 1, &number, &address));
  }
  if (event->kind != 2) return RemapError(last_);
  int ac = event->addressCondition, dc = event->dataCondition;
  // Conditions 7 to 10 exist for the second generation only, for addresses and data alike.
  auto allowed = [&](int c) { return (c >= 0 && c <= 6) || (c >= 7 && c <= 10 && SecondGeneration()); };
  if (!allowed(ac) || !allowed(dc)) return RemapError(-2);
  BrixEventRecord r{};
  r.w[1] = ac;
  // Values the condition does not use are sent as 0. Condition 0 drops the address, and the end
  // address counts only from condition 5 on.
  r.w[2] = ac == 0 ? 0 : static_cast<std::int32_t>(event->address);
  r.w[3] = ac <= 4 ? 0 : static_cast<std::int32_t>(event->addressEnd);
  r.w[5] = dc;
  r.w[7] = dc == 0 ? 0 : static_cast<std::int32_t>(event->data);
  r.w[8] = dc >= 5 ? static_cast<std::int32_t>(event->dataMask) : 0;
  // This changes the caller's event: with data conditions 1 to 4 its mask is cleared as well, not
  // just left out of the record.
  if (dc >= 1 && dc <= 4) event->dataMask = 0;
  // The record holds this word inverted. Without a data condition the word becomes ~0, that is all
  // bits set.
  r.w[9] = static_cast<std::int32_t>(~(dc == 0 ? 0u : event->data2));
  if (SecondGeneration()) {
    r.w[10] = static_cast<std::int32_t>(event->external);
    r.w[11] = static_cast<std::int32_t>(~event->externalMask);
  }
  // The order of the tests below matters, because combined bits must be seen before single ones.
  // Flags 0x13 match 0x12 and give type 6; if the test for bit 2 came first, they would give type
  // 2.
  int f = EventFlags(event->status, "Event.Status", 0);
  if (f & 0x200) {
    if (event->registers.IsEmpty()) return RemapError(-2);
    // A register event replaces the address condition set above: the condition becomes 1 and the
    // address word holds the value of the first register in the list.
    r.w[0] = 4;
    r.w[1] = 1;
    r.w[2] = event->registers.GetHead()->value;
  } else if (f & 0x800000) {
    // This status looks at the external input alone, so both conditions are cleared, and any
    // nonzero external value is reduced to 1.
    r.w[0] = 7;
    r.w[5] = 0;
    r.w[1] = 0;
    r.w[11] = 1;
    r.w[10] = event->external != 0 ? 1 : 0;
  } else if (f & 0x40) {
    r.w[0] = 3;
    r.w[5] = 0;
  } else if ((f & 0x12) == 0x12) {
    r.w[0] = 6;
  } else if ((f & 0x11) == 0x11) {
    r.w[0] = 5;
  } else if ((f & 3) == 3) {
    r.w[0] = 8;
  } else if (f & 2) {
    r.w[0] = 2;
  } else if (f & 1) {
    r.w[0] = 1;
  } else if (f == 0) {
    r.w[0] = 255;
  } else if (f == 128) {
    r.w[0] = 9;
  } else {
    return RemapError(-2);
  }
  if (f & 0x200)
    r.w[6] = 0;
  else if (SecondGeneration())
    r.w[6] = event->dataSize;
  else if (event->dataSize >= 0 && event->dataSize <= 3)
    r.w[6] = event->dataSize;
  // The address mask is sent inverted as well. It is set after the status branches, so it applies
  // to every type.
  r.w[4] = static_cast<std::int32_t>(~event->addressMask);
  // For mcuId_ 0x200 to 0x2FF, an odd address with a status other than 1, 2 or 3 loses bit 0 of
  // the inverted mask. Address 0x1001 with mask 0 sends 0xFFFFFFFE instead of 0xFFFFFFFF.
  if (mcuId_ >= 0x200 && mcuId_ <= 0x2FF && (r.w[2] & 1) && f != 1 && f != 2 && f != 3) r.w[4] &= ~1;
  int channel = event->extension - 1;
  last_ = manager_->SetEvent(event->number, &r, channel);
  // Exactly -1 leads to a second try with the same record through the alternate call; other errors
  // are final.
  if (last_ == -1) last_ = manager_->SetEventAlternate(event->number, &r, channel, 0, 0);
  if (last_ < 0) {
    // After a failure the event is cleared, so that no partly set event stays in the unit. The
    // same happens below when its action cannot be set.
    manager_->ClearEvent(event->number);
    return RemapError(last_);
  }
  int code = 0, detail = 0;
  if (EventAction(event->trigger, code, detail, BreakKind(*event)) != -1) {
    last_ = manager_->SetEventAction(event->number, event->number, code, detail);
    if (last_ < 0) manager_->ClearEvent(event->number);
  }
  return RemapError(last_);
}

// Undoes SetEvent, SetSequence or SetTriggerGroup. The type field decides which class the request
// is cast to, so it has to match the real object.
int CTetherBrix::ClearEvent(CTetherEventRequest* request) {
  if (!request) return RemapError(-1);
  int code = 0, detail = 0;
  if (request->type == 0) {
    auto* e = static_cast<CTetherEventObject*>(request);
    int simple = SimpleCode(e->kind);
    if (simple > 0) {
      int number = e->number;
      return RemapError(last_ = manager_->ClearSimpleEvent(simple, 1, &number));
    }
    if (e->kind == 2) {
      // The action goes before the event it hangs on. If that fails, the event is kept and the
      // error is returned.
      if (EventAction(e->trigger, code, detail, 0) != -1 && (last_ = manager_->ClearEventAction(e->number)) < 0)
        return RemapError(last_);
      return RemapError(last_ = manager_->ClearEvent(e->number));
    }
    return RemapError(last_);
  }
  if (request->type == 1) {
    auto* c = static_cast<CTetherEventConnect*>(request);
    // Must match the id in SetSequence: number 3 is 771 for kind 0, 515 for kind 1 and plain 3 for
    // the others.
    int id = c->kind == 0 ? c->number + 768 : c->kind == 1 ? c->number + 512 : c->number;
    if (EventAction(c->trigger, code, detail, 0) != -1) manager_->ClearEventAction(id);
    return RemapError(last_ = manager_->ClearSequence(id));
  }
  if (request->type == 2) {
    auto* g = static_cast<CTetherEventGroup*>(request);
    // Walks the same grid of ids that SetTriggerGroup builds, from the lengths of the two lists.
    // Both lists must therefore be as long as they were when the group was set.
    int groups = static_cast<int>(g->listB.GetCount());
    int members = static_cast<int>(g->listA.GetCount());
    for (int gi = 0; gi < groups; ++gi)
      for (int m = 0; m < members; ++m) last_ = manager_->ClearEventAction(g->number * 4096 + m * 256 + gi);
    return RemapError(last_);
  }
  return RemapError(last_);
}

// Links at least two events, in list order, and gives the sequence its own action if the trigger
// has one. For break triggers the kind is taken from the first event.
int CTetherBrix::SetSequence(CTetherEventConnect* c) {
  if (!c || c->events.GetCount() < 2) return RemapError(-2);
  int code = c->kind == 0 ? 1 : c->kind == 1 ? 0 : c->kind == 2 ? 2 : 255;
  int id = c->kind == 0 ? c->number + 768 : c->kind == 1 ? c->number + 512 : c->number;
  std::vector<int> members;
  for (POSITION p = c->events.GetHeadPosition(); p;) members.push_back(c->events.GetNext(p)->number);
  last_ = manager_->SetSequence(id, code, static_cast<int>(members.size()), members.data());
  int ac = 0, detail = 0;
  if (last_ >= 0 && EventAction(c->trigger, ac, detail, BreakKind(*c->events.GetHead())) != -1)
    last_ = manager_->SetEventAction(id, id, ac, detail);
  return RemapError(last_);
}

// Sets one action for each pair of a listA event and a listB event. The listA event is the source,
// and the number of the listB event becomes the detail of action code 1.
int CTetherBrix::SetTriggerGroup(CTetherEventGroup* group) {
  if (!group) return RemapError(-1);
  std::vector<int> set;
  int gi = 0;
  for (POSITION gp = group->listB.GetHeadPosition(); gp; ++gi) {
    CTetherEventObject* g = group->listB.GetNext(gp);
    int m = 0;
    for (POSITION mp = group->listA.GetHeadPosition(); mp; ++m) {
      CTetherEventObject* member = group->listA.GetNext(mp);
      // Group 1, third listA member and fourth listB member give 4096 + 2 * 256 + 3 = 4611. The
      // parts stay apart only with at most 16 members in listA and 256 in listB.
      int id = group->number * 4096 + m * 256 + gi;
      last_ = manager_->SetEventAction(id, member->number, 1, g->number);
      if (last_ < 0) {
        int failure = last_;
        // The pairs already set are removed in reverse order, so the group is set either as a
        // whole or not at all, and the first error is the one returned.
        for (auto it = set.rbegin(); it != set.rend(); ++it) manager_->ClearEventAction(*it);
        return RemapError(last_ = failure);
      }
      set.push_back(id);
    }
  }
  return RemapError(last_);
}

int CTetherBrix::SetTrigger(CTetherEventRequest* request) {
  if (!request) return RemapError(-1);
  // The old action is cleared before a new one is set. ClearTrigger leaves 0 in last_ when there
  // is nothing to clear, so the check below stops only on a real failure.
  ClearTrigger(request);
  if (last_ < 0) return RemapError(last_);
  const CTetherEventTrigger* trigger = nullptr;
  int breakKind = 0;
  if (request->type == 0) {
    auto* e = static_cast<CTetherEventObject*>(request);
    trigger = &e->trigger;
    breakKind = BreakKind(*e);
  } else if (request->type == 1) {
    auto* c = static_cast<CTetherEventConnect*>(request);
    trigger = &c->trigger;
    if (!c->events.IsEmpty()) breakKind = BreakKind(*c->events.GetHead());
  }
  int code = 0, detail = 0;
  // Requests that are neither event nor sequence have no trigger here, and a trigger may resolve
  // to no action. Both count as success once the old one is cleared.
  if (!trigger || EventAction(*trigger, code, detail, breakKind) == -1) return 0;
  return RemapError(last_ = manager_->SetEventAction(request->number, request->number, code, detail));
}

int CTetherBrix::ClearTrigger(CTetherEventRequest* request) {
  if (!request) return RemapError(-1);
  int code = 0, detail = 0;
  if (request->type == 0) {
    auto* e = static_cast<CTetherEventObject*>(request);
    if (EventAction(e->trigger, code, detail, 0) == -1) return last_ = 0;
    return RemapError(last_ = manager_->ClearEventAction(e->number));
  }
  if (request->type == 1) {
    auto* c = static_cast<CTetherEventConnect*>(request);
    if (EventAction(c->trigger, code, detail, 0) == -1) return last_ = 0;
    if (c->kind == 1) {
      for (int i = 0; i < static_cast<int>(c->events.GetCount()); ++i)
        last_ = manager_->ClearEventAction(c->number * 256 + i);
      return RemapError(last_);
    }
    if (c->kind == 2) return RemapError(last_ = manager_->ClearEventAction(c->number));
  }
  return last_ = 0;
}

// ---- trace

int CTetherBrix::ReadTrace(int start) {
  if (!pair_.trace) return last_ = kNoCompanion;
  // A nonzero start begins an upload that gets the completion callback; zero sends code 2 with no
  // callback.
  return last_ = start ? pair_.trace->Upload(1, BrixTraceUploadDone()) : pair_.trace->Upload(2, nullptr);
}

void* CTetherBrix::GetFrameValue(int frame) { return pair_.trace ? pair_.trace->GetFrameValue(frame) : nullptr; }

int CTetherBrix::GetTraceBuffer(CTetherTraceProgress* progress) {
  if (!pair_.trace || !progress) return RemapError(last_ = kNoCompanion);
  // Both outputs start at zero because progress is filled even after an error.
  std::int32_t q[4] = {};
  std::int32_t p = 0;
  last_ = pair_.trace->GetBufferInfo(q);
  if (last_ >= 0) last_ = pair_.trace->GetBufferPosition(&p);
  progress->total = q[0];
  progress->remaining = q[1];
  progress->from = q[2];
  progress->to = q[3];
  progress->mark = p;
  return RemapError(last_);
}

// Last step of the trace setters. In the records they build, bit n - 1 of w[0] goes with word
// w[n]: 0x34 goes with w[3], w[5] and w[6]. A new word therefore needs its bit in w[0] too. w[1]
// is always sent as 0.
int CTetherBrix::SendTraceSetting(BrixTraceSetting& setting) {
  if (!pair_.trace) return RemapError(last_ = kNoCompanion);
  setting.w[1] = 0;
  return RemapError(last_ = pair_.trace->SetTraceSetting(&setting));
}

int CTetherBrix::SetTraceMode(int type, int kind) {
  BrixTraceSetting s{};
  if (type == 0) {
    s.w[0] = 4;
    s.w[3] = 0;
  } else if (type == 1) {
    s.w[0] = 0x44;
    s.w[3] = 2;
    s.w[7] = kind == 0 ? 1 : kind == 2 ? 3 : 2;
  } else if (type == 2) {
    int size = resourceCopy_.w[19];
    if (kind == 3) {
      s.w[0] = 6;
      s.w[3] = 3;
    } else {
      s.w[0] = 0x16;
      s.w[3] = 1;
      // Chooses a position from the size in resource word 19. With 8192 it is 1 for kind 0, 4096
      // for kind 1 and 8191 for the others.
      s.w[5] = kind == 0 ? 1 : kind == 1 ? size / 2 : size - 1;
    }
    if (!SecondGeneration()) s.w[2] = 1;
    // The guard ends with this block, so traceWaiting_ is set before the setting is sent, but the
    // lock is not held during the call.
    std::lock_guard<std::mutex> g(lock_);
    traceWaiting_ = 1;
  }
  return SendTraceSetting(s);
}

// Maps a condition type to a trace setting. Types that break out of the switch share the send at
// the end; those that return either use another call or have nothing to do.
int CTetherBrix::SetTraceCondition(int type, int value) {
  BrixTraceSetting s{};
  switch (type) {
    case 0:
      s.w[0] = 0x34;
      s.w[3] = 3;
      // The count is sent less one, so a value of 100 goes out as 99.
      s.w[5] = value - 1;
      break;
    case 1:
      if (value > 0) {
        s.w[0] = 0x34;
        s.w[3] = 2;
        s.w[5] = value;
      } else {
        // Zero or a negative value sends only w[3], which is still 0 from the initialisation.
        s.w[0] = 4;
      }
      break;
    case 2: {
      s.w[0] = 2;
      s.w[2] = value != 1;
      std::lock_guard<std::mutex> g(lock_);
      traceWaiting_ = value != 1;
      break;
    }
    case 3:
      return 0;
    case 4:
      if (processorCode_ == 0x654C) return 0;
      // This condition is handled through timer 2, the one that SetTimer leaves alone.
      return RemapError(last_ = manager_->ControlTimer(2, 1, value == 0 ? 0x10 : value == 1 ? 0x14 : 0x12));
    case 5: {
      static const int kWord4[] = {0x10, 0x11, 0x22, 0x23, 0x20, 0x21};
      s.w[0] = 8;
      // Values 3 to 8 index the table from 0, so 5 picks 0x22; anything else sends 0.
      s.w[4] = value >= 3 && value <= 8 ? kWord4[value - 3] : 0;
      break;
    }
    case 6:
      if (pair_.trace) pair_.trace->SetTraceSelect(value);
      return 0;
    case 8:
      // Unlike the case before it, this one also sends the shared setting below, with nothing but
      // bit 0 in w[0].
      if (pair_.trace) pair_.trace->SetTraceSpan(Resource(19), value);
      break;
    case 9:
      s.w[0] = 8;
      s.w[4] = value == 0 ? 0x31 : value == 1 ? 0x32 : 0;
      break;
    case 11:
      s.w[0] = 0x40;
      s.w[7] = value;
      break;
    case 12:
      return RemapError(last_ = manager_->SetOption(0x108, 0, nullptr));
    default:
      break;
  }
  s.w[0] |= 1;
  return SendTraceSetting(s);
}

int CTetherBrix::EnableTrace(int on) {
  if (!pair_.trace) return RemapError(last_ = kNoCompanion);
  // Any nonzero value is reduced to 1, because 2 is the code with which ClearTrace empties the
  // buffer.
  return RemapError(last_ = pair_.trace->EnableTrace(on ? 1 : 0));
}

int CTetherBrix::ClearTrace() {
  if (!pair_.trace) return RemapError(last_ = kNoCompanion);
  return RemapError(last_ = pair_.trace->EnableTrace(2));
}

int CTetherBrix::SetTraceFullBreak(void*, int stop, int value) {
  BrixTraceSetting s{};
  s.w[0] = 0x34;
  s.w[3] = 0;
  s.w[5] = stop ? value : 0;
  s.w[6] = stop != 0;
  return SendTraceSetting(s);
}

int CTetherBrix::SetTraceAddressTable(int flag, CPtrArray& addresses) {
  if (!pair_.trace) return RemapError(last_ = kNoCompanion);
  // The table has 16 entries; a shorter list cannot fill it.
  if (addresses.GetSize() < 16) return last_ = -1;
  // Exactly 16 values are sent. Further entries in the list are ignored, and a null entry is sent
  // as 0.
  std::uint32_t values[16];
  for (int i = 0; i < 16; ++i) {
    auto* a = static_cast<CTetherAddress*>(addresses[i]);
    values[i] = a ? a->value : 0;
  }
  return RemapError(last_ = pair_.trace->SetAddressTable(flag ? 6 : 9, 16, values));
}

int CTetherBrix::NotifyTraceFrames(int a, int b) {
  if (pair_.trace) last_ = pair_.trace->NotifyFrames(a, b);
  return 0;
}

// Reads one 32-bit value in space 3 and cuts a field out of it. Shift 5 and width 3 on 0xE0 give
// 7.
int CTetherBrix::BitFieldRead(ULONG address, int shift, int width, ULONG& out) {
  ULONG at = address;
  int count = 1;
  CDWordArray values;
  int r = ReadValues(&at, &count, 4, 3, values);
  if (r < 0) return r;
  if (values.GetSize() < 1) return RemapError(-1);
  // Full width gets its own mask. The shift below is limited to 0 to 31, because shifting a 32-bit
  // value further is undefined in C++.
  unsigned long long mask = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
  out = static_cast<ULONG>((values[0] >> (shift & 31)) & mask);
  return r;
}

int CTetherBrix::TraceReserved1(void* out, int address, int shift, int width) {
  ULONG value = 0;
  int r = BitFieldRead(static_cast<ULONG>(address), shift, width, value);
  if (r >= 0 && out) *static_cast<ULONG*>(out) = value;
  return r;
}

// Writes a field without disturbing the bits around it. While writeLock_ is set it reports success
// and writes nothing; SetStandAloneMode controls that flag.
int CTetherBrix::TraceReserved2(int value, int address, int shift, int width) {
  if (writeLock_) return 0;
  std::uint32_t result = static_cast<std::uint32_t>(value);
  // A full 32-bit write needs no old value, so the read is skipped.
  if (!(shift == 0 && width == 32)) {
    ULONG current = 0;
    int r = BitFieldRead(static_cast<ULONG>(address), 0, 32, current);
    if (r < 0) return r;
    // Value 0xA at shift 4 and width 4 has mask 0xF0 and turns 0x12345678 into 0x123456A8. Bits of
    // the value that do not fit the width are cut off by the mask.
    std::uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1)) << (shift & 31);
    result =
        (static_cast<std::uint32_t>(current) & ~mask) | ((static_cast<std::uint32_t>(value) << (shift & 31)) & mask);
  }
  ULONG at = static_cast<ULONG>(address);
  CDWordArray values;
  values.Add(result);
  return WriteValues(&at, values, 4, 3);
}

// ---- timers

int CTetherBrix::SetTimer(int timer, int mode) {
  if (timer == 2) return 0;
  return RemapError(last_ = manager_->ControlTimer(timer, mode, 0));
}

int CTetherBrix::ClearTimer(int timer, int mode, int kind) {
  return RemapError(last_ = manager_->ControlTimer(timer, mode, kind == 1 ? 17 : kind == 3 ? 19 : 16));
}

int CTetherBrix::ReadTimer(int timer, int mode, ULONG values[2]) {
  std::uint32_t first = 0, second = 0;
  last_ = manager_->ReadTimer(timer, mode, &first, &second);
  if (values) {
    values[0] = first;
    values[1] = second;
  }
  return RemapError(last_);
}

int CTetherBrix::GetTimerProperty(int kind) { return kind == 0 ? Resource(17) : kind == 1 ? Resource(18) : 1; }

int CTetherBrix::ReadTimerEx(int timer, int mode, ULONG* single, ULONG pair1[2], ULONG pair2[2], ULONG pair3[2],
                             ULONG pair4[2], ULONG pair5[2]) {
  std::uint32_t w[11] = {};
  last_ = manager_->ReadTimerEx(timer, mode, 11, w);
  if (single) *single = w[0];
  ULONG* pairs[5] = {pair1, pair2, pair3, pair4, pair5};
  for (int i = 0; i < 5; ++i)
    if (pairs[i]) {
      // Word 0 is the single value and the five pairs follow it, which makes 11 words. The third
      // pair, i = 2, is w[5] and w[6]. Null pairs are skipped.
      pairs[i][0] = w[1 + 2 * i];
      pairs[i][1] = w[2 + 2 * i];
    }
  return RemapError(last_);
}

// ---- RAM trace

int CTetherBrix::SetRamTrace(CWordArray& addresses, CPtrArray& values, int) {
  ramTraceMap_.clear();
  int n = static_cast<int>(std::min(addresses.GetSize(), values.GetSize()));
  std::vector<std::uint32_t> list(static_cast<std::size_t>(n > 0 ? n : 1)), targets(list.size());
  for (int i = 0; i < n; ++i) {
    list[i] = addresses[i];
    auto* t = static_cast<CTetherAddress*>(values[i]);
    targets[i] = t ? t->value : 0;
    ramTraceMap_[list[i]] = targets[i];
  }
  return RemapError(last_ = manager_->SetRamTrace(n, list.data(), targets.data()));
}

// Returns a data byte per address in results[0] and three sets of flag bits in the other arrays.
// Bytes from recent tuning writes fill entries that the unit did not deliver.
int CTetherBrix::ReadRamTrace(CWordArray& addresses, CByteArray results[4]) {
  int n = static_cast<int>(addresses.GetSize());
  // One byte more than n / 8 covers an incomplete last group and keeps the arrays non-empty for n
  // = 0. Only (n + 7) / 8 bytes are returned: for n = 8, two are allocated and one is handed out.
  std::size_t flagBytes = static_cast<std::size_t>(n / 8 + 1);
  std::vector<std::uint32_t> list(static_cast<std::size_t>(n > 0 ? n : 1)), out(list.size());
  std::vector<unsigned char> data(list.size()), a(flagBytes), c(flagBytes), b(flagBytes);
  for (int i = 0; i < n; ++i) list[i] = addresses[i];
  int got = 0;
  last_ = manager_->ReadRamTrace(n, list.data(), &got, out.data(), data.data(), a.data(), c.data(), b.data());
  if (last_ >= 0 && results) {
    if (!tuneCache_.empty()) {
      for (int i = 0; i < n; ++i) {
        // Entry i is bit i % 8 of byte i / 8, so entry 10 is mask 4 in byte 1.
        unsigned char bit = static_cast<unsigned char>(1u << (i % 8));
        // An entry already flagged in the first set keeps the byte from the unit. The others go
        // from address to target and from target to the cached byte, and are skipped if either
        // step finds nothing.
        if (a[i / 8] & bit) continue;
        auto target = ramTraceMap_.find(list[i]);
        if (target == ramTraceMap_.end()) continue;
        auto cached = tuneCache_.find(target->second);
        if (cached == tuneCache_.end()) continue;
        data[i] = cached->second;
        a[i / 8] |= bit;
        b[i / 8] |= bit;
      }
    }
    for (int i = 0; i < n; ++i) results[0].Add(data[i]);
    for (std::size_t i = 0; i < static_cast<std::size_t>((n + 7) / 8); ++i) {
      results[1].Add(a[i]);
      results[2].Add(c[i]);
      results[3].Add(b[i]);
    }
  }
  RefreshStatus();
  // The cache serves a single read, even a failed one, so that old tuning bytes do not hide later
  // values from the unit.
  tuneCache_.clear();
  return RemapError(last_);
}

int CTetherBrix::SetRamMonitorMap(CTetherRamMonitorMap* area) {
  if (!area) return RemapError(-1);
  // Never more entries than both lists hold.
  int n =
      static_cast<int>(std::min({static_cast<INT_PTR>(area->count), area->starts.GetSize(), area->lengths.GetSize()}));
  // The count comes from the caller and may be negative; as a vector size it would turn into a
  // huge number.
  if (n < 0) n = 0;
  std::vector<std::uint32_t> starts(static_cast<std::size_t>(n > 0 ? n : 1)), lengths(starts.size());
  for (int i = 0; i < n; ++i) {
    starts[i] = area->starts[i];
    lengths[i] = area->lengths[i];
  }
  return RemapError(last_ = manager_->SetRamMonitorMap(area->area, n, starts.data(), lengths.data()));
}

int CTetherBrix::ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) {
  if (count < 0) return RemapError(-1);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(count > 0 ? count : 1));
  int a = 0, b = 0, got = 0;
  last_ = manager_->ReadRamMonitor(start ? static_cast<int>(*start) : 0, &a, &b, &got, buffer.data(), count);
  // The reported count is capped by the buffer size. Only results[0] is filled here.
  if (last_ >= 0 && results)
    for (int i = 0; i < std::min(got, count); ++i) results[0].Add(buffer[i]);
  if (usb_) RefreshStatus();
  return RemapError(last_);
}

int CTetherBrix::GetRamTraceRatio() {
  // Both words are taken as unsigned, and a divisor of 0 gives ratio 0 instead of a division by
  // zero; 1000 and 8 give 125.
  unsigned divisor = static_cast<unsigned>(resourceCopy_.w[21]);
  return divisor ? static_cast<int>(static_cast<unsigned>(resourceCopy_.w[20]) / divisor) : 0;
}

int CTetherBrix::SetRamTraceStop(int kind, void* out) {
  if (kind == 0) {
    last_ = manager_->ControlRamTrace(17);
  } else if (kind == 2) {
    ULONG value = 0;
    // Kind 2 only asks for the state: it reads bits 5 to 7 at address 33 and reports 1 when all
    // three are set.
    last_ = BitFieldRead(33, 5, 3, value);
    if (out) *static_cast<int*>(out) = value == 7 ? 1 : 0;
  } else {
    last_ = manager_->ControlRamTrace(16);
  }
  RefreshStatus();
  return RemapError(last_);
}

// ---- flash

int CTetherBrix::SetFlashInfo(int kind, int, int n, CPtrArray& starts, CPtrArray& sizes, int* result) {
  // Bounded by the caller's number and both lists, so the loop cannot index past the end of
  // either.
  int count = static_cast<int>(std::min({static_cast<INT_PTR>(n), starts.GetSize(), sizes.GetSize()}));
  if (count < 0) count = 0;
  std::vector<std::uint32_t> s(static_cast<std::size_t>(count > 0 ? count : 1)), z(s.size());
  for (int i = 0; i < count; ++i) {
    auto* a = static_cast<CTetherAddress*>(starts[i]);
    auto* b = static_cast<CTetherAddress*>(sizes[i]);
    s[i] = a ? a->value : 0;
    z[i] = b ? b->value : 0;
  }
  return RemapError(last_ = manager_->SetFlashInfo(kind, count, s.data(), z.data(), result));
}

int CTetherBrix::ReadFlash(int a, int b, unsigned char* buffer) {
  unsigned char* where = buffer;
  return RemapError(last_ = manager_->ReadFlash(a, b, &where, buffer));
}

int CTetherBrix::WriteFlash(int a, int b, const unsigned char* data) {
  return RemapError(last_ = manager_->WriteFlash(a, b, data));
}

int CTetherBrix::GetFlashStatus(int a, int* status) {
  int s = 0;
  last_ = manager_->GetFlashStatus(1, a, &s);
  if (status) *status = s;
  return RemapError(last_);
}

int CTetherBrix::GetFlashStatusEx(int a, int which, int* done) {
  // f carries the selector into the call and the status out of it; a status of 0 is reported as
  // done.
  int f = which;
  last_ = manager_->GetFlashStatus(which ? 130 : 2, a, &f);
  if (done) *done = f == 0 ? 1 : 0;
  return RemapError(last_);
}

// Starts a flash operation. Operations 0 to 8 pick their code from the table, where 3 and 4 share
// one; for any other operation, ids is itself the code.
int CTetherBrix::ControlFlash(int operation, ULONG ids, CString area, TetherFlashProgress progress, void* argument) {
  static const int kCodes[] = {1, 2, 8, 9, 9, 16, 17, 32, 33};
  int code = operation >= 0 && operation <= 8 ? kCodes[operation] : static_cast<int>(ids);
  if (area == "External") code |= 0x80;
  // Only two bytes of ids are used: 0x00120034 gives low 0x34 and high 0x12, which the short form
  // below joins to 0x1234.
  int low = static_cast<int>(ids & 0xFF), high = static_cast<int>((ids >> 16) & 0xFF);
  last_ = manager_->ControlFlash(code, low, high, 0, progress, argument);
  // An error that maps to -32 leads to a second try with the short form, which gets the same code
  // and both bytes in one number.
  if (RemapError(last_) == -32) last_ = manager_->ControlFlashShort(code, (high << 8) | low, progress, argument);
  return RemapError(last_);
}

int CTetherBrix::SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) {
  return RemapError(last_ = manager_->SetExtFlashInfo(a, b, c, d, e));
}

// ---- others

int CTetherBrix::SystemCheck(int a, int b, int c, int d) {
  return RemapError(last_ = manager_->SystemCheck(a, b, c, d));
}

// Changes part of the stored setting and sends the whole of it again, so the kinds can be called
// one after another without losing each other's bits.
int CTetherBrix::SetStealClock(int kind, int v) {
  if (SecondGeneration()) return 0;
  switch (kind) {
    case 0:
      stealClock_ = 4;
      break;
    case 1:
      stealClock_ = v;
      break;
    case 2:
      // Bit 1 of v stays where it is and bit 0 moves to bit 2, while bit 0 of the setting is kept.
      // From 0, v = 1 gives 4 and v = 3 gives 6.
      stealClock_ = (stealClock_ & ~6) | (v & 2) | ((v & 1) << 2);
      break;
    case 3:
      stealClock_ = (stealClock_ & ~1) | (v != 0 ? 1 : 0);
      break;
    case 4:
      stealClock_ = v != 0 ? 7 : 0;
      break;
    default:
      break;
  }
  last_ = manager_->SetStealClock(stealClock_);
  return 0;
}

int CTetherBrix::SetOption(int kind, CDWordArray& values) {
  int n = static_cast<int>(values.GetSize());
  std::vector<std::uint32_t> data(static_cast<std::size_t>(n > 0 ? n : 1));
  for (int i = 0; i < n; ++i) data[i] = values[i];
  return RemapError(last_ = manager_->SetOption(kind, n, data.data()));
}

// values is both input and output: its entries go in with the request and are replaced by the
// answer on success. After an error they stay as they were.
int CTetherBrix::GetOption(int kind, CDWordArray& values) {
  int count = static_cast<int>(values.GetSize());
  // A plain new[] array is used, not a vector, because the call gets the address of the pointer.
  // Whatever pointer it leaves is freed with delete[] below.
  auto* buffer = new std::uint32_t[count > 0 ? count : 1];
  for (int i = 0; i < count; ++i) buffer[i] = values[i];
  last_ = manager_->GetOption(kind, &count, &buffer);
  if (last_ >= 0) {
    values.RemoveAll();
    for (int i = 0; i < count && buffer; ++i) values.Add(buffer[i]);
  }
  delete[] buffer;
  return RemapError(last_);
}

int CTetherBrix::SetTuneData(int a, ULONG* address, CByteArray& data, int) {
  unsigned char bytes[8] = {};
  // At most 8 bytes are sent, and the rest of a longer list is ignored.
  int n = static_cast<int>(std::min<INT_PTR>(data.GetSize(), 8));
  for (int i = 0; i < n; ++i) bytes[i] = data[i];
  last_ = manager_->SetTuneData(a, n, address ? static_cast<std::uint32_t>(*address) : 0, bytes);
  RefreshStatus();
  return last_;
}

int CTetherBrix::NotifyTuning(int a, int kind) {
  // Kinds 1, 2 and 3 are renumbered to 2, 0 and 1; others pass unchanged.
  return last_ = manager_->NotifyTuning(a, kind == 1 ? 2 : kind == 2 ? 0 : kind == 3 ? 1 : kind);
}

// Writes one tuning value as a single unit and, once that succeeded, remembers its bytes for the
// next ReadRamTrace. Processor code 0x654C keeps no cache.
int CTetherBrix::WriteTuneMemory(ULONG* address, short length, const unsigned char* data) {
  if (!address || !data || !pair_.control || length <= 0) return last_ = -1;
  int width = length == 2 ? 1 : length == 4 ? 2 : 0;
  last_ = pair_.control->WriteMemory(*address, 1, 1, width, data);
  if (last_ != 0) return last_;
  if (processorCode_ != 0x654C)
    for (int i = 0; i < length; ++i) tuneCache_[*address + static_cast<ULONG>(i)] = data[length - 1 - i];
  return 0;
}

int CTetherBrix::SetCommTimeout(LONG milliseconds) { return last_ = manager_->SetCommTimeout(milliseconds); }

int CTetherBrix::GetCommTimeout(LONG* milliseconds) {
  long t = 0;
  last_ = manager_->GetCommTimeout(&t);
  if (milliseconds) *milliseconds = static_cast<LONG>(t);
  return last_;
}

// Suspends the control in mode 0 or resumes it, and keeps suspended_ in step with the manager.
// Second generation units other than 0x654C suspend the target itself; the rest suspend the link.
int CTetherBrix::SuspendControl(int mode) {
  if (mode == 1) {
    // On mode 1 the suspended state is lifted before the resume command goes out, and set again
    // below if that command fails with one of the listed errors.
    manager_->SetSuspendState(0, 0);
    suspended_ = 0;
  }
  int r;
  if (SecondGeneration() && processorCode_ != 0x654C)
    r = mode == 0 ? manager_->SuspendTarget() : manager_->ResumeTarget();
  else
    r = manager_->SuspendLink(mode);
  last_ = r;
  // Mode 0 counts as suspended whatever the result. For other modes, -160, -13 and -9 mean the
  // control is still not available, so Stop keeps returning early.
  if (mode == 0 || r == -160 || r == -13 || r == -9) {
    manager_->SetSuspendState(1, 0);
    suspended_ = 1;
  } else {
    manager_->SetSuspendState(0, 1);
    suspended_ = 0;
  }
  return r == -9 ? r : RemapError(r);
}

int CTetherBrix::SetStandAloneMode(int mode) {
  // Mode 2 sends no command, so the result already in last_ decides whether the steps below are
  // taken.
  if (mode != 2) {
    int x = 0;
    last_ = manager_->SetStandAloneMode(mode, 0, &x);
  }
  if (last_ == 0) {
    // The unit gets 100 milliseconds after the switch before its status is read.
    Sleep(100);
    RefreshStatus();
    manager_->SetStandAloneFlag(mode == 1 ? 1 : 0);
    // Any mode but 1 locks the field writes in TraceReserved2.
    writeLock_ = mode != 1 ? 1 : 0;
  }
  return RemapError(last_);
}

// Reads the steal clock records of a processor from the definition and sends them in one call.
// Without a definition, or without a first entry, nothing is sent and the result is 0.
int CTetherBrix::SetStealClockInfo(const char* processor) {
  if (!definition_) return 0;
  std::vector<BrixStealClockRecord> records;
  std::vector<std::uint32_t> numbers;
  // Entries are numbered from 0 without gaps, and the first missing one ends the search.
  for (int i = 0;; ++i) {
    char keyword[32];
    std::snprintf(keyword, sizeof keyword, "stealclockinfo%d", i);
    CString text;
    if (!definition_->GetProcessorInfo(keyword, processor ? processor : "", text)) {
      if (i == 0) return 0;
      break;
    }
    std::string all = text.str();
    std::size_t start = 0;
    while (start <= all.size()) {
      std::size_t comma = all.find(',', start);
      std::string item = all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // The items are hexadecimal, with or without 0x, and an empty item counts as 0. The numbers
      // of all entries run into one list, so a record may continue in the next entry.
      numbers.push_back(static_cast<std::uint32_t>(std::strtoul(item.c_str(), nullptr, 16)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Four numbers make a record, the address and three more. An incomplete group at the end is
  // dropped.
  for (std::size_t i = 0; i + 4 <= numbers.size(); i += 4) {
    BrixStealClockRecord r{numbers[i], {numbers[i + 1], numbers[i + 2], numbers[i + 3]}};
    // With info_[1] at 0 the byte position within the 32-bit word is mirrored: 0x1001 becomes
    // 0x1002 and 0x1000 becomes 0x1003.
    if (info_[1] == 0) r.address = (r.address & ~3u) | (3u - (r.address & 3u));
    records.push_back(r);
  }
  return RemapError(last_ = manager_->SetStealClockInfo(static_cast<int>(records.size()), records.data()));
}

int CTetherBrix::SetCommonParameter(int kind, const LONG* request) {
  // Kind 256 never reaches the unit. It sets common_, which from then on adds 0x10 to the flags of
  // Go and Step, and it needs no request.
  if (kind == 256) {
    common_ = 1;
    return last_ = 0;
  }
  if (!request) return RemapError(-1);
  // request must have at least three entries; the third is passed before the second.
  last_ = manager_->SetCommonParameter(kind, request[2], request[1]);
  if (last_ == 0 && kind == 1) {
    std::int32_t block[8] = {};
    // Kind 1 can change the target information, so the stored copy of word 5 is read again. If
    // that read fails, the old value stays.
    if (manager_->GetTargetInfo(block, 8) >= 0) info_[5] = block[5];
  }
  return RemapError(last_);
}

// Reads count values of 1, 2 or 4 bytes and appends them to values. Success is always 0, even if
// the companion returned a positive number.
int CTetherBrix::ReadValues(ULONG* address, int* count, int width, int space, CDWordArray& values) {
  if (width != 1 && width != 2 && width != 4) return -1;
  if (!address || !count || *count < 0 || !pair_.control) return RemapError(last_ = -1);
  unsigned char* buffer = nullptr;
  last_ = pair_.control->ReadBlock(*address, *count, WidthCode(width), space, &buffer);
  if (last_ >= 0 && buffer) {
    for (int i = 0; i < *count; ++i) {
      std::uint32_t v = 0;
      // The first byte is the highest: 0x12 0x34 with width 2 gives 0x1234. WriteValues splits in
      // the same order, so a value read here can be written back unchanged.
      for (int k = 0; k < width; ++k) v = (v << 8) | buffer[i * width + k];
      values.Add(v);
    }
  }
  // ReadBlock leaves an array for the caller to free. Deleting a null pointer does nothing, so the
  // error path needs no test.
  delete[] buffer;
  return last_ >= 0 ? 0 : RemapError(last_);
}

int CTetherBrix::WriteValues(ULONG* address, CDWordArray& values, int width, int space) {
  if (width != 1 && width != 2 && width != 4) return -1;
  if (!address || !pair_.control) return RemapError(last_ = -1);
  int count = static_cast<int>(values.GetSize());
  std::vector<unsigned char> data(static_cast<std::size_t>(count * width > 0 ? count * width : 1));
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < width; ++k)
      data[i * width + k] = static_cast<unsigned char>(values[i] >> (8 * (width - 1 - k)));
  return RemapError(last_ = pair_.control->WriteBlock(*address, count, WidthCode(width), space, data.data()));
}

int CTetherBrix::SetCoverage(int kind) {
  static const int kCodes[] = {2, 1, 4, 8, 16, 6, 4, 255};
  // A kind outside the table uses 6, the same code as kind 5.
  int code = kind >= 0 && kind <= 7 ? kCodes[kind] : 6;
  return last_ = manager_->SetCoverage(code, 0);
}

int CTetherBrix::ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) {
  std::uint32_t a = address ? static_cast<std::uint32_t>(*address) : 0;
  unsigned s = size ? *size : 0;
  return last_ = manager_->ReadCoverage(&a, &s, buffer);
}

}  // namespace brix
