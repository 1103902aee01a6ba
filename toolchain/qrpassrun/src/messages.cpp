// The driver's messages, banner and usage text, written to the message
// file of the call (CR LF line ends, as a text-mode file).
#include "toolchain/notice.h"
#include <cstdio>
#include <cstring>

#include "run.h"
#include "win/atomicfile.h"
#include "win/file.h"

namespace qrpassrun {

namespace {

struct Entry {
  int code;
  bool fatal;
  const char* text;  // after "qrdrive-Fatal-" / "qrdrive-Warning-"; %s marks the subject
};

const Entry kTable[] = {
    {kNoSource, true, "100 : No source file found in invocation"},
    {kSameFiles, true, "103 : \"%s\" files are the same"},
    {kNoMemory, true, "104 : Out of memory"},
    {kMissingParam, true, "106 : Missing parameter \"%s\""},
    {kUnrecognized, true, "109 : Unrecognized option \"%s\""},
    {kNotWithRest, true, "109 : Unrecognized option \"%s\""},
    {kNestedCommandFile, true, "111 : Can't nest a command file"},
    {kBadCharacter, true, "112 : Not allowed character \"%s\""},
    {kBadSubargument, true, "113 : Invalid subargument \"%s\""},
    {kBadArgument, true, "114 : Invalid argument \"%s\""},
    {kNeedsO, true, "115 : '-r' option requires '-o' option"},
    {kCannotExecute, true, "116 : Can't execute \"%s\""},
    {kCannotOpen, true, "20 : Can't open \"%s\""},
    {kPassSignal, true, "117 : \"%s\" ended by signal %s"},
    {kCannotWrite, true, "23 : Can't write \"%s\""},
    {kSuffixNotFit, false, "520 : The suffix not fit for output-file \"%s\""},
    {kIgnored, false, "521 : Ignored option \"%s\""},
    {kUnknownSuffix, false, "522 : Unknown suffix, \"%s\" used as %s file"},
    {kTooManyMs, false, "523 : Too many character for '-Ms'"},
};

// Replaces the first %s by a, the second by b.
std::string fill(const char* format, const std::string& a, const std::string& b) {
  std::string out;
  int used = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += used++ == 0 ? a : b;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

void WriteRaw(Run& run, const std::string& bytes) {
  if (!run.messageFile || bytes.empty()) return;
  DWORD written = 0;
  if (!run.messageFileFailed &&
      WriteFile(run.messageFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size())
    return;
  // The message file cannot take them (a full disk): the messages go to the standard error stream.
  run.messageFileFailed = true;
  const std::string text = zw::FromCrLf(bytes.substr(written));
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void WriteLine(Run& run, const std::string& line) { WriteRaw(run, line + "\r\n"); }

int Report(Run& run, int code, std::optional<std::string> subject, const std::string& second) {
  const Entry* entry = nullptr;
  for (const auto& e : kTable)
    if (e.code == code) entry = &e;
  if (!entry) return 0;
  run.lastCode = code;
  run.lastSubject = subject;
  if (entry->fatal) {
    WriteLine(run, std::string("qrdrive-Fatal-") + fill(entry->text, subject.value_or(""), second));
    return 2;
  }
  if (!run.warningsSilenced)
    WriteLine(run, std::string("qrdrive-Warning-") + fill(entry->text, subject.value_or(""), second));
  return run.has(Be) ? 2 : 4;
}

void WriteBanner(Run& run, bool withVersion) {
  WriteLine(run, "Vorn C Compiler (32) Version 4.70");
  if (withVersion) WriteLine(run, std::string("Driver Version ") + kDriverVersion + " ");
  WriteLine(run, tc::kNoticeLine);
  WriteLine(run, "");
}

void WriteUsage(Run& run) {
  WriteBanner(run, false);
  WriteLine(run, "usage: qrdrive [ options ] files.");
}

}  // namespace qrpassrun
