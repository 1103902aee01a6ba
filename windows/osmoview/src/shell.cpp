/*
 * Holds the add-in's one ShellState and answers questions about its command table. kCommandRows is
 * the fixed source: InitialCommandTable makes fresh rows from it and CommandsOfKernel picks the
 * ids for a kernel kind. The lookups of template and tab work on Shell().table instead, so they
 * find nothing until that table has been filled.
 */
#include "shell.h"

#include "kernelcodes.h"
#include "objectlink.h"

namespace osmo {
namespace {

struct CommandRow {
  LONG id;
  bool vorn, quor, quori4;
};
// The command table in its order; the order decides FindTemplateIndex.
constexpr CommandRow kCommandRows[] = {
    {54150, true, true, true},   {54151, true, true, true},   {54152, true, true, true},   {54153, true, false, false},
    {54154, false, true, true},  {54155, false, true, true},  {54156, true, true, true},   {54157, true, true, true},
    {54158, false, true, false}, {54161, false, false, true}, {54159, false, true, false}, {54164, false, false, true},
    {54160, true, true, true},   {54162, true, true, true},   {54163, true, true, true},
};

RtosCommandEntry* Row(LONG id) {
  for (RtosCommandEntry& row : Shell().table)
    if (row.commandId == id) return &row;
  return nullptr;
}

}  // namespace

ShellState& Shell() {
  static ShellState state;
  return state;
}

DWORD TargetFlagsOfWord0(SHORT word0) {
  switch (static_cast<WORD>(word0)) {
    case 1:
      return 0x1;
    case 2:
      return 0x10;
    case 3:
      return 0x100;
    default:
      return 0x1000;
  }
}

void CRtosEnv::ReadTargetKind() {
  SHORT word0 = 0;
  pilothub::IManager* manager = Shell().manager;
  if (!manager || FAILED(manager->GetTargetInfoWord0(&word0))) {
    targetFlags = 0;
    return;
  }
  targetFlags = TargetFlagsOfWord0(word0);
}

void CRtosEnv::DetectKernelKind() {
  // The first symbol found decides; with none of them kernelKind keeps its former value.
  const CObjectFileLink& link = ObjectLink();
  if (link.GetSymbolAddress("_Osmo_Rlog") != -1)
    kernelKind = kKernelQuori4;
  else if (link.GetSymbolAddress("_Osmo_Wlog") != -1)
    kernelKind = kKernelQuor;
  else if (link.GetSymbolAddress("OsmoC_EVT") != -1)
    kernelKind = kKernelVorn;
}

std::vector<RtosCommandEntry> InitialCommandTable() {
  std::vector<RtosCommandEntry> table;
  for (const CommandRow& row : kCommandRows) table.push_back({row.id, row.id == 54163 ? -2 : -1, 0, 0});
  return table;
}

std::vector<LONG> CommandsOfKernel(DWORD kind) {
  std::vector<LONG> ids;
  for (const CommandRow& row : kCommandRows)
    if ((kind == kKernelVorn && row.vorn) || (kind == kKernelQuor && row.quor) || (kind == kKernelQuori4 && row.quori4))
      ids.push_back(row.id);
  return ids;
}

bool IsRtosCommand(LONG id) { return Row(id) != nullptr; }

// A command without an index of its own takes that of the nearest row above: with 54150 at 0 and
// 54151 at -1, asking for 54151 gives 0. The value -2 also ends the search. An unknown id gives
// -1.
LONG FindTemplateIndex(LONG id) {
  auto& table = Shell().table;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].commandId != id) continue;
    // k is unsigned, so it is tested before it is decremented; the first row looked at is i
    // itself, the last is 0.
    for (std::size_t k = i + 1; k-- > 0;)
      if (table[k].templateIndex != -1) return table[k].templateIndex;
    return -1;
  }
  return -1;
}

void SetTemplateIndex(LONG id, LONG index) {
  if (RtosCommandEntry* row = Row(id)) row->templateIndex = index;
}

UINT CommandTextId(LONG id) {
  static constexpr LONG kTexts[][2] = {{54150, 14111}, {54151, 14112}, {54152, 14113}, {54153, 14114}, {54154, 14115},
                                       {54155, 14116}, {54156, 14117}, {54157, 14118}, {54158, 14119}, {54161, 14124},
                                       {54159, 14120}, {54164, 14125}, {54160, 14121}, {54162, 14122}, {54163, 14123}};
  for (const auto& row : kTexts)
    if (row[0] == id) return static_cast<UINT>(row[1]);
  return 0;
}

// An unknown id gives 0, which a caller cannot tell from a row on tab 0.
LONG GetCommandTab(LONG id) {
  const RtosCommandEntry* row = Row(id);
  return row ? row->tabIndex : 0;
}

}  // namespace osmo
