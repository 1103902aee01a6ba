#include <cstring>

#include "hexrun.h"

namespace qrhex {

void fatal(int number) { throw Fatal{number, std::string(), false}; }
void fatal(int number, const std::string& arg) { throw Fatal{number, arg, true}; }

const char* messageText(int number) {
  switch (number) {
    case 20:
      return "Can't open";
    case 21:
      return "Can't close";
    case 22:
      return "Can't read";
    case 23:
      return "Can't write";
    case 24:
      return "Can't seek";
    case 100:
      return "No source file found in invocation";
    case 101:
      return "Illegal file specification";
    case 102:
      return "File must be a disk";
    case 103:
      return "files are the same";
    case 104:
      return "Duplicated source file name";
    case 105:
      return "Bad parameter syntax";
    case 106:
      return "Missing parameter";
    case 107:
      return "Illegal sub option ";
    case 108:
      return "Not parameter allowed";
    case 109:
      return "Unrecognized option";
    case 110:
      return "Can't nest a command file";
    case 111:
      return "Not supported option";
    case 112:
      return "Illegal output file";
    case 113:
      return "Illegal numeric constant";
    case 114:
      return "Ambiguous point in block definition";
    case 115:
      return "Can't find section";
    case 116:
      return "Can't find object in the area";
    case 150:
      return "Not an absolute object format";
    case 151:
      return "Bad object format";
    case 152:
      return "Too large address";
    case 153:
      return "Load address overflow";
    case 154:
      return "Out of memory";
    case 155:
      return "Address overlap in";
    case 500:
      return "Illegal character in Comment";
    case 501:
      return "Comment too long";
    case 502:
      return "No object";
    case 515:
      return "Illegal parameter";
    case 516:
      return "Ignored option";
  }
  return "";
}

void Messages::banner() {
  if (bannerShown_ || !bannerAllowed_) return;
  bannerShown_ = true;
  std::fputs("Vantori Unified Object Converter (32) V1.2i\n\n", out_);
}

void Messages::warning(int number, const std::string& arg, bool hasArg) {
  banner();
  warned_ = true;
  std::fflush(out_);
  char line[1024];
  if (hasArg)
    std::snprintf(line, sizeof line, "qrhex-%s-%3d : %s %s\n", number >= 500 ? "Warning" : "Error", number,
                  messageText(number), arg.c_str());
  else
    std::snprintf(line, sizeof line, "qrhex-%s-%3d : %s\n", number >= 500 ? "Warning" : "Error", number,
                  messageText(number));
  std::fputs(line, err_);
  if (log_) std::fputs(line, log_);
}

void Messages::fatalLine(const Fatal& f) {
  banner();
  std::fflush(out_);
  std::fputs("qrhex-Fatal-", err_);
  char line[1200];
  bool quoted =
      f.number < 100 || (f.hasArg && (f.number == 100 || f.number == 106 || f.number == 109 || f.number == 111 ||
                                      f.number == 112 || f.number == 115 || f.number == 155));
  if (f.number < 100)
    std::snprintf(line, sizeof line, " %3d : %s \"%s\"", f.number, messageText(f.number), f.arg.c_str());
  else if (quoted)
    std::snprintf(line, sizeof line, "%3d : %s \"%s\"", f.number, messageText(f.number), f.arg.c_str());
  else
    std::snprintf(line, sizeof line, "%3d : %s", f.number, messageText(f.number));
  std::fputs(line, err_);
  std::fputs("\r\n", err_);
}

}  // namespace qrhex
