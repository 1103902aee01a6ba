/*
 * Collects the values of a watch page in two tables, one by time and one by sample number, and
 * writes them as separated text. SetRecording(true) empties both, each Sample call adds one
 * column, and Record finds or creates the row of an item and its expanded members. Recording must
 * be switched off before Export, which checks the line count, has Text build the whole content and
 * then replaces or extends the file. Rows refer to items by pointer for comparison only, so Text
 * works from the stored names and values alone.
 */
#include "watch/recorder.h"

#include <cstdio>
#include <ctime>

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/profile.h"
#include "dbgwin/split.h"
#include "mfc/waitcursor.h"
#include "model/composite.h"
#include "model/variable.h"
#include "oleaut/bstr.h"
#include "symstore/iomf.h"
#include "dbgwin/connect.h"
#include "watch/pagemanager.h"
#include "watch/rammonitor.h"
#include "win/clock.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/textfile.h"
#include "win/text.h"

namespace exprview {

namespace {

constexpr int kSampleLimit = 255;
constexpr int kLineLimit = 65536;

// The address is part of the name, so an item that moves to another address gets a new row in
// Record.
std::string RowName(VariableDecorator* item) {
  std::string name;
  item->GetName(name, false);
  std::string address = item->AddressText();
  while (!address.empty() && address.back() == ' ') address.pop_back();
  return name + address;
}

std::string CTimeLine() {
  const std::time_t now = static_cast<std::time_t>(zw::ProgramTimeSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
  return text;
}

}  // namespace

std::vector<std::string> RecordingExtensions(const std::string& fields) {
  std::vector<std::string> extensions;
  const std::vector<std::string> parts = zw::SplitLines(fields);
  // Extensions sit at the odd positions: the fields Text, txt, Table, csv give txt and csv.
  for (std::size_t i = 1; i < parts.size(); i += 2) extensions.push_back(parts[i]);
  return extensions;
}

std::string RecordingFilter(const std::string& fields) {
  std::string filter;
  const std::vector<std::string> parts = zw::SplitLines(fields);
  // The fields Text and txt become "Text|*.txt||", where the second bar at the end closes the
  // list. A last description without an extension is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) filter += parts[i] + "|*." + parts[i + 1] + "|";
  return filter + "|";
}

void ValueRecorder::SetRecording(bool on) {
  recording_ = on;
  // Switching off keeps both series, because Export reads them afterwards.
  if (!on) return;
  timed_ = ValueLog{};
  numbered_ = ValueLog{};
  timed_.startTick = numbered_.startTick = GetTickCount();
}

// Returns true when not recording, so an idle recorder never tells the caller to stop. The 255th
// sample is still stored and is the first to return false.
bool ValueRecorder::Sample(ValueLog& log, bool monitoredOnly) {
  if (!recording_) return true;
  // Unsigned subtraction keeps the elapsed time right even when the tick count wraps past zero.
  log.times.push_back(GetTickCount() - log.startTick);
  if (owner_)
    for (VariableDecorator* item : owner_->Items())
      if (!monitoredOnly || RamMonitor::Get().IsPeriodical(item)) Record(log, item, log.samples);
  ++log.samples;
  return log.samples < kSampleLimit;
}

void ValueRecorder::Record(ValueLog& log, VariableDecorator* item, int index) {
  const std::string name = RowName(item);
  CLogEntry* row = nullptr;
  for (CLogEntry& entry : log.rows)
    if (entry.item == item && zw::EqualNoCase(entry.name, name)) {
      row = &entry;
      break;
    }
  if (!row) {
    log.rows.push_back(CLogEntry{item, name, {}});
    row = &log.rows.back();
  }
  std::string value;
  item->GetValueText(value, false);
  // Fills the samples the row missed: an item first seen at index 3 gets three "---" and its value
  // comes fourth. A second record at the same index overwrites the value.
  if (row->values.size() < static_cast<std::size_t>(index)) row->values.resize(static_cast<std::size_t>(index), "---");
  if (row->values.size() == static_cast<std::size_t>(index))
    row->values.push_back(value);
  else
    row->values[static_cast<std::size_t>(index)] = value;
  // The recursion may add rows and move the vector's storage, so row must not be used from here
  // on.
  if (CompositeVariable* composite = item->AsComposite(); composite && item->GetExpandState() != 0)
    for (std::uint32_t i = 0; i < composite->GetMemberCount(); ++i)
      if (VariableDecorator* member = composite->Member(i)->item) Record(log, member, index);
}

int ValueRecorder::RecordingLineCount() const {
  // Mirrors the layout in Text: seven lines before the timed rows and four before the numbered
  // ones, so 2 and 3 rows make 16 lines. Change both together.
  return 7 + static_cast<int>(timed_.rows.size()) + 4 + static_cast<int>(numbered_.rows.size());
}

std::string ValueRecorder::TimeText(DWORD t, LONG unit) {
  char text[48];
  // Units that are not a multiple of 100 get two decimals. Half a step is added first so that
  // rounding carries over: 1960 ms gives "2.0s" in tenths, and 1996 ms gives "2.00s" in
  // hundredths.
  if (unit % 100 != 0)
    std::snprintf(text, sizeof text, "%u.%u%us", (t + 5) / 1000, ((t + 5) / 100) % 10, ((t + 5) / 10) % 10);
  else
    std::snprintf(text, sizeof text, "%u.%us", (t + 50) / 1000, ((t + 50) / 100) % 10);
  return text;
}

std::string ValueRecorder::CleanValue(std::string value, char separator) {
  if (separator == ' ')
    for (char& c : value)
      if (c == ' ') c = '_';
  for (char quote : {'\'', '"'}) {
    const std::size_t at = value.find(quote);
    // Cuts the text from the character before the quote to the end, so "65 'A'" becomes "65"; a
    // value that starts with a quote becomes empty.
    if (at != std::string::npos) value.erase(at == 0 ? 0 : at - 1);
  }
  return value;
}

char ValueRecorder::SeparatorOf(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
  if (zw::EqualNoCase(extension, ".txt")) return '\t';
  if (zw::EqualNoCase(extension, ".csv")) return ',';
  return ' ';
}

std::string ValueRecorder::Text(const std::string& timeLine, LONG unit, char separator) const {
  std::vector<std::string> parts = dbgwin::SplitAt(zaddin::LoadAddinString(11041), '\n');
  // Missing headings become empty strings, which keeps the indexes 0 to 3 below valid.
  if (parts.size() < 4) parts.resize(4);
  std::string profile, program;
  if (pilothub::IManager* manager = Addin().manager) {
    BSTR path = nullptr;
    if (SUCCEEDED(manager->GetProfileFileName(&path)) && path) profile = zo::AnsiFromBstr(path);
    SysFreeString(path);
  }
  zc::ComPtr<symstore::IOmf> omf;
  if (dbgwin::LookupObject(Addin().app, "SymStore.Omf", symstore::IID_IOmf,
                           reinterpret_cast<void**>(omf.GetAddressOf())) &&
      omf) {
    BSTR file = nullptr;
    if (SUCCEEDED(omf->GetFileName(&file)) && file) program = zo::AnsiFromBstr(file);
    SysFreeString(file);
  }
  std::string text = timeLine + "\n" + parts[0] + profile + "\n" + parts[1] + program + "\n\n\n" + parts[2] + "\n";
  auto rows = [&](const ValueLog& log) {
    for (const CLogEntry& row : log.rows) {
      std::string name = row.name;
      // A separator inside a name would shift the columns of its row.
      for (char& c : name)
        if (c == separator) c = '_';
      text += name;
      for (const std::string& value : row.values) text += separator + CleanValue(value, separator);
      text += "\n";
    }
  };
  // Each time is preceded by a separator, leaving the first column free for the row names.
  for (DWORD t : timed_.times) text += separator + TimeText(t, unit);
  text += "\n";
  rows(timed_);
  text += "\n\n" + parts[3] + "\n";
  for (int i = 1; i <= numbered_.samples; ++i) text += separator + std::to_string(i);
  text += "\n";
  rows(numbered_);
  return text;
}

bool ValueRecorder::Export() {
  // Refused without setting a message, unlike the failures below.
  if (recording_ || file_.empty()) return false;
  WatchErrorState& errors = WatchErrorState::Instance();
  CWaitCursor wait;
  std::vector<std::string> existing;
  if (append_) zw::ReadTextLines(file_, existing);
  // Only appending counts the lines already in the file. Reaching the limit exactly is refused
  // too: 65520 existing and 16 new lines are not written.
  if (static_cast<int>(existing.size()) + RecordingLineCount() >= kLineLimit) {
    errors.SetMessage(zaddin::LoadAddinString(11038));
    return false;
  }
  const LONG unit = dbgwin::ConfigInt(Addin().manager, "RamTrace", "RefreshCycleUnit", 100);
  const std::string text = Text(CTimeLine(), unit, SeparatorOf(file_));
  if (!append_) {
    if (zw::WriteTextFile(file_, text, true)) return true;
  } else {
    // Appended in place: the lines already there stay as they are.
    HANDLE file = CreateFileA(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      std::string crlf;
      for (char c : text) {
        // WriteFile stores the bytes as given, so line ends are expanded to CR LF here.
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      SetFilePointer(file, 0, nullptr, FILE_END);
      DWORD written = 0;
      const BOOL ok = WriteFile(file, crlf.data(), static_cast<DWORD>(crlf.size()), &written, nullptr);
      CloseHandle(file);
      // A short write counts as failure and falls through to the message below.
      if (ok && written == crlf.size()) return true;
    }
  }
  errors.SetMessage("The file " + file_ + " cannot be written.");
  return false;
}

}  // namespace exprview
