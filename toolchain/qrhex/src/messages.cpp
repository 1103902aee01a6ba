#include <cstring>

#include "hexrun.h"
#include "toolchain/messagetable.h"

namespace qrhex {

void fatal(int number) { throw Fatal{number, std::string(), false}; }
void fatal(int number, const std::string& arg) { throw Fatal{number, arg, true}; }

const char* messageText(int number) {
  static constexpr tc::MessageEntry kTexts[] = {
      {20, "Can't open"},
      {21, "Can't close"},
      {22, "Can't read"},
      {23, "Can't write"},
      {24, "Can't seek"},
      {100, "No source file found in invocation"},
      {101, "Illegal file specification"},
      {102, "File must be a disk"},
      {103, "files are the same"},
      {104, "Duplicated source file name"},
      {105, "Bad parameter syntax"},
      {106, "Missing parameter"},
      {107, "Illegal sub option "},
      {108, "Not parameter allowed"},
      {109, "Unrecognized option"},
      {110, "Can't nest a command file"},
      {111, "Not supported option"},
      {112, "Illegal output file"},
      {113, "Illegal numeric constant"},
      {114, "Ambiguous point in block definition"},
      {115, "Can't find section"},
      {116, "Can't find object in the area"},
      {150, "Not an absolute object format"},
      {151, "Bad object format"},
      {152, "Too large address"},
      {153, "Load address overflow"},
      {154, "Out of memory"},
      {155, "Address overlap in"},
      {500, "Illegal character in Comment"},
      {501, "Comment too long"},
      {502, "No object"},
      {515, "Illegal parameter"},
      {516, "Ignored option"},
  };
  return tc::message_text(kTexts, number, "");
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
                                      f.number == 112 || f.number == 115 || f.number == 151 || f.number == 155));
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
