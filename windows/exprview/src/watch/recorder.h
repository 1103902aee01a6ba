// Value recording of a watch page: a timed series sampled by the watch
// window's timer (RAM-monitored items only) and a numbered series sampled
// at each stop (all items), written to a text file when recording ends.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"

namespace exprview {

class PageManager;
class VariableDecorator;

struct CLogEntry {
  VariableDecorator* item = nullptr;  // identity only
  std::string name;
  std::vector<std::string> values;  // "---" where the row had no value
};

struct ValueLog {
  int samples = 0;
  std::vector<CLogEntry> rows;
  DWORD startTick = 0;
  std::vector<DWORD> times;  // ms from the start to each sample
};

// String 11033's extensions (its fields alternate description and
// extension) and the file dialog filter made from it.
std::vector<std::string> RecordingExtensions(const std::string& fields);
std::string RecordingFilter(const std::string& fields);

class ValueRecorder {
 public:
  explicit ValueRecorder(PageManager* owner) : owner_(owner) {}
  void SetFile(const std::string& name, bool append) {
    file_ = name;
    append_ = append;
  }
  const std::string& File() const { return file_; }
  bool Append() const { return append_; }
  // On: both series start anew (start tick now).
  void SetRecording(bool on);
  bool IsRecording() const { return recording_; }
  // False once a series holds 255 samples (the caller stops and exports).
  bool SampleTimed() { return Sample(timed_, true); }
  bool SampleNumbered() { return Sample(numbered_, false); }
  int RecordingLineCount() const;
  // The file written (appended to); false with the error state's message
  // set on failure.
  bool Export();
  // The file's text for the local time line and the refresh unit.
  std::string Text(const std::string& timeLine, LONG unit, char separator) const;

  const ValueLog& Timed() const { return timed_; }
  const ValueLog& Numbered() const { return numbered_; }

  static std::string TimeText(DWORD ms, LONG unit);
  static std::string CleanValue(std::string value, char separator);
  static char SeparatorOf(const std::string& file);

 private:
  bool Sample(ValueLog& log, bool monitoredOnly);
  void Record(ValueLog& log, VariableDecorator* item, int index);

  ValueLog timed_, numbered_;
  bool recording_ = false;
  std::string file_;
  bool append_ = false;
  PageManager* owner_;
};

}  // namespace exprview
