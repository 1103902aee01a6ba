// Output lines, their records for the listing, and the line messages.
#include <cstring>

#include "run.h"

namespace qrexpand {

namespace {

void put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

const char* Run::messageText(int number) {
  switch (number) {
    case 20:
      return "Can't open";
    case 21:
      return "Can't close";
    case 22:
      return "Can't read";
    case 23:
      return "Can't write";
    case 100:
      return "No source file found in invocation";
    case 101:
      return "Illegal file specification";
    case 104:
      return "files are the same";
    case 105:
      return "Bad parameter syntax";
    case 106:
      return "Parameter missing";
    case 111:
      return "Illigal character";
    case 112:
      return "QRHOME not specified";
    case 113:
      return "Unrecognized option";
    case 120:
      return "Out of memory";
    case 201:
      return "Syntax error";
    case 202:
      return "Illegal character";
    case 203:
      return "Illegal expression";
    case 204:
      return "Too complex expression";
    case 205:
      return "Undefined symbol";
    case 206:
      return "Symbol already defined";
    case 207:
      return "Missing list item";
    case 208:
      return "Missing balanced string";
    case 209:
      return "Illegal IF macro";
    case 210:
      return "Illegal MACLIB call";
    case 211:
      return "Text too long";
    case 212:
      return "Macro nest overflow";
    case 213:
      return "Table overflow";
    case 214:
      return "Premature EOF";
    case 215:
      return "Too many MACLIB files";
    case 216:
      return "Illegal INCLUDE";
    case 500:
      return "Option already specified";
    case 501:
      return "Source file specified more than once";
    case 502:
      return "Too many include path";
    case 503:
      return "Not allowed in source";
    case 504:
      return "Not allowed at this position";
    default:
      return "";
  }
}

// Keeps the first message of a line; later ones are dropped uncounted.
void Run::report(Line& line, int number) {
  Line& target = silent_ && silentTarget_ ? *silentTarget_ : line;
  if (target.msg) return;
  bool warning = number >= 500;
  if (warning)
    ++warnings_;
  else
    ++errors_;
  std::string text = line.msgName + " " + std::to_string(line.msgLineNo) + " : QREXPAND-" +
                     (warning ? "Warning-" : "Error-") + std::to_string(number) + (warning ? " : " : ": ") +
                     messageText(number);
  target.msg = number;
  target.msgText = text;
  if (target.written) {
    // The line is out already: the message follows on its own.
    writeOutput(";+" + text, 'E', 0x80, target);
    std::fprintf(err_, "%s\n", text.c_str());
    if (errFile_) std::fprintf(errFile_, "%s\r\n", text.c_str());
  }
}

void Run::emit(Line& line) {
  if (silent_ || line.written) return;
  line.written = true;
  int level = static_cast<int>(frames_.size());
  const std::string& stmt = line.stmt ? *line.stmt : line.raw;
  if (line.msg) {
    writeOutput(";+" + stmt, level, 0x80, line);
    writeOutput(";+" + line.msgText, 'E', 0x80, line);
    std::fprintf(err_, "%s\n", line.msgText.c_str());
    if (errFile_) std::fprintf(errFile_, "%s\r\n", line.msgText.c_str());
  } else if (line.statement) {
    if (echo_ == kEchoGen) writeOutput(";+" + stmt, level, 0, line);
  } else if (line.passed) {
    writeOutput(line.raw, level, 0, line);
  } else if (line.macroComment) {
    writeOutput(line.raw.substr(0, line.cut), level, 0, line);
  } else {
    writeOutput(line.out, level, 0, line);
  }
}

void Run::writeOutput(const std::string& text, int kind, int flags, const Line& line) {
  if (!output_.isOpen()) return;
  output_.write(text);
  output_.write("\r\n");
  if (output_.failed()) throw FatalError{23, outputName_};
  if (eff_.listing) {
    outputText_ += text;
    outputText_ += "\r\n";
  }
  writeLineRecord(kind, flags, line);
}

void Run::writeLineRecord(int kind, int flags, const Line& line) {
  if (!recFp_) return;
  unsigned char r[20];
  r[0] = static_cast<unsigned char>(kind);
  r[1] = static_cast<unsigned char>(flags);
  r[2] = static_cast<unsigned char>(line.depth);
  r[3] = static_cast<unsigned char>(line.entry);
  put32(r + 4, line.listNo);
  put32(r + 8, static_cast<std::uint32_t>(line.lineNo));
  put32(r + 12, static_cast<std::uint32_t>(line.nameId));
  put32(r + 16, static_cast<std::uint32_t>(line.inputPos));
  if (std::fwrite(r, 1, sizeof r, recFp_) != sizeof r) throw FatalError{23, recName_};
}

void Run::writeXref(const Symbol& sym, char mark, std::uint32_t listNo) {
  if (!xrefFp_ || phase_ < 3) return;
  unsigned char r[12] = {};
  put32(r, static_cast<std::uint32_t>(sym.id));
  put32(r + 4, listNo);
  r[8] = static_cast<unsigned char>(mark);
  if (std::fwrite(r, 1, sizeof r, xrefFp_) != sizeof r) throw FatalError{23, xrefName_};
}

}  // namespace qrexpand
