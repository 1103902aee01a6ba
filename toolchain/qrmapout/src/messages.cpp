#include <cstring>

#include "mapout.h"
#include "toolchain/messagetable.h"

namespace qrmapout {

void fatal(int number, const std::string& arg) { throw Fatal{number, arg}; }

namespace {

const char* messageText(int number) {
  static constexpr tc::MessageEntry kTexts[] = {
      {1, "Bad parameter syntax"},
      {2, "Unrecognized option \"%s\""},
      {3, "Missing parameter \"%s\""},
      {4, "Illegal sub option in \"-l\""},
      {5, "Can't nest command file \"%s\""},
      {6, "No object file found in invocation"},
      {7, "Illegal file specification"},
      {10, "Can't open command file \"%s\""},
      {12, "Bad object format in \"%s\""},
      {13, "Out of memory"},
      {14, "Illegal processor name in \"%s\""},
      {16, "Can't create temp file"},
      {17, "\"%s\" is linked without \"-GF\" option"},
      {19, "\"%s\" is not linked"},
      {20, "Can't open \"%s\""},
      {21, "Can't close \"%s\""},
      {22, "Can't read \"%s\""},
      {23, "Can't write \"%s\""},
      {24, "Can't seek \"%s\""},
      {200, "\"%s\" does not exist in \"%s\""},
      {500, "Line number is out of range"},
      {501, "Column number is out of range"},
      {502, "Multiply defined option \"%s\""},
      {503, "'-l' option type mismatch"},
      {700, "Can't recognize hexadecimal"},
  };
  return tc::message_text(kTexts, number, "");
}

const char* prefix(int number) {
  if (number >= 700) return "qrmapout-Internal-";
  if (number >= 500) return "qrmapout-Warning-";
  if (number >= 200) return "qrmapout-Error-";
  return "qrmapout-Fatal-";
}

}  // namespace

// The text's "%s" take arg in turn; arg holds two values separated by a
// NUL for message 200.
std::string Messages::format(int number, const std::string& arg) {
  char head[48];
  std::snprintf(head, sizeof head, "%s%-3d: ", prefix(number), number);
  std::string line = head;
  const char* text = messageText(number);
  std::size_t part = 0;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      std::size_t stop = arg.find('\0', part);
      if (stop == std::string::npos) stop = arg.size();
      line += arg.substr(part, stop - part);
      part = stop < arg.size() ? stop + 1 : arg.size();
      ++p;
    } else {
      line += *p;
    }
  }
  return line + ".";
}

void Messages::banner(const Settings& s) {
  if (s.banner || s.forceBanner) bannerNow();
}

void Messages::bannerNow() {
  if (bannerShown_) return;
  bannerShown_ = true;
  std::fprintf(out_, "%sV%d.%d%s\n", kBanner, 1, 2, "p");
}

void Messages::report(int number, const std::string& arg) {
  std::string line = format(number, arg);
  if (sink_) {
    sink_(line);
    return;
  }
  std::fflush(out_);
  std::fprintf(err_, "%s\n", line.c_str());
  if (logOpen_) files_.log(line + "\n");
}

void Messages::fatalLine(const Fatal& f) {
  std::string line = format(f.number, f.arg);
  std::fflush(out_);
  std::fprintf(err_, "%s\n", line.c_str());
  if (logOpen_ && !sink_) files_.log(line + "\n");
}

}  // namespace qrmapout
