// The trace log: appended line by line to the file "LogFile" names; no
// file name, no log.
#pragma once

#include <cstddef>
#include <string>

namespace toolbridge {

class InstanceInfo;

class ExtToolLogger {
 public:
  // Takes "LogFile" of the settings; a named file is deleted, so each
  // connection of the add-in starts a new log.
  void setRelation(InstanceInfo& info);
  void setFileName(const std::string& name);
  const std::string& fileName() const { return file_; }
  // Appends the formatted text (text mode: "\n" is written as CR LF).
  // 0 when the file cannot be opened, else 1.
  int write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The heading and one line per 16 bytes: address, bytes, characters.
  void dump(const void* bytes, std::size_t count);

 private:
  int append(const std::string& text);
  std::string file_;
};

}  // namespace toolbridge
