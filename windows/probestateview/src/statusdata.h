// The emulator status items: one request to the target command object
// answers names, value strings, readable-while-running flags and
// explanation keys; a value string "text:level:error:message" gives the
// shown text, the level (0 serious, 1 warning, 2 information) and the
// numbers of the emulator's error text and message.  The explanation file
// turns keys into texts and names the status-bar icons of the levels.
#pragma once

#include <string>
#include <vector>

#include "dbgfunc/commands.h"
#include "pilothub/manager.h"

namespace probestateview {

inline constexpr DWORD kErrorBase = 0xE1090000;

struct StatusValue {
  std::string text;
  int level = 3;
  LONG error = -1;
  LONG message = -1;
};
StatusValue ParseStatusValue(const std::string& value);
// A name and a text, and a level of 0, 1 or 2.
bool Displayable(const std::string& name, const StatusValue& value);

struct StatusItemSet {
  std::vector<std::string> names, values, explanations;
  std::vector<unsigned char> whileRunning;
  std::size_t size() const { return names.size(); }
};

// The add-in's explanation file: "..\Config\Addins\EmulatorStatus\Explan.ini"
// beside its library.
std::string ExplanationFilePath();
// The values of the key's section, each followed by CR LF, in file order;
// the key itself when the section is missing or empty.
std::string ExplanationText(const std::string& path, const std::string& key);
// The resource names of section "StatusBarIcon" in file order (level 0 first).
std::vector<std::string> StatusBarIconNames(const std::string& path);

// Selector 1 the list's items, 0 the status bar's; false: no data.
bool ReadItemSet(pilothub::ITargetCommand* target, LONG selector, const std::string& explanationPath,
                 StatusItemSet& out);
// The four arrays as the request answers them; false when any is not of
// its type or their lengths differ or are 0.
bool TakeItemSet(const VARIANT& names, const VARIANT& values, const VARIANT& flags, const VARIANT& explanations,
                 StatusItemSet& out);

// The text export: every item with a name and a text whose level is not
// 3 (readable ones only while the target runs), the name padded to the
// longest name + 1, CR LF after each.
std::string ExportText(const StatusItemSet& set, bool stopped);

// The rows a refresh shows: the item indexes by filter and run state.
std::vector<std::size_t> ShownItems(const StatusItemSet& set, const bool filters[3], bool stopped);

// The stored layout texts.
std::string ColumnWidthText(int name, int value);
// Part i sets width i when it holds more than its prefix.
void ParseColumnWidthText(const std::string& text, int& name, int& value);
std::string FilterText(const bool filters[3]);
void ParseFilterText(const std::string& text, bool filters[3]);

// The error report: the manager's message for a facility-4 code with an
// error number of 2 or more, the system's text otherwise.
void ReportStatusError(pilothub::IManager* manager, HRESULT code);

// UpdateEmulatorStatus (cycle), or the Brix request when it answers 1;
// the answer (below 0 a failure, 0 no polling, above 0 poll).
HRESULT RequestPolling(pilothub::ITargetKavelCommand* kavel, pilothub::ITargetCommand* target, LONG cycle);

}  // namespace probestateview
