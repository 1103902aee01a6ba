// Source input: the stack of open files, line and column counts, the
// pushback stack, trigraphs, line splices, comments and the "#" that starts
// a directive; and the FILE and LINE records that tie the text to positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qrparse {

// A path that names its folder from a root or a drive.
inline bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '\\' || path[0] == '/')) || path.find(':') != std::string::npos;
}

struct Front;

class Source {
 public:
  static constexpr int kMaxLevel = 255;
  static constexpr std::size_t kLiteralMax = 10240;
  // The greatest line #line sets: what every later pass and the debugger
  // hold as a signed 32-bit line.
  static constexpr unsigned long kMaxLine = 2147483647;

  explicit Source(Front& f) : f_(f) {}

  // A source file holds at most 65,535 lines of the lexer's line buffer.
  static constexpr std::size_t kMaxFileBytes = std::size_t{65535} * 20480;
  enum class Load { kRead, kMissing, kUnusable };
  // Reads a whole file in text mode (CR LF as LF, ending at a Ctrl+Z; a
  // last line without newline gets one).  kMissing when it cannot be
  // opened; kUnusable when it is no regular file (a device or a FIFO is
  // never read or waited on), is larger than kMaxFileBytes or fails to read.
  static Load LoadFile(const std::string& path, std::string& content);

  // Level 0: the named file (fatal 121 when it cannot be read) or, for
  // none, the whole of standard input.
  void OpenSource(const std::optional<std::string>& name);
  // Enters an included file whose text the caller has read.  The switch
  // happens at the next character read, after the directive's own newline
  // and the newlines it swallowed have been handed out.
  void PushInclude(const std::string& path, std::string content);

  int ReadRawChar();
  void ungetChar(int c);
  // The next raw character past any backslash-newline pairs, each counted
  // in spliced.
  int rawPastSplices(unsigned& spliced);
  int GetChar();
  int SkipComment(int opener);
  int PeekNonBlank();
  void SkipLine();
  // Position of the first character at or after pos that is no blank or
  // tab; that character becomes the lookahead character.
  std::size_t SkipBlanks(const std::string& text, std::size_t pos);
  // Appends a literal whose opening quote has been read; fatal 150 beyond
  // kLiteralMax characters.
  void ReadQuoted(int quote, std::string& buffer);
  // The position after the literal whose quote is at pos.
  std::size_t SkipQuoted(const std::string& text, std::size_t pos) const;
  // Appends a word of identifier characters and digits; answers the count.
  std::size_t ReadWord(std::string& buffer, std::size_t size);
  // Copies the identifier at text[pos] into out and answers the position
  // after it (the whole name); warning 515 when it reaches size.
  std::size_t ScanIdent(std::string& out, const std::string& text, std::size_t pos, std::size_t size,
                        std::uint16_t* hash);
  // Appends the rest of the line; the newline is read, not stored.
  int ReadLineText(std::string& buffer, std::size_t size);

  void WriteFileRecord();
  void WriteLineRecord();
  void WriteBlockLineRecord(std::uint32_t line, std::uint16_t column);

  bool opened() const { return !files_.empty(); }
  int level() const { return static_cast<int>(files_.size()) - 1; }
  const std::string& currentName() const;
  void setCurrentName(const std::string& name);
  std::uint32_t physicalLine() const { return physLine_; }
  void setPhysicalLine(std::uint32_t line) { physLine_ = line; }
  std::uint32_t logicalLine() const { return logLine_; }
  void followPhysicalLine() { logLine_ = physLine_; }
  std::uint16_t charCount() const { return charCount_; }
  std::uint16_t column() const { return column_; }
  int lookahead() const { return lookahead_; }

  bool commentProcessing() const { return commentProcessing_; }
  void setCommentProcessing(bool on) { commentProcessing_ = on; }
  void setCommentKeeping(bool on) { keeping_ = on; }
  bool commentKeeping() const { return keeping_; }
  // While a kept comment (-C) is being handed out character by character.
  bool inKeptComment() const { return keptComment_ != 0; }
  void setAngleMode(bool on) { angleMode_ = on; }
  // Adds to the newlines handed out after the current line.
  void addPendingNewlines(unsigned n) { pendingCount_ += n; }

  // Set when a file change happens while the initializer mode is nonzero.
  bool pendingFileRecord = false;

 private:
  struct FileRecord {
    std::string name;
    std::string text;
    std::size_t pos = 0;
    std::uint32_t savedLine = 0;
  };

  void enterFile(const std::string& name, std::string text);
  // After a backslash: whether a line feed follows, which is then taken.
  bool splicesLine();
  void switchToPending();
  int lineStartChar(int c);
  void makeDue() {
    if (pendingCount_) pendingDue_ = true;
  }
  int trigraph();
  int keptCommentChar(int c);
  void writeLinePosition(bool withFile);

  Front& f_;
  std::vector<std::unique_ptr<FileRecord>> files_;
  bool ended_ = false;
  std::unique_ptr<FileRecord> pending_;  // an include waiting for its switch
  std::uint32_t physLine_ = 1;
  std::uint32_t logLine_ = 1;
  std::uint16_t charCount_ = 0;
  std::uint16_t column_ = 0;
  bool lineStart_ = true;
  int pushback_[3] = {};
  int pushCount_ = 0;
  int dbState_ = 0;
  std::uint32_t pendingCount_ = 0;
  bool pendingDue_ = false;
  bool commentProcessing_ = true;
  bool keeping_ = false;
  int keptComment_ = 0;      // '*' or '/' inside a kept comment, else 0
  bool keptOpener_ = false;  // its second character is still to come
  int keptPrev_ = 0;
  bool inComment_ = false;
  bool angleMode_ = false;
  int lookahead_ = '\n';
};

}  // namespace qrparse
