// Trace address groups of the real-time emulator: 2 MB regions of the
// address space (base = address with its low 21 bits cleared), up to 64,
// each with two use flags.  The record, its text forms, the named calls
// of the emulator's trace module that read and write groups, and the
// editing rules of the groups page (limits, merging by base address).
#pragma once

#include <string>
#include <vector>

#include "win/base.h"

namespace histview {

struct TraceAddressGroup {
  DWORD number = 0;  // 0-63
  DWORD flags = 0;   // 1 first, 2 second, 3 both, 4 neither, 0 free slot
  DWORD reserved1 = 0;
  DWORD reserved2 = 0;
  DWORD address = 0;  // base address
};
using AddressGroups = std::vector<TraceAddressGroup>;

inline constexpr int kMaxGroups = 64;
inline constexpr int kMaxPerFlag = 16;
inline constexpr DWORD GroupBase(DWORD address) { return address & ~0x1FFFFFu; }

// "%d, 0x%08lx, %d" of number, address, flags.
std::string FormatGroup(const TraceAddressGroup& group);
// The first three tokens (split at " \t,", base detection) of at most 255
// characters: 0, or -1 with fewer than three.
int ParseGroupText(const std::string& text, TraceAddressGroup& group);
// "<i>:<group text>;" for each group in order.
std::string FormatGroupList(const AddressGroups& groups);
// The pieces of a group list text, at most max of them.
AddressGroups ParseGroupList(const std::string& text, std::size_t max = kMaxGroups);

// The named calls (FALSE when no module offers the name or the call fails).
bool ReadAutoGroups(AddressGroups& groups);
bool UseAutoGroups();
bool SetManualGroups(const AddressGroups& groups);
bool IsAutoGroupMode(bool& automatic);
bool SetConvertPriority(bool on);
bool GetConvertPriority(bool& on);
bool ReadGroup(WORD number, TraceAddressGroup& group);
bool WriteGroup(int index, const TraceAddressGroup& group);
bool ClearGroup(WORD number);
bool ClearAllGroups();
bool GroupStatus(std::string& text);

// The page's rules.  Flags chosen: bit 0 first, bit 1 second.
enum class GroupEdit { Done, Limit };
// Adds an entry at address (its base taken): merged into the group with
// that base, else a new group under the smallest free number.
GroupEdit AddGroupEntry(AddressGroups& groups, DWORD address, DWORD chosen);
// Gives the group at index a new address and flags; another group at
// that base takes the flags instead.
GroupEdit EditGroupEntry(AddressGroups& groups, std::size_t index, DWORD address, DWORD chosen);
// Index of the record a list row shows (rows list the groups with flags).
int RecordOfRow(const AddressGroups& groups, int row);

}  // namespace histview
