#include "source.h"

#include <cerrno>
#include <cstring>

#include "charclass.h"
#include "front.h"
#include "irtext.h"
#include "preproc.h"
#include "toolchain/interrupt.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace qrparse {

namespace {

// Text mode: CR LF reads as LF and a Ctrl+Z ends the text.  A last line
// without its newline gets one, so that no file ends inside a line.
std::string TextMode(std::string bytes) {
  std::size_t eof = bytes.find('\x1A');
  if (eof != std::string::npos) bytes.resize(eof);
  std::string text = zw::FromCrLf(bytes);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  return text;
}

}  // namespace

Source::Load Source::LoadFile(const std::string& path, std::string& content) {
  std::string native = zw::ToNative(path);
  std::string bytes;
  if (native.empty()) return Load::kMissing;
  if (!zw::ReadRegularFile(native, bytes, kMaxFileBytes))
    return errno == ENOENT || errno == ENOTDIR || errno == EACCES ? Load::kMissing : Load::kUnusable;
  content = TextMode(std::move(bytes));
  return Load::kRead;
}

const std::string& Source::currentName() const {
  static const std::string kNone;
  return files_.empty() ? kNone : files_.back()->name;
}

void Source::setCurrentName(const std::string& name) {
  if (!files_.empty()) files_.back()->name = name;
}

void Source::enterFile(const std::string& name, std::string text) {
  auto record = std::make_unique<FileRecord>();
  record->name = name;
  record->text = std::move(text);
  files_.push_back(std::move(record));
  physLine_ = logLine_ = 1;
  charCount_ = column_ = 0;
  lineStart_ = true;
}

void Source::OpenSource(const std::optional<std::string>& name) {
  std::string text;
  if (name) {
    if (LoadFile(f_.settings.sourcePath, text) != Load::kRead) f_.reporter.report(121, f_.settings.sourcePath.c_str());
  } else if (f_.in) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f_.in)) > 0) text.append(chunk, n);
    text = TextMode(std::move(text));
  }
  enterFile(name ? f_.settings.sourcePath : std::string(), std::move(text));
  // Under -Xb the intermediate text stream is not open yet.
  if (name && !f_.settings.builtinLibrary) WriteFileRecord();
}

void Source::PushInclude(const std::string& path, std::string content) {
  // 361 has the number of an error, but the run cannot go on deeper.
  if (level() >= kMaxLevel) {
    f_.reporter.report(361);
    throw RunStop{1};
  }
  pending_ = std::make_unique<FileRecord>();
  pending_->name = path;
  pending_->text = std::move(content);
}

void Source::switchToPending() {
  std::unique_ptr<FileRecord> next = std::move(pending_);
  WriteLineRecord();
  files_.back()->savedLine = physLine_;
  enterFile(next->name, std::move(next->text));
  if (!f_.settings.builtinLibrary) WriteFileRecord();
}

int Source::ReadRawChar() {
  if (tc::InterruptRaised()) throw RunStop{2};
  if (pending_) switchToPending();
  if (pushCount_ > 0) return pushback_[--pushCount_];
  for (;;) {
    if (files_.empty() || ended_) return -1;
    FileRecord& file = *files_.back();
    if (file.pos < file.text.size()) {
      int c = static_cast<unsigned char>(file.text[file.pos++]);
      ++charCount_;
      ++column_;
      if (c == '\n') {
        ++physLine_;
        charCount_ = 0;
        column_ = 0;
      } else if (c == '\t' && column_ % 8 != 0) {
        column_ = static_cast<std::uint16_t>((column_ / 8 + 1) * 8);
      }
      return c;
    }
    if (files_.size() == 1) {
      ended_ = true;
      return -1;
    }
    // The end of an included file: back to the file that included it.
    if (inComment_) f_.reporter.report(163);
    WriteLineRecord();
    files_.pop_back();
    physLine_ = logLine_ = files_.back()->savedLine;
    charCount_ = column_ = 0;
    lineStart_ = true;
    WriteFileRecord();
  }
}

void Source::ungetChar(int c) {
  if (c < 0) return;
  if (f_.settings.dbcs && dbState_ > 0) --dbState_;
  if (pushCount_ >= 3) {
    std::fprintf(f_.err, "ungetChar : overflow %d %d\n", pushCount_, c);
    f_.reporter.report(701, "ungetChar");
  }
  pushback_[pushCount_++] = c;
}

bool Source::splicesLine() {
  int next = ReadRawChar();
  if (next == '\n') return true;
  ungetChar(next);
  return false;
}

int Source::rawPastSplices(unsigned& spliced) {
  int next = ReadRawChar();
  while (next == '\\') {
    int after = ReadRawChar();
    if (after != '\n') {
      ungetChar(after);
      break;
    }
    ++spliced;
    next = ReadRawChar();
  }
  return next;
}

int Source::lineStartChar(int c) {
  if (lineStart_ && c >= 0) {
    logLine_ = physLine_;
    lineStart_ = false;
  }
  return c;
}

int Source::trigraph() {
  static const char kFrom[] = "=(/)'<!>-";
  static const char kTo[] = "#[\\]^{|}~";
  int second = ReadRawChar();
  if (second != '?') {
    ungetChar(second);
    return '?';
  }
  int third = ReadRawChar();
  const char* hit = third > 0 ? std::strchr(kFrom, third) : nullptr;
  if (hit) return kTo[hit - kFrom];
  ungetChar(third);
  ungetChar('?');
  return '?';
}

int Source::keptCommentChar(int c) {
  if (c < 0) {
    keptComment_ = 0;
    return c;
  }
  if (keptOpener_) {
    keptOpener_ = false;
    keptPrev_ = 0;
    return c;
  }
  bool ends = keptComment_ == '*' ? (keptPrev_ == '*' && c == '/') : (c == '\n' && keptPrev_ != '\\');
  keptPrev_ = c;
  if (ends) {
    keptComment_ = 0;
    if (c == '\n') {
      lineStart_ = true;
      makeDue();
    }
  }
  return c;
}

int Source::GetChar() {
  if (pendingDue_) {
    if (--pendingCount_ == 0) pendingDue_ = false;
    return '\n';
  }
  if (keptComment_) return keptCommentChar(ReadRawChar());
  for (;;) {
    int c = ReadRawChar();
    if (f_.settings.dbcs && c >= 0) {
      if (dbState_ == 1) {
        dbState_ = 2;
        return lineStartChar(c);
      }
      if (IsLeadByte(c)) {
        dbState_ = 1;
        return lineStartChar(c);
      }
      dbState_ = 0;
    }
    if (IsIdentOrDigit(c)) return lineStartChar(c);
    if (c == '?') c = trigraph();
    if (c == '\\') {
      if (!splicesLine()) return lineStartChar('\\');
      ++pendingCount_;
      continue;
    }
    if (!commentProcessing_) {
      lineStart_ = c == '\n';
      if (c == '\n') makeDue();
      return c;
    }
    if (c == '/') {
      unsigned spliced = 0;
      int next = rawPastSplices(spliced);
      addPendingNewlines(spliced);
      if ((next == '*' || next == '/') && keeping_) {
        // Kept comments go out as text, character by character.
        keptComment_ = next;
        keptOpener_ = true;
        ungetChar(next);
        return lineStartChar(c);
      }
      if (next == '*' || next == '/')
        c = SkipComment(next);
      else
        ungetChar(next);
    } else if (c == '*' && f_.settings.warnLevel >= 1 && !keeping_) {
      int next = ReadRawChar();
      if (next == '/' && f_.pp.active()) f_.reporter.report(626);
      ungetChar(next);
    }
    if (lineStart_ && c >= 0 && !IsWhite(c)) {
      logLine_ = physLine_;
      lineStart_ = false;
      if (c == '#') {
        bool keep = keeping_;
        keeping_ = false;
        f_.pp.DoDirective();
        keeping_ = keep;
        charCount_ = column_ = 0;
        lineStart_ = true;
        makeDue();
        return '\n';
      }
    }
    if (c == '\n') {
      lineStart_ = true;
      makeDue();
    }
    return c;
  }
}

int Source::SkipComment(int opener) {
  unsigned newlines = 0;
  bool warnNested = f_.settings.warnLevel >= 3;
  auto nested = [&]() {
    int next = ReadRawChar();
    if (next == '*' || next == '/') {
      logLine_ = physLine_;
      f_.reporter.report(631, next);
    }
    ungetChar(next);
  };
  if (opener == '/') {
    // Files always end in a newline, so a "//" comment always ends.
    for (;;) {
      int c = ReadRawChar();
      if (c < 0) break;
      if (f_.settings.dbcs && IsLeadByte(c)) {
        ReadRawChar();
        continue;
      }
      if (c == '\\') {
        if (splicesLine()) ++newlines;
        continue;
      }
      if (c == '\n') {
        ++newlines;
        break;
      }
      if (c == '/' && warnNested) nested();
    }
  } else {
    inComment_ = true;
    for (;;) {
      int c = ReadRawChar();
      if (c < 0) f_.reporter.report(163);
      if (f_.settings.dbcs && IsLeadByte(c)) {
        if (ReadRawChar() < 0) f_.reporter.report(163);
        continue;
      }
      if (c == '\n') {
        ++newlines;
        continue;
      }
      if (c == '*') {
        int next = rawPastSplices(newlines);
        if (next == '/') break;
        ungetChar(next);
        continue;
      }
      if (c == '/' && warnNested) nested();
    }
  }
  inComment_ = false;
  if (newlines == 0) return ' ';
  ungetChar(' ');
  addPendingNewlines(newlines - 1);
  return '\n';
}

int Source::PeekNonBlank() {
  int c;
  do c = GetChar();
  while (IsBlankOrTab(c));
  lookahead_ = c < 0 ? '\n' : c;
  ungetChar(c);
  return lookahead_;
}

void Source::SkipLine() {
  int c;
  do c = GetChar();
  while (c >= 0 && c != '\n');
}

std::size_t Source::SkipBlanks(const std::string& text, std::size_t pos) {
  while (pos < text.size() && IsBlankOrTab(static_cast<unsigned char>(text[pos]))) ++pos;
  lookahead_ = pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
  return pos;
}

void Source::ReadQuoted(int quote, std::string& buffer) {
  bool processing = commentProcessing_;
  commentProcessing_ = false;
  std::size_t start = buffer.size();
  auto put = [&](int c) {
    if (buffer.size() - start >= kLiteralMax) f_.reporter.report(150);
    buffer.push_back(static_cast<char>(c));
  };
  put(quote);
  for (;;) {
    int c = GetChar();
    if (c < 0 || c == '\n') {
      commentProcessing_ = processing;
      f_.reporter.report(quote == '\'' ? 205 : 206);
      ungetChar(c);
      break;
    }
    put(c);
    if (c == quote) break;
    if (c == '\\' || (f_.settings.dbcs && IsLeadByte(c))) {
      int next = GetChar();
      if (next < 0 || next == '\n') {
        ungetChar(next);
        continue;
      }
      put(next);
    }
  }
  commentProcessing_ = processing;
}

std::size_t Source::SkipQuoted(const std::string& text, std::size_t pos) const {
  char quote = text[pos++];
  while (pos < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '\n') break;
    ++pos;
    if (c == static_cast<unsigned char>(quote)) break;
    if ((c == '\\' || (f_.settings.dbcs && IsLeadByte(c))) && pos < text.size() && text[pos] != '\n') ++pos;
  }
  return pos;
}

std::size_t Source::ReadWord(std::string& buffer, std::size_t size) {
  std::size_t count = 0;
  bool tooLong = false;
  int c;
  for (;;) {
    // Where GetChar would hand out the file's characters as they stand,
    // the run of word characters is taken at once.
    if (!pendingDue_ && !keptComment_ && !f_.settings.dbcs && !pending_ && pushCount_ == 0 && !files_.empty() &&
        !ended_ && !tc::InterruptRaised()) {
      FileRecord& file = *files_.back();
      const std::string& text = file.text;
      std::size_t end = file.pos;
      while (end < text.size() && IsIdentOrDigit(static_cast<unsigned char>(text[end]))) ++end;
      const std::size_t n = end - file.pos;
      if (n > 0) {
        const std::size_t room = count + 1 < size ? size - 1 - count : 0;
        buffer.append(text, file.pos, n < room ? n : room);
        if (n > room) tooLong = true;
        count += n;
        charCount_ = static_cast<std::uint16_t>(charCount_ + n);
        column_ = static_cast<std::uint16_t>(column_ + n);
        lineStartChar(static_cast<unsigned char>(text[file.pos]));
        file.pos = end;
      }
    }
    c = GetChar();
    if (!IsIdentOrDigit(c)) break;
    ++count;
    if (count < size)
      buffer.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  lookahead_ = c < 0 ? '\n' : c;
  ungetChar(c);
  if (tooLong) f_.reporter.report(324);
  return count;
}

std::size_t Source::ScanIdent(std::string& out, const std::string& text, std::size_t pos, std::size_t size,
                              std::uint16_t* hash) {
  out.clear();
  std::size_t end = pos;
  while (end < text.size() && IsIdentOrDigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == pos || !IsIdentStart(static_cast<unsigned char>(text[pos]))) {
    if (hash) *hash = 0;
    lookahead_ = pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
    return pos;
  }
  out.assign(text, pos, end - pos);
  if (out.size() >= size) {
    out.resize(size - 1);
    f_.reporter.reportLongIdentifier(out);
  }
  if (hash) *hash = HashName(out);
  lookahead_ = end < text.size() ? static_cast<unsigned char>(text[end]) : 0;
  return end;
}

int Source::ReadLineText(std::string& buffer, std::size_t size) {
  std::size_t start = buffer.size();
  bool angle = false;
  bool first = true;
  int c;
  for (;;) {
    c = GetChar();
    if (c < 0 || c == '\n') break;
    if (first && angleMode_ && c == '<') angle = true;
    first = false;
    if ((c == '"' || c == '\'') && !angle && !inKeptComment()) {
      ReadQuoted(c, buffer);
    } else {
      buffer.push_back(static_cast<char>(c));
    }
    if (buffer.size() - start >= size) f_.reporter.report(150);
  }
  lookahead_ = '\n';
  return c;
}

void Source::writeLinePosition(bool withFile) {
  IrWriter& ir = f_.ir;
  const Settings& s = f_.settings;
  if (s.modeLetter() == 'E') {
    // A line directive always starts a line of its own.
    if (!ir.atLineStart()) ir.PutIrChar('\n');
    if (s.noFileNames)
      ir.writeRecord("#line %u\n", unsigned{logLine_});
    else
      ir.writeRecord("#line %u \"%s\"\n", unsigned{logLine_}, currentName().c_str());
    return;
  }
  if (s.modeLetter() == 'P') return;
  // -zF: a file change is a line record of the one-number form.
  bool bare = withFile && s.noFileNames;
  if (withFile && !bare) ir.writeRecord("FILE,%s\n", currentName().c_str());
  if (charCount_ == 0 || bare)
    ir.writeRecord("LINE,%u\n", unsigned{logLine_});
  else
    ir.writeRecord("LINE,%u,%u\n", unsigned{logLine_}, unsigned{column_});
}

void Source::WriteFileRecord() {
  if (!f_.settings.preprocessOnly() && f_.initializerMode != 0) {
    pendingFileRecord = true;
    return;
  }
  writeLinePosition(true);
}

void Source::WriteLineRecord() {
  if (f_.settings.preprocessOnly()) {
    writeLinePosition(false);
    return;
  }
  unsigned mode = f_.initializerMode;
  if (mode == 1 || (mode & 16)) return;
  if (pendingFileRecord) {
    pendingFileRecord = false;
    if (mode == 0) writeLinePosition(true);
    return;
  }
  writeLinePosition(false);
}

void Source::WriteBlockLineRecord(std::uint32_t line, std::uint16_t column) {
  if (f_.settings.preprocessOnly() || f_.settings.builtinLibrary || f_.ir.collectingInline) return;
  f_.ir.writeRecord("LINE,%u,%u\n", unsigned{line}, unsigned{column});
}

}  // namespace qrparse
