// Message tables, composing, output and the code mappings.
#include "pilothub/results.h"
#include "symstore/messages.h"

#include <map>
#include <mutex>
#include <optional>

#include "dbglock/debuggerlock.h"
#include "symstore/module.h"
#include "symstore/services.h"
#include "ui/apartment.h"
#include "ui/msgbox.h"
#include "win/kernel.h"

namespace symstore {
namespace {

// Turns message codes into texts and identifiers and sends them to the output window, a message
// box, the log or a running script. Two fixed tables map a group (high byte) and a number (low
// byte) to a kind and a string resource, and LoadMessageTexts fills a mutex-guarded map with the
// strings. ReportMessage is the usual path: ComposeMessage builds identifier and text, then
// OutputMessage distributes them. The script functions hand theirs to ScriptAddMessage instead.
// The last two functions convert between HRESULTs and message numbers.
struct TableRow {
  DWORD key;
  int kind;
  UINT string;
};

std::vector<TableRow> MakeGroupRows() {
  std::vector<TableRow> rows;
  // String numbers run in step with the groups, so the resource order must match: in the loop from
  // 0x6000 below, group 0x6200 is the third and gets 13503.
  for (DWORD g = 0x0A00, s = 13430; g <= 0x1400; g += 0x100, ++s) rows.push_back({g, 0, s});
  rows.push_back({0x2000, 1, 13480});
  rows.push_back({0x2100, 1, 13481});
  rows.push_back({0x2200, 1, 13482});
  rows.push_back({0x2300, 1, 13488});
  rows.push_back({0x2400, 1, 13489});
  for (DWORD g = 0x6000, s = 13501; g <= 0x6C00; g += 0x100, ++s) rows.push_back({g, 2, s});
  rows.push_back({0x8200, 2, 13593});
  rows.push_back({0x6D00, 2, 13594});
  rows.push_back({0xE000, 2, 13652});
  rows.push_back({0xE100, 2, 13653});
  rows.push_back({0xFF00, 7, 13500});
  return rows;
}

std::vector<TableRow> MakeNumberRows() {
  std::vector<TableRow> rows;
  // Gives consecutive numbers consecutive strings, both ends included: 0xA1 lies in the range from
  // 0xA0 and gets 13577 + 1 = 13578. Numbers between the ranges, such as 0x8C, have no row and
  // count as undefined.
  auto range = [&](DWORD from, DWORD to, int kind, UINT string) {
    for (DWORD n = from; n <= to; ++n) rows.push_back({n, kind, string++});
  };
  range(0x20, 0x20, 1, 13583);
  range(0x21, 0x25, 1, 13483);
  range(0x26, 0x2C, 1, 13491);
  range(0x2D, 0x2D, 1, 13490);
  range(0x2E, 0x2E, 1, 13498);
  range(0x5F, 0x5F, 1, 13499);
  range(0x60, 0x61, 2, 13530);
  range(0x70, 0x8B, 2, 13532);
  range(0x8E, 0x91, 2, 13561);
  range(0x92, 0x9D, 2, 13565);
  range(0xA0, 0xAA, 2, 13577);
  range(0xAC, 0xAD, 2, 13588);
  range(0xAF, 0xB0, 2, 13591);
  range(0xE0, 0xE1, 3, 13650);
  range(0xFF, 0xFF, 7, 13500);
  return rows;
}

const std::vector<TableRow>& GroupRows() {
  static const std::vector<TableRow> rows = MakeGroupRows();
  return rows;
}

const std::vector<TableRow>& NumberRows() {
  static const std::vector<TableRow> rows = MakeNumberRows();
  return rows;
}

const TableRow* FindRow(const std::vector<TableRow>& rows, DWORD key) {
  for (const TableRow& r : rows)
    if (r.key == key) return &r;
  return nullptr;
}

// The table texts, loaded when the thread starts.
struct TableTexts {
  std::mutex mutex;
  std::map<UINT, CString> texts;
};

TableTexts& Texts() {
  static TableTexts t;
  return t;
}

// An unknown key gives the fixed text, while a known key whose string is not loaded gives an empty
// one. The text is copied while the lock is held, so a reload cannot change it under the caller.
CString RowText(const std::vector<TableRow>& rows, DWORD key) {
  const TableRow* row = FindRow(rows, key);
  if (!row) return "Undefined error.";
  std::lock_guard lock(Texts().mutex);
  auto it = Texts().texts.find(row->string);
  return it == Texts().texts.end() ? CString() : it->second;
}

// The table text itself is the format and gets one string argument, so it may hold at most one
// placeholder, of string type. With a null argument the text is returned unformatted.
CString Filled(const CString& format, const char* argument) {
  if (format.IsEmpty() || !argument) return format;
  CString out;
  out.Format(format, argument);
  return out;
}

}  // namespace

void LoadMessageTexts() {
  std::lock_guard lock(Texts().mutex);
  Texts().texts.clear();
  for (const auto* rows : {&GroupRows(), &NumberRows()})
    for (const TableRow& r : *rows) {
      CString text = LoadResourceText(r.string);
      // Empty strings are left out, and RowText answers an empty text for them anyway. String
      // 13500 stands in both tables and shares one entry.
      if (!text.IsEmpty()) Texts().texts[r.string] = text;
    }
}

void FreeMessageTexts() {
  std::lock_guard lock(Texts().mutex);
  Texts().texts.clear();
}

// The low byte is ignored. Group 0 gives kind 0, and a group without a row gives 7, the kind that
// sets the top bit of an identifier.
int GroupKind(DWORD group) {
  group &= 0xFF00;
  if (group == 0) return 0;
  const TableRow* r = FindRow(GroupRows(), group);
  return r ? r->kind : 7;
}

int NumberKind(DWORD number) {
  number &= 0xFF;
  if (number == 0) return 0;
  const TableRow* r = FindRow(NumberRows(), number);
  return r ? r->kind : 7;
}

char MessageLetter(DWORD identifier) {
  if (identifier & 0x80000000u) return 'G';
  static const char kLetters[] = {'I', 'W', 'E', 'F'};
  // The top bit is already ruled out, so bits 29 and 30 hold the whole kind, 0 to 3, and index the
  // four letters.
  return kLetters[(identifier >> 29) & 3];
}

// The kind comes from the group's row alone; the number's kind has no part in it. Group 0x6200
// with number 0xA1 has kind 2 and gives 0x410162A1, and the text joins both parts with a slash.
// Without a group the identifier is 0 and the text empty, even if a number is given.
DWORD ComposeMessage(DWORD group, DWORD number, const char* text1, const char* text2, CString& text) {
  DWORD id = 0;
  if (group & 0xFF00) {
    const TableRow* r = FindRow(GroupRows(), group & 0xFF00);
    const DWORD kind = r ? static_cast<DWORD>(r->kind) : 7;
    id = (group & 0xFF00) | (number & 0xFF) | 0x01010000u | (kind << 29);
  }
  const CString part1 = (id & 0xFF00) ? Filled(RowText(GroupRows(), id & 0xFF00), text1) : CString();
  const CString part2 = (id & 0xFF) ? Filled(RowText(NumberRows(), id & 0xFF), text2) : CString();
  text = part1;
  if (!part2.IsEmpty()) {
    if (!part1.IsEmpty()) text += "/";
    text += part2;
  }
  return id;
}

void WriteLogLine(DWORD identifier, const char* text) {
  CString line;
  // For 0x410162A1 the line starts with E-101-62A1: the mask drops the kind bits, which the letter
  // already shows.
  line.Format("%c-%03lX-%04lX:%s\n", MessageLetter(identifier), static_cast<unsigned long>((identifier >> 16) & 0xFFF),
              static_cast<unsigned long>(identifier & 0xFFFF), text ? text : "");
  WriteConnectLogLine(line);
}

// Answers 1 also when there is nothing to say. A missing host or a failed output window write
// answers 0 at once, and box and log are then not tried. While a script runs, the text also goes
// to a second window and the box is held back, so the script does not stop for an answer.
int OutputMessage(DWORD identifier, const char* text, int flags) {
  if ((identifier & 0xFFFF) == 0 || !text || !*text) return 1;
  const bool script = IsScriptRunning() != 0;
  bool logged = false;
  if (flags & kOutputWindow) {
    if (!HostApplication()) return 0;
    const long kind = identifier < 0x20000000u ? 0 : ((identifier >> 29) == 1 ? 1 : 2);
    if (FAILED(WriteOutputWindow(LoadResourceText(13413), kind, identifier, text))) return 0;
    WriteLogLine(identifier, text);
    logged = true;
    if (script) WriteOutputWindow(LoadResourceText(13423), kind, identifier, text);
  }
  if ((flags & kMessageBox) && !script) {
    UINT icon =
        identifier < 0x20000000u ? MB_ICONINFORMATION : ((identifier >> 29) == 1 ? MB_ICONWARNING : MB_ICONERROR);
    // A worker's box is answered on the UI thread: the worker lets the
    // debugger lock go while it waits, so that the UI thread is never kept
    // from it meanwhile.
    std::optional<zdbg::DebuggerLockReleased> released;
    if (zui::UiThreadId() != 0 && zui::UiThreadId() != GetCurrentThreadId()) released.emplace();
    MessageBoxA(zui::QuestionOwner(), text, nullptr, MB_OK | MB_SYSTEMMODAL | icon);
  }
  // The output window branch has already written the log line, so this serves calls that ask for
  // the log without the window.
  if ((flags & kMessageLog) && !script && !logged) WriteLogLine(identifier, text);
  return 1;
}

int ReportMessage(DWORD group, DWORD number, const char* text1, const char* text2, int flags) {
  // The table texts are loaded when that thread starts; before that the message would have no
  // text.
  if (!ErrorThreadStarted()) return 0;
  CString text;
  const DWORD id = ComposeMessage(group, number, text1, text2, text);
  return OutputMessage(id, text, flags);
}

HRESULT ReportErrorToScript(DWORD code, const char* text, const GUID& interfaceId, const char* source) {
  if ((code & 0xFFFF) == 0) return E_FAIL;
  CString composed;
  // Number 0 is passed, so the low byte of code does not reach the identifier and the text is the
  // group's alone.
  const DWORD id = ComposeMessage(code, 0, text, nullptr, composed);
  return ScriptAddMessage(interfaceId, source, composed, id);
}

HRESULT ReportCodeToScript(DWORD code, const char* text, const GUID& interfaceId, const char* source) {
  return ScriptAddMessage(interfaceId, source, text, code);
}

HRESULT WriteToScriptOutput(const char* text) {
  if (!text || !*text) return E_FAIL;
  return ScriptOutputText(text);
}

// Answers 0 for S_OK and 0xFF for whatever has no number: other success codes, low words under
// 0x200, components other than 258 and unknown failures.
BYTE ToMessageNumber(HRESULT hr, int component) {
  if (hr == 0) return 0;
  const auto code = static_cast<DWORD>(hr);
  if (!FAILED(hr) || (code & 0xFFFF) < 0x200 || component != 258) return 0xFF;
  const ULONG number = pilothub::AddressFailureNumber(hr);
  return number ? static_cast<BYTE>(number) : 0xFF;
}

HRESULT ToHResult(int number, int component) {
  if (number == 0) return 0;
  // These are success codes, since the top bit is clear: 0x21 becomes 0x0004FF21. FAILED() does
  // not catch them, and ToMessageNumber turns them into 0xFF, not back into 0x21.
  if (component == 257 && number >= 0x21 && number <= 0x2B) return static_cast<HRESULT>(0x0004FF00 | number);
  if (component == 258 && number > 0)
    if (const HRESULT failure = pilothub::AddressFailureOf(static_cast<ULONG>(number))) return failure;
  return E_FAIL;
}

}  // namespace symstore
