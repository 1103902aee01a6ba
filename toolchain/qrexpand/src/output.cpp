// Output lines, their records for the listing, and the line messages.
#include <cstring>

#include "run.h"
#include "toolchain/messagetable.h"

namespace qrexpand {

namespace {

// Stores v low byte first whatever the byte order of the host: 0x01020304 becomes 04 03 02 01.
void put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

// Fatal errors and line messages share this table. report() tells warnings from errors by the
// number alone, so a text added at 500 or above counts as a warning.
const char* Run::messageText(int number) {
  static constexpr tc::MessageEntry kTexts[] = {
      {20, "Can't open"},
      {21, "Can't close"},
      {22, "Can't read"},
      {23, "Can't write"},
      {100, "No source file found in invocation"},
      {101, "Illegal file specification"},
      {104, "files are the same"},
      {105, "Bad parameter syntax"},
      {106, "Parameter missing"},
      {111, "Illigal character"},
      {112, "QRHOME not specified"},
      {113, "Unrecognized option"},
      {120, "Out of memory"},
      {201, "Syntax error"},
      {202, "Illegal character"},
      {203, "Illegal expression"},
      {204, "Too complex expression"},
      {205, "Undefined symbol"},
      {206, "Symbol already defined"},
      {207, "Missing list item"},
      {208, "Missing balanced string"},
      {209, "Illegal IF macro"},
      {210, "Illegal MACLIB call"},
      {211, "Text too long"},
      {212, "Macro nest overflow"},
      {213, "Table overflow"},
      {214, "Premature EOF"},
      {215, "Too many MACLIB files"},
      {216, "Illegal INCLUDE"},
      {500, "Option already specified"},
      {501, "Source file specified more than once"},
      {502, "Too many include path"},
      {503, "Not allowed in source"},
      {504, "Not allowed at this position"},
  };
  return tc::message_text(kTexts, number, "");
}

// Keeps the first message of a line; later ones are dropped uncounted.
void Run::report(Line& line, int number) {
  // While silent_ is set, the message is kept on silentTarget_, but its head below still names the
  // input and line of the line passed in.
  Line& target = silent_ && silentTarget_ ? *silentTarget_ : line;
  if (target.msg) return;
  bool warning = number >= 500;
  if (warning)
    ++warnings_;
  else
    ++errors_;
  // The two kinds differ in the blank before the last colon: "Error-201: Syntax error", but
  // "Warning-504 : Not allowed at this position".
  std::string text = line.msgName + " " + std::to_string(line.msgLineNo) + " : QREXPAND-" +
                     (warning ? "Warning-" : "Error-") + std::to_string(number) + (warning ? " : " : ": ") +
                     messageText(number);
  target.msg = number;
  target.msgText = text;
  // A line not yet written keeps its text in msgText until emit() prints it. After that emit()
  // returns at once, so a late message has to go out here.
  if (target.written) {
    // The line is out already: the message follows on its own.
    writeOutput(";+" + text, 'E', 0x80, target);
    std::fprintf(err_, "%s\n", text.c_str());
    if (errFile_) std::fprintf(errFile_, "%s\r\n", text.c_str());
  }
}

void Run::emit(Line& line) {
  // Block statements emit their line before the body runs and runLine() calls again afterwards;
  // the written flag makes that second call do nothing.
  if (silent_ || line.written) return;
  line.written = true;
  int level = static_cast<int>(frames_.size());
  const std::string& stmt = line.stmt ? *line.stmt : line.raw;
  // The order of the tests matters: a line with a message is shown as a comment holding its
  // statement text, and what it had generated in line.out is not written.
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

// Adds a CR LF to the text and follows it with one record, so the records run in step with the
// output lines. With a listing, outputText_ holds the same bytes.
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

// Builds a fixed record of 20 bytes: four single bytes, then four numbers through put32(). The
// casts keep the low eight bits of the first four, and kind holds either a frame level or 'E' for
// a message.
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

// Appends a 12-byte record: symbol id, list number and mark, with the last three bytes left zero
// by the initializer. Does nothing before phase 3 or without a cross reference file.
void Run::writeXref(const Symbol& sym, char mark, std::uint32_t listNo) {
  if (!xrefFp_ || phase_ < 3) return;
  unsigned char r[12] = {};
  put32(r, static_cast<std::uint32_t>(sym.id));
  put32(r + 4, listNo);
  r[8] = static_cast<unsigned char>(mark);
  if (std::fwrite(r, 1, sizeof r, xrefFp_) != sizeof r) throw FatalError{23, xrefName_};
}

}  // namespace qrexpand
