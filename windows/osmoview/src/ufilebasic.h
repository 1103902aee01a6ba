// CUFileBasic: the text-file helper of OsmoView: reads a file line by line
// (CR LF and bare LF both end a line) or writes one whole text with CR LF
// line ends, complete or not at all.  CTrackRecordPair: the tracker's pair
// of decoded records and their text form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "win/base.h"

class CUFileBasic {
 public:
  CUFileBasic(const char* fileName, const char* folder);
  ~CUFileBasic() = default;
  // 0 opened for reading, -1 not.
  int Open();
  // 0 a line, 1 the end (the file is closed), -2 reading failed.
  int ReadLine(CString& line);
  // 0 written, -3 not (a read-only file is made writable first).
  int WriteAll(const char* text);
  std::string Path() const;

  CString fileName;
  CString folder;
  LONG isOpen = 0;

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

class CTrackRecordPair {
 public:
  struct Record {
    int values[5] = {};
    std::string text;
  };
  std::optional<Record> current;
  std::optional<Record> previous;

  int GetField(int index, int which) const;
  void AssignText(const char* text, int which);
  std::string Format() const;
};
