// The tuning settings as CalibView sees them: the tuning module's list of
// setting objects, new setting objects handed to it (as handle-table
// tokens), error numbers and their messages, the size texts, the stored
// column widths, the stream interval and the list's text forms.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/tuninginfo.h"

namespace calibview {

using Setting = zc::ComPtr<pilothub::ITuningInfo>;
using Settings = std::vector<Setting>;

// What a setting holds (get_Name, get_DataType, the value text, the
// enable flag, get_Address and the resolution state).
struct SettingFields {
  std::string name;
  SHORT size = 1;
  std::string value;
  SHORT mode = 0;
  LONG address = 0;
  SHORT state = -1;
};
SettingFields FieldsOf(pilothub::ITuningInfo* setting);
bool Resolved(SHORT state);

// A failure is an error number 256 to 511; the HRESULT does not count.
inline bool IsTuningError(LONG number) { return number >= 256 && number <= 511; }

// The list in order; empty for an empty VARIANT or a refused call.
Settings ReadSettings(pilothub::ITuningCommand* command);
// The setting object of an IDispatch (null when it is none).
Setting SettingOf(IDispatch* object);
// A new "PilotHub.TuningInfo", a copy of from when given; null when the
// class cannot be made.
Setting NewSetting(pilothub::ITuningInfo* from = nullptr);

// The module's operations with the setting objects passed as tokens; each
// answers the error number (0 for success).
SHORT AddSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting);
SHORT ReplaceSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* old, pilothub::ITuningInfo* setting);
SHORT UpdateSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting, SHORT flag);
SHORT RenameSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting, const std::string& value);
SHORT RemoveSetting(pilothub::ITuningCommand* command, pilothub::ITuningInfo* setting);
SHORT StartTuning(pilothub::ITuningCommand* command, SHORT mode);
SHORT SetStreamSettings(pilothub::ITuningCommand* command, LONG interval, const std::string& values, SHORT repetition);
SHORT TuningStatus(pilothub::ITuningCommand* command);
SHORT SizeLimit(pilothub::ITuningCommand* command);

// Size texts of a size code: the list's ("4(float)"; "0" outside 1-4) and
// the script's ("float"; "1" outside 1-4).
std::string ListSizeText(SHORT code);
std::string ScriptSizeText(SHORT code);

// The message string of an error number (0: none).
UINT MessageStringOf(LONG error);
// A message text with its placeholders filled: an empty replacement
// deletes every "%a", "%d", "%i" and then every "()"; otherwise each
// placeholder becomes the replacement.
std::string ComposeMessage(const std::string& text, const std::string& replacement);
// The replacement for a setting context: the address expression for
// "%a", else the value text for "%d", else dmadisable() for "%i".
std::string SettingReplacement(const std::string& text, const SettingFields& setting,
                               const std::function<std::string()>& dmadisable);

// Script error codes of component 0x11A.
inline constexpr std::uint32_t kBadArgument = 0x4100A001;
inline constexpr std::uint32_t kFileNotWritten = 0x411AA081;
inline std::uint32_t CollectionErrorCode(LONG n) { return 0x411AA000u + ((16u + n - 256u) & 0xFFu); }
inline std::uint32_t ItemErrorCode(LONG n) { return 0x411AA000u + ((32u + n - 256u) & 0xFFu); }
inline std::uint32_t OwnErrorCode(int entry) { return 0x411AA000u + static_cast<std::uint32_t>(entry) + 1u; }
UINT OwnErrorString(int entry);

// Column widths: "enable:50,address:200,size:150,value:200".
inline constexpr int kColumnCount = 4;
inline constexpr const char* kColumnKeys[kColumnCount] = {"enable:", "address:", "size:", "value:"};
inline constexpr std::array<int, kColumnCount> kDefaultWidths = {50, 200, 150, 200};
std::string FormatColumnWidths(const std::array<int, kColumnCount>& widths);
// The parts the text holds set their columns; a column the text has no
// part for keeps its width.
void ParseColumnWidths(const std::string& text, std::array<int, kColumnCount>& widths);

// The interval text in tenths of a second (value × 10 plus 1e-4, the
// fraction dropped) for the dialog's OK: above 300 or negative 300, 0
// becomes 1.
LONG IntervalOnOk(const std::string& text);
// The interval as the up-down control reads it: × 10 + 0.5, limited 1-300.
LONG IntervalOfText(const std::string& text);
std::string IntervalText(LONG interval);
// Tenths of an interval of seconds, as the script object takes it (value
// × 10 plus 1e-4, the fraction dropped).
LONG IntervalTenths(double seconds);

// A row of the list: enabled flag and the texts of columns 1 to 3.
struct ListRow {
  bool enabled = false;
  std::string address, size, value;
};
// The separator for a file name: "," for csv, " " for prn, a tab else.
std::string SeparatorOf(const std::string& path);
// "txt", "csv" or "prn" (no case); a path ending in a bare "." gets "txt".
bool ListFilePath(std::string& path);
std::string DelimitedText(const std::vector<ListRow>& rows, const std::string& separator);
std::string FormattedText(const std::vector<ListRow>& rows);

// The Cue script that rebuilds the list (quotes inside texts doubled).
std::string CueScript(const Settings& settings);

// The value history of a row (10) and the address history (capacity):
// a text already there (no case) moves to the front, else the last entry
// goes when full and the text is put in front.  Empty texts are ignored.
void PushHistory(std::vector<std::string>& history, const std::string& text, std::size_t capacity);

}  // namespace calibview
