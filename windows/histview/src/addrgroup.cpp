/*
 * Turns trace address groups into text and back, exchanges them with the trace command object
 * through named calls, and applies the editing rules to a list in memory. Reading runs from a
 * named call through CallText to the parsers; writing formats the list and passes it as one
 * string. AddGroupEntry and EditGroupEntry change only the vector they are given, so nothing
 * reaches the emulator until a caller sends the list. Flags of 0 mark a free slot throughout,
 * which is why a group without a use carries 4.
 */
#include "addrgroup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addin.h"
#include "caps.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"

namespace histview {
namespace {

// A named call on the trace command object; FALSE when unknown or failed.
bool Call(const char* name, const VARIANT& in, VARIANT* out = nullptr) {
  bool known = false;
  const HRESULT hr = CallNamed(Addin().trace, name, in, out, &known);
  return known && SUCCEEDED(hr);
}

// A call that succeeds without returning a string gives true and an empty text.
bool CallText(const char* name, const VARIANT& in, std::string& text) {
  CComVariant out;
  if (!Call(name, in, &out)) return false;
  text = out.vt == VT_BSTR ? zo::AnsiFromBstr(out.bstrVal) : std::string();
  return true;
}

// A result that cannot be converted counts as 0, with true returned. A VT_BOOL true converts to
// -1, so callers compare with 0 and not with 1.
bool CallLong(const char* name, LONG& value) {
  CComVariant out;
  if (!Call(name, CComVariant(), &out)) return false;
  CComVariant number;
  value = SUCCEEDED(VariantChangeType(&number, &out, 0, VT_I4)) ? number.lVal : 0;
  return true;
}

// Holds a plain number and owns nothing, so it needs no VariantClear.
VARIANT Ushort(WORD value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI2;
  v.uiVal = value;
  return v;
}

// The first and second flags held, without the group at skip.
void CountFlags(const AddressGroups& groups, std::size_t skip, int& first, int& second) {
  // Groups with flags 1, 3, 2 and 4 give first = 2 and second = 2: the 3 counts on both sides, the
  // 4 on neither.
  first = second = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i == skip) continue;
    const DWORD f = groups[i].flags;
    if (f == 1 || f == 3) ++first;
    if (f == 2 || f == 3) ++second;
  }
}

// Returns groups.size() when nothing matches; the same value as skip leaves no group out. Free
// slots are passed over even if their address still matches.
std::size_t FindBase(const AddressGroups& groups, DWORD base, std::size_t skip) {
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (i != skip && groups[i].flags != 0 && groups[i].address == base) return i;
  return groups.size();
}

// Counts without the groups about to change, then asks whether one more fits: 15 other first flags
// still allow a new one, 16 do not. A skip equal to groups.size() means none, and the skipB !=
// skipA test keeps one group from being subtracted twice.
bool OverLimit(const AddressGroups& groups, std::size_t skipA, std::size_t skipB, DWORD chosen) {
  int first = 0, second = 0;
  CountFlags(groups, skipA, first, second);
  if (skipB < groups.size() && skipB != skipA) {
    const DWORD f = groups[skipB].flags;
    if (f == 1 || f == 3) --first;
    if (f == 2 || f == 3) --second;
  }
  return ((chosen & 1) && first > kMaxPerFlag - 1) || ((chosen & 2) && second > kMaxPerFlag - 1);
}

// Choosing neither flag gives 4, not 0, since 0 would turn the group into a free slot and hide it
// from the list.
DWORD FlagsOf(DWORD chosen) { return chosen & 3 ? chosen & 3 : 4; }

}  // namespace

std::string FormatGroup(const TraceAddressGroup& group) {
  char text[64];
  std::snprintf(text, sizeof text, "%d, 0x%08lx, %d", static_cast<int>(group.number),
                static_cast<unsigned long>(group.address), static_cast<int>(group.flags));
  return text;
}

// Base 0 lets strtoul read "0x200000" as hex and "010" as octal 8; a token without digits gives 0.
// The group is left untouched when fewer than three tokens are found.
int ParseGroupText(const std::string& text, TraceAddressGroup& group) {
  const std::string cut = text.substr(0, 255);
  DWORD values[3] = {};
  int found = 0;
  std::size_t at = 0;
  while (found < 3) {
    at = cut.find_first_not_of(" \t,", at);
    if (at == std::string::npos) break;
    // find_first_of gives npos for the last token, so the end is capped at the length of the text.
    const std::size_t end = std::min(cut.find_first_of(" \t,", at), cut.size());
    values[found++] = static_cast<DWORD>(std::strtoul(cut.substr(at, end - at).c_str(), nullptr, 0));
    at = end;
  }
  if (found < 3) return -1;
  group.number = values[0];
  group.address = values[1];
  group.flags = values[2];
  return 0;
}

// The prefix is the position in the list, not the group number: group 5 in first place gives "0:5,
// 0x00200000, 3;".
std::string FormatGroupList(const AddressGroups& groups) {
  std::string text;
  for (std::size_t i = 0; i < groups.size(); ++i) text += std::to_string(i) + ":" + FormatGroup(groups[i]) + ";";
  return text;
}

AddressGroups ParseGroupList(const std::string& text, std::size_t max) {
  AddressGroups groups;
  std::size_t at = 0;
  while (at < text.size() && groups.size() < max) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(at, end - at);
    // The position prefix is dropped, so order alone decides where a group lands. A piece that
    // does not parse is skipped and does not count towards max.
    if (const std::size_t colon = piece.find(':'); colon != std::string::npos) piece = piece.substr(colon + 1);
    TraceAddressGroup group;
    if (ParseGroupText(piece, group) == 0) groups.push_back(group);
    at = end + 1;
  }
  return groups;
}

// The caller's list is replaced only when the call succeeds.
bool ReadAutoGroups(AddressGroups& groups) {
  std::string text;
  if (!CallText("GetAutoTraceAddressGroup", CComVariant(), text)) return false;
  groups = ParseGroupList(text);
  return true;
}

bool UseAutoGroups() { return Call("SetAutoTraceAddressGroup", CComVariant()); }

bool SetManualGroups(const AddressGroups& groups) {
  return Call("SetManualTraceAddressGroup", CComVariant(FormatGroupList(groups).c_str()));
}

bool IsAutoGroupMode(bool& automatic) {
  LONG value = 0;
  if (!CallLong("GetAutoTraceAddressGroupFlag", value)) return false;
  automatic = value != 0;
  return true;
}

bool SetConvertPriority(bool on) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return Call("SetAddressConvertPriority", v);
}

bool GetConvertPriority(bool& on) {
  LONG value = 0;
  if (!CallLong("GetAddressConvertPriority", value)) return false;
  on = value != 0;
  return true;
}

// Also false when the returned text has fewer than three fields.
bool ReadGroup(WORD number, TraceAddressGroup& group) {
  std::string text;
  if (!CallText("GetTraceAddressGroup", Ushort(number), text)) return false;
  return ParseGroupText(text, group) == 0;
}

bool WriteGroup(int index, const TraceAddressGroup& group) {
  const std::string text = std::to_string(index) + ":" + FormatGroup(group) + ";";
  return Call("SetTraceAddressGroup", CComVariant(text.c_str()));
}

bool ClearGroup(WORD number) { return Call("ClearTraceAddressGroup", Ushort(number)); }
bool ClearAllGroups() { return Call("ClearTraceAddressGroupAll", CComVariant()); }
bool GroupStatus(std::string& text) { return CallText("StatusTraceAddressGroup", CComVariant(), text); }

// An address of 0x00345678 belongs to the group with base 0x00200000. The limit check leaves out a
// group already at that base, so flags it holds are not counted twice.
GroupEdit AddGroupEntry(AddressGroups& groups, DWORD address, DWORD chosen) {
  const DWORD base = GroupBase(address);
  const std::size_t found = FindBase(groups, base, groups.size());
  if (OverLimit(groups, found, groups.size(), chosen)) return GroupEdit::Limit;
  if (found == groups.size()) {
    int used = 0;
    bool taken[kMaxGroups] = {};
    for (const TraceAddressGroup& g : groups)
      if (g.flags != 0) {
        ++used;
        if (g.number < kMaxGroups) taken[g.number] = true;
      }
    // With at most 63 groups in use, at least one of the 64 numbers is free, so the search below
    // ends inside the array.
    if (used > kMaxGroups - 1) return GroupEdit::Limit;
    DWORD number = 0;
    while (taken[number]) ++number;
    TraceAddressGroup group;
    group.number = number;
    group.address = base;
    group.flags = FlagsOf(chosen);
    groups.push_back(group);
  } else if (chosen & 3) {
    TraceAddressGroup& group = groups[found];
    // The 4 has to go before the new bits are added: 4 | 1 would be 5, which none of the flag
    // tests recognise.
    if (group.flags == 4) group.flags = 0;
    group.flags |= chosen & 3;
  }
  return GroupEdit::Done;
}

GroupEdit EditGroupEntry(AddressGroups& groups, std::size_t index, DWORD address, DWORD chosen) {
  if (index >= groups.size()) return GroupEdit::Limit;
  const DWORD base = GroupBase(address);
  const std::size_t other = FindBase(groups, base, index);
  // Both the edited group and the one already at the new base are left out of the count, since the
  // chosen flags go to one of them.
  if (OverLimit(groups, index, other, chosen)) return GroupEdit::Limit;
  if (other == groups.size()) {
    groups[index].address = base;
    groups[index].flags = FlagsOf(chosen);
  } else if (chosen & 3) {
    // Unlike adding, this replaces the flags instead of merging them, and the group at index stays
    // as it was.
    groups[other].flags = chosen & 3;
  }
  return GroupEdit::Done;
}

// With flags 1, 0, 2 row 1 is record 2, because the free slot has no row. A row outside the list
// gives -1.
int RecordOfRow(const AddressGroups& groups, int row) {
  int shown = -1;
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (groups[i].flags != 0 && ++shown == row) return static_cast<int>(i);
  return -1;
}

}  // namespace histview
