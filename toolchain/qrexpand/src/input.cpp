// Reading lines: the source, include and library files, and bodies
// replayed from memory; the head of the source.
#include "run.h"

namespace qrexpand {

void Run::pushFile(int entry, const std::string& name) {
  std::FILE* fp = tc::open_input(native(name));
  if (!fp) throw FatalError{20, name};
  Input in;
  in.entry = entry;
  in.name = name;
  in.nameId = nameId(name);
  in.fp = fp;
  inputs_.push_back(std::move(in));
}

// One line without its end (CR LF or LF); false at the end of the file.
// Only the first kMaxLine characters are kept; the rest of a longer line
// is read and dropped.
bool Run::readFileLine(Input& in, std::string& text, bool& tooLong) {
  text.clear();
  tooLong = false;
  std::size_t length = 0;  // of the whole line, its LF not counted
  int last = EOF;
  int c;
  while ((c = getc_unlocked(in.fp)) != EOF && c != '\n') {
    if (length < kMaxLine) text += static_cast<char>(c);
    ++length;
    last = c;
  }
  if (std::ferror(in.fp)) throw FatalError{22, in.name};
  if (c == EOF && length == 0) return false;
  if (last == '\r') --length;
  if (length > kMaxLine) {
    tooLong = true;
  } else if (text.size() > length) {
    text.pop_back();  // the CR of a line that fits
  }
  return true;
}

void Run::snapshot(Line& line) {
  line.listNo = listNo_;
  if (inputs_.empty()) return;
  const Input& top = inputs_.back();
  line.entry = top.entry;
  line.nameId = top.nameId;
  line.inputPos = static_cast<int>(inputs_.size());
  line.lineNo = top.body ? 0 : top.lineNo;
  int depth = 0;
  for (const auto& in : inputs_)
    if (in.entry >= kEntryInclude && in.entry < kEntryMaclib) ++depth;
  line.depth = depth;
  // Lines replayed from memory are reported at the file line that replays them.
  for (auto it = inputs_.rbegin(); it != inputs_.rend(); ++it) {
    if (it->body) continue;
    const Options& o = settings();
    line.msgName = it->entry == kEntrySource && o.gnGiven ? o.gnName : it->name;
    line.msgLineNo = it->lineNo;
    break;
  }
}

bool Run::readLine(Line& line) {
  checkInterrupt();
  if (pushback_) {
    line = std::move(*pushback_);
    pushback_.reset();
    return true;
  }
  bool tooLong = false;
  for (;;) {
    if (inputs_.empty()) return false;
    Input& in = inputs_.back();
    if (in.body) {
      if (in.next >= in.body->size()) {
        in.atEnd = true;
        return false;
      }
      line = Line();
      line.raw = (*in.body)[in.next++];
      if (!subst_.empty()) line.raw = substitute(line.raw);
      break;
    }
    if (in.atEnd) return false;
    std::string text;
    if (!readFileLine(in, text, tooLong)) {
      if (in.entry >= kEntryInclude && in.entry < kEntryMaclib) {
        std::fclose(in.fp);
        inputs_.pop_back();
        continue;
      }
      in.atEnd = true;
      return false;
    }
    ++in.lineNo;
    line = Line();
    line.raw = std::move(text);
    break;
  }
  if (!silent_) ++listNo_;
  snapshot(line);
  if (tooLong) report(line, 211);
  return true;
}

void Run::pushBack(Line line) { pushback_ = std::move(line); }

// A block still open when its input ends: 214 on an empty line, once.
void Run::prematureEof() {
  if (!inputs_.empty()) {
    if (inputs_.back().eofReported) return;
    inputs_.back().eofReported = true;
  }
  Line e;
  if (!silent_) ++listNo_;
  snapshot(e);
  report(e, 214);
  e.statement = true;
  emit(e);
}

// Reads the head-skip lines and the option lines at the head of the source
// and answers the first other line.  Phase 2 only reads the options; phase
// 3 writes the lines and reports their warnings.
std::optional<Line> Run::readHead(bool phase3) {
  Line line;
  // An empty source: the file is named.
  if (!readLine(line)) throw FatalError{101, inputs_.empty() ? std::string() : inputs_.front().name};
  const Options& o = phase3 ? eff_ : opt_;
  if (o.headSkipGiven) {
    while (!line.raw.empty() && line.raw[0] == o.headSkip) {
      if (phase3) {
        line.passed = true;
        emit(line);
      }
      line = Line();
      if (!readLine(line)) return std::nullopt;
    }
  }
  while (!line.raw.empty() && line.raw[0] == '-') {
    std::string text = line.raw;
    std::size_t semi = text.find(';');
    if (semi != std::string::npos) text.resize(semi);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == ';' ||
                             text.back() == '\\'))
      text.pop_back();
    OptionScan scan;
    parseOptions(text, scan, phase3 ? &line : nullptr);
    if (!phase3) {
      if (scan.sawOption) {
        if (!optionText_.empty() && optionText_.back() != ' ') optionText_ += ' ';
        optionText_ += text + ' ';
      }
    } else {
      if (scan.statementOption)
        line.statement = true;
      else
        line.passed = true;
      emit(line);
    }
    line = Line();
    if (!readLine(line)) return std::nullopt;
  }
  return line;
}

std::string Run::substitute(const std::string& raw) const {
  const Substitution& ctx = subst_.back();
  bool locals = !frames_.empty() && frames_.back().kind == kFrameCall && recording_ == 0;
  std::string out;
  std::size_t i = 0;
  while (i < raw.size()) {
    if (isLead(raw, i)) {
      out.append(raw, i, 2);
      i += 2;
      continue;
    }
    if (raw[i] == trigger_ && i + 1 < raw.size()) {
      std::size_t p = i + 1;
      std::string w = readWord(raw, p);
      if (!w.empty()) {
        const std::string* text = nullptr;
        for (std::size_t k = 0; k < ctx.macro->params.size() && !text; ++k)
          if (ctx.macro->params[k] == w) text = &ctx.paramText[k];
        if (locals)
          for (std::size_t k = 0; k < ctx.macro->locals.size() && !text; ++k)
            if (ctx.macro->locals[k] == w) text = &ctx.localText[k];
        if (text) {
          out += *text;
        } else {
          out += raw[i];
          out += w;
        }
        i = p;
        continue;
      }
    }
    out += raw[i++];
  }
  return out;
}

}  // namespace qrexpand
