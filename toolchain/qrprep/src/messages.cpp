#include "messages.h"

#include "toolchain/messagetable.h"

namespace qrprep {

namespace {

constexpr tc::MessageEntry kTexts[] = {
    {20, "Can't open : %s"},
    {101, "Illegal file specification"},
    {102, "File must be a disk"},
    {104, "Duplicated source file name"},
    {105, "Bad parameter syntax"},
    {106, "Missing parameter : %s"},
    {107, "Illegal sub option in '-l'"},
    {109, "Unrecognized option : %s"},
    {111, "Can't nest a command file"},
    {112, "Not allowed character : %s"},
    {114, "Invalid argument : %s"},
    {163, "Out of memory"},
    {164, "Macro table overflow : symbol"},
    {167, "Too many -I options"},
    {168, "Too many -D options"},
    {169, "Too many -U options"},
    {206, "Illegal macro paramter %s"},
    {200, "Attempt to divide by zero"},
    {201, "Attempt to remaind by zero"},
    {202, "syntax error"},
    {204, "Illegal character %s in #if"},
    {205, "Illegal macro name"},
    {207, "Illegal number %s"},
    {208, "#elif following #else"},
    {209, "Illegal #else"},
    {210, "Illegal #include filename"},
    {213, "Macro %s recursion"},
    {214, "Macro %s redefined"},
    {216, "Too long token"},
    {217, "Too many #else"},
    {219, "Unexpected EOF in #if/#ifdef/#ifndef"},
    {220, "Unexpected #endif"},
    {221, "Unknown preprocessor command"},
    {225, "Too deep nesting of #if/#ifdef/#ifndef"},
    {226, "Too deep nesting of #include"},
    {227, "Too many parameter"},
    {500, "Ignored option : %s"},
    {502, "Illegal/missing macro name"},
    {503, "Illegal macro call %s , mismatched number of paramters"},
    {510, "Unexpected character after directive, ignored"},
};

}  // namespace

std::string MessageText(int number, const std::string& subject) {
  const char* format = tc::message_text(kTexts, number);
  if (!format) return {};
  std::string text = format;
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, subject);
  return text;
}

void Reporter::setErrorFile(std::FILE* file) {
  errorFile_ = file;
  if (!file) return;
  for (const std::string& line : pending_) {
    std::fputs(line.c_str(), file);
    std::fputs("\r\n", file);
  }
  pending_.clear();
  keepPending_ = false;
  std::fflush(file);
}

void Reporter::beginLine() {
  lineMessages_ = 0;
  lastNumber_ = -1;
  lineHasError_ = false;
}

void Reporter::setPosition(const std::string& file, unsigned line) {
  positioned_ = true;
  file_ = file;
  line_ = line;
}

std::string Reporter::prefix() const {
  return positioned_ ? file_ + " " + std::to_string(line_) + ": " : std::string();
}

void Reporter::emit(const std::string& line) {
  std::fputs(line.c_str(), err_);
  std::fputc('\n', err_);
  std::fflush(err_);
  if (errorFile_) {
    std::fputs(line.c_str(), errorFile_);
    std::fputs("\r\n", errorFile_);
    std::fflush(errorFile_);
  } else if (keepPending_) {
    pending_.push_back(line);
  }
}

bool Reporter::admit(int number) {
  if (!positioned_) return true;
  if (lineMessages_ >= 2 || number == lastNumber_) return false;
  ++lineMessages_;
  lastNumber_ = number;
  return true;
}

void Reporter::fatal(int number, const std::string& subject) {
  char head[32];
  std::snprintf(head, sizeof head, "QRPREP-Fatal-%03d: ", number);
  emit(prefix() + head + MessageText(number, subject));
  throw FatalStop{};
}

void Reporter::error(int number, const std::string& subject) {
  // Counted even when its line has had its two messages: an error must
  // never let the run pass.
  if (!positioned_ || !lineHasError_) ++errors_;
  lineHasError_ = true;
  if (!admit(number)) return;
  std::string text = "QRPREP-Error-" + std::to_string(number) + ": " + MessageText(number, subject);
  emit(prefix() + text);
  if (listing_ && positioned_) listing_->message(prefix(), text);
}

void Reporter::warning(int number, const std::string& subject) {
  if (!admit(number)) return;
  std::string text = "QRPREP-Warning-" + std::to_string(number) + ": " + MessageText(number, subject);
  emit(prefix() + text);
  if (listing_ && positioned_) listing_->message(prefix(), text);
}

}  // namespace qrprep
