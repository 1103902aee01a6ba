// The linker's numbered messages and the one reporter they all go through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qrbind {

class LinkRun;

// Message kinds.  The low four bits choose the table and the header; the
// position bit adds the command-file prefix.
inline constexpr unsigned kFatal = 0x01;
inline constexpr unsigned kError = 0x02;
inline constexpr unsigned kWarning = 0x04;
inline constexpr unsigned kAtPosition = 0x10;

inline constexpr const char* kToolTag = "qrbind";

struct MessageRow {
  std::uint32_t number;
  const char* text;
};

// The row of number in the table of kind; the table's first row when the
// number is missing.
const MessageRow& findMessage(unsigned kind, std::uint32_t number);
// The number of "%s" placeholders in a text.
unsigned argumentCount(const char* text);
// The text with its placeholders replaced by the arguments in order.
std::string formatMessage(const char* text, const char* arg1, const char* arg2);

class Reporter {
 public:
  explicit Reporter(LinkRun& run) : run_(run) {}

  // Writes one message; a plain fatal message ends the run (RunEnd).
  void report(unsigned kind, std::uint32_t number, const char* arg1 = nullptr, const char* arg2 = nullptr);
  [[noreturn]] void fatal(std::uint32_t number, const char* arg1 = nullptr, const char* arg2 = nullptr);
  // To standard error, the message temporary and the -e file.
  void writeMessageLine(std::string_view line);

  std::uint32_t errors = 0;
  std::uint32_t warnings = 0;
  bool commandFileFatal = false;
  bool warningsShown = true;
  std::string commandFilePath;       // the command file being read
  unsigned line = 0;                 // its current line
  std::uint32_t position = 0;        // shown after message 120
  std::FILE* messageFile = nullptr;  // -e, opened for appending

 private:
  [[noreturn]] void endOnWriteFailure(const char* what);
  bool writeTo(std::FILE* f, std::string_view text);
  LinkRun& run_;
};

}  // namespace qrbind
