#include <cstring>

#include "mapout.h"

namespace qrmapout {

void fatal(int number, const std::string& arg) { throw Fatal{number, arg}; }

namespace {

const char* messageText(int number) {
  switch (number) {
    case 1:
      return "Bad parameter syntax";
    case 2:
      return "Unrecognized option \"%s\"";
    case 3:
      return "Missing parameter \"%s\"";
    case 4:
      return "Illegal sub option in \"-l\"";
    case 5:
      return "Can't nest command file \"%s\"";
    case 6:
      return "No object file found in invocation";
    case 7:
      return "Illegal file specification";
    case 10:
      return "Can't open command file \"%s\"";
    case 12:
      return "Bad object format in \"%s\"";
    case 13:
      return "Out of memory";
    case 14:
      return "Illegal processor name in \"%s\"";
    case 16:
      return "Can't create temp file";
    case 17:
      return "\"%s\" is linked without \"-GF\" option";
    case 19:
      return "\"%s\" is not linked";
    case 20:
      return "Can't open \"%s\"";
    case 21:
      return "Can't close \"%s\"";
    case 22:
      return "Can't read \"%s\"";
    case 23:
      return "Can't write \"%s\"";
    case 24:
      return "Can't seek \"%s\"";
    case 200:
      return "\"%s\" does not exist in \"%s\"";
    case 500:
      return "Line number is out of range";
    case 501:
      return "Column number is out of range";
    case 502:
      return "Multiply defined option \"%s\"";
    case 503:
      return "'-l' option type mismatch";
    case 700:
      return "Can't recognize hexadecimal";
  }
  return "";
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
