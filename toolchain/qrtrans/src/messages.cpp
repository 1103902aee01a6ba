// Numbered messages: the table, parking until pass 3 reaches the line,
// showing, and the fatal stop.
#include <cstdio>
#include <string>

#include "assembler.h"
#include "listing.h"
#include "toolchain/messagetable.h"

namespace qrtrans {

namespace {

constexpr tc::MessageEntry kMessageTable[] = {
    {20, "Can't open"},
    {21, "Can't close"},
    {22, "Can't read"},
    {23, "Can't write"},
    {24, "Can't seek"},
    {25, "The disk is full, can't write"},
    {100, "No source file found in invocation"},
    {101, "Illegal file specification"},
    {102, "File must be a disk"},
    {103, "files are the same"},
    {104, "Duplicated source file name"},
    {105, "Bad parameter syntax"},
    {106, "Missing parameter"},
    {107, "Illegal sub option in '-l'"},
    {108, "Not parameter allowed"},
    {109, "Unrecognized option"},
    {110, "Numeric constant out of range"},
    {111, "Can't nest a command file"},
    {150, "Internal (system) error"},
    {151, "Illegal temporary file format"},
    {152, "Illegal source file format"},
    {153, "Unbalanced symbol table entries (missing scope)"},
    {154, "Internal object file error"},
    {155, "Too many expressions"},
    {156, "Optimization table overflow"},
    {157, "Symbol not in symbol table"},
    {158, "String table overflow"},
    {159, "Hash table overflow"},
    {160, "Symbol table overflow"},
    {161, "Out of memory"},
    {162, "Command line too long"},
    {163, "Too many \"file\" instructions"},
    {200, "Syntax error"},
    {201, "Attempt to divide by zero"},
    {202, "Illegal numeric constant"},
    {203, "Multi-defined symbol \"%s\""},
    {204, "Invalid relocatable expression"},
    {205, "Unbalanced parentheses"},
    {206, "Invalid expression"},
    {207, "Expecting identifier"},
    {208, "Illegal label or variable"},
    {209, "Illegal character string"},
    {210, "Not allowed public attribute"},
    {211, "Too many SECTIONS defined"},
    {212, "Illegal SECTION directive"},
    {213, "Absolute section address expected"},
    {215, "No section definition"},
    {216, "Invalid section attribute"},
    {217, "Absolute section error"},
    {218, "Illegal control"},
    {220, "Reference to multi-defined symbol"},
    {221, "Undefined symbol"},
    {222, "Absolute expression expected"},
    {223, "Not allowed forward reference"},
    {224, "Not allowed external reference"},
    {225, "Not allowed section reference"},
    {226, "Illegal symbol reference"},
    {227, "Out of range for relative reference"},
    {228, "Overflow in location counter"},
    {229, "Location counter can't point lower address"},
    {230, "Operand type mismatch"},
    {231, "Too few or many operands"},
    {232, "Section \"%s\" does not exist"},
    {234, "The nesting level is exceeded"},
    {235, "Can't open include file \"%s\""},
    {236, "File must be a disk"},
    {300, "Invalid instruction in NORMAL mode"},
    {302, "Invalid control register"},
    {500, "Illegal string constant"},
    {501, "Operand value is out of range"},
    {502, "Too long title"},
    {503, "Some optimizations lost"},
    {504, "Invalid instruction in this section"},
    {505, "Invalid directive in this section"},
    {506, "No END directive"},
    {507, "Text found after END statement"},
    {508, "Invalid value in ALIGN directive"},
    {509, "Duplicated MODULE directive"},
    {510, "Ignored this TITLE"},
    {511, "Ignored this EJECT"},
    {512, "Save stack overflow"},
    {513, "\"%s\" ignored extern symbol(s)"},
    {514, "Source file empty"},
    {515, "Illegal parameter"},
    {516, "Illegal escape sequence"},
    {517, "This section already has a different attribute"},
    {518, "The floating-point type is not correct"},
    {519, "Ignored option '%s'"},
    {550, "Can't create a sort table, display symbols at randam"},
    {600, "Invalid instruction or register reference in MINIMUM mode"},
    {601, "Invalid instruction or register reference in MAXIMUM mode"},
};

const char* tableText(int n) { return tc::message_text(kMessageTable, n, ""); }

bool quietWarning(int n) { return n == 501 || n == 505 || n == 513 || n == 517 || n == 518; }

}  // namespace

std::string Assembler::messageText(int n, const std::string& arg) {
  std::string text = tableText(n);
  std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

long Assembler::currentLine() const {
  if (passNumber == 0 || currentFile < 0 || currentFile >= static_cast<int>(files.size())) return 0;
  return files[currentFile].line;
}

void Assembler::park(int n, const std::string& arg) {
  ParkedMessage m;
  m.file = passNumber == 0 ? 0 : currentFile;
  m.line = currentLine();
  m.number = n;
  m.text = messageText(n, arg);
  m.order = passNumber == 0 ? 0 : overallLine;
  if (passNumber == 0) optionPhaseMessages = true;
  parked_[passNumber > 1 ? 1 : 0].push_back(std::move(m));
}

void Assembler::reportError(int n, const std::string& arg) {
  ++messageCalls;
  if (passNumber == 3) {
    lineQueue_.push_back({currentFile, currentLine(), n, messageText(n, arg), overallLine});
    lineErrorFlag = true;
    return;
  }
  if (passNumber == 1 && n == 230) {
    if (operandMismatchMark) return;
    operandMismatchMark = true;
  }
  if (passNumber == 2 && lineErrorFlag) return;
  park(n, arg);
  if (passNumber > 0) lineErrorFlag = true;
}

void Assembler::reportWarning(int n, const std::string& arg) {
  ++messageCalls;
  if (settings.quietWarnings && quietWarning(n)) return;
  if (passNumber == 2 && sizingIteration != 0) return;
  lineWarningFlag = true;
  if (suppressWarnings || settings.warningsOff) return;
  post(n, arg);
}

void Assembler::queueMessage(int n, const std::string& arg) {
  ++messageCalls;
  post(n, arg);
}

void Assembler::post(int n, const std::string& arg) {
  if (passNumber == 3)
    lineQueue_.push_back({currentFile, currentLine(), n, messageText(n, arg), overallLine});
  else
    park(n, arg);
}

void Assembler::reportDeferred(int n, const std::string& arg) {
  ++messageCalls;
  park(n, arg);
  labelMessageMark = true;
}

void Assembler::recordSourceMessage(int n, long line, const std::string& arg) {
  if (sourceMessageLine_ == line) return;
  sourceMessageLine_ = line;
  int number = n == -1 ? 515 : n == 0 ? 200 : n;
  parked_[0].push_back({0, line, number, messageText(number, arg), line});
}

void Assembler::reportFatal(int n, const std::string& arg) { throw Fatal{n, arg, true}; }

void Assembler::reportFatal(int n) { throw Fatal{n, std::string(), false}; }

void Assembler::emitMessage(int n, const std::string& text, int file, long line) {
  if (n >= 200 && n < 500)
    ++errorCount;
  else
    ++warningCount;
  std::string shown;
  if (line != 0) {
    shown = shownFileName(file) + " " + std::to_string(line) + " : ";
  }
  char head[64];
  std::snprintf(head, sizeof head, "%s-%s-%3d : ", kTool, n < 500 ? "Error" : "Warning", n);
  shown += head;
  shown += text;
  if (listing) listing->message(shown);
  writeMessageLine(shown);
}

void Assembler::flushLineMessages() {
  if (!lineMessagesDue()) return;
  // Everything parked up to this line shows now, so lines that pass 3 does
  // not visit (option lines) keep their place.
  for (int list = 0; list < 2; ++list) {
    auto& parked = parked_[list];
    std::size_t& next = parkedNext_[list];
    while (next < parked.size() && parked[next].order <= overallLine) {
      ParkedMessage m = parked[next++];
      emitMessage(m.number, m.text, m.file, m.line);
    }
  }
  std::vector<ParkedMessage> queue;
  queue.swap(lineQueue_);
  for (const auto& m : queue) emitMessage(m.number, m.text, m.file, m.line);
}

void Assembler::flushLeadingMessages() {
  auto& parked = parked_[0];
  std::size_t& next = parkedNext_[0];
  while (next < parked.size() && parked[next].order < firstProgramLine()) {
    // Advance first: showing a message may start the listing, which shows these.
    ParkedMessage m = parked[next++];
    emitMessage(m.number, m.text, m.file, m.line);
  }
}

void Assembler::flushAllMessages() {
  // Both lists are in source order; merge them so each line shows the
  // messages of pass 1 before those of pass 2.
  auto& a = parked_[0];
  auto& b = parked_[1];
  std::size_t& i = parkedNext_[0];
  std::size_t& j = parkedNext_[1];
  auto before = [](const ParkedMessage& x, const ParkedMessage& y) { return x.order <= y.order; };
  while (i < a.size() || j < b.size()) {
    if (j >= b.size() || (i < a.size() && before(a[i], b[j]))) {
      ParkedMessage m = a[i++];
      emitMessage(m.number, m.text, m.file, m.line);
    } else {
      ParkedMessage m = b[j++];
      emitMessage(m.number, m.text, m.file, m.line);
    }
  }
  std::vector<ParkedMessage> queue;
  queue.swap(lineQueue_);
  for (const auto& m : queue) emitMessage(m.number, m.text, m.file, m.line);
}

void Assembler::printFatal(const Fatal& f) {
  printBanner();
  std::fflush(out_);
  const char* text = tableText(f.number);
  char line[1200];
  if (f.number < 100)
    std::snprintf(line, sizeof line, " %3d : %s \"%s\"", f.number, text, f.hasArg ? f.arg.c_str() : "(null)");
  else if (f.number == 103 && f.hasArg)
    std::snprintf(line, sizeof line, "%3d : \"%s\" %s", f.number, f.arg.c_str(), text);
  else if ((f.number == 106 || f.number == 109 || f.number == 161) && f.hasArg)
    std::snprintf(line, sizeof line, "%3d : %s \"%s\"", f.number, text, f.arg.c_str());
  else
    std::snprintf(line, sizeof line, "%3d : %s", f.number, text);
  std::fprintf(err_, "%s-Fatal-%s\r\n%s  Terminated\n", kTool, line, kTool);
  std::fflush(err_);
}

}  // namespace qrtrans
