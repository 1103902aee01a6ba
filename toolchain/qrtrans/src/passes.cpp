// The three passes: pass 1 parses each line into a statement and records
// it in the token file; pass 2 replays the statements until lengths and
// labels settle; pass 3 replays them once more and writes the object module.
#include <algorithm>
#include <cassert>
#include <bit>
#include <limits>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>

#include "assembler.h"
#include "instructions.h"
#include "debuginfo.h"
#include "lexer.h"
#include "listing.h"
#include "objwriter.h"
#include "parser.h"
#include "win/clock.h"

namespace qrtrans {

namespace {

// The token record head: code length, record length, token length, flags
// and three bytes of padding.
constexpr std::size_t kRecordHead = 12;
// The token area: the statement's index, file, line and running line.
constexpr std::size_t kTokenArea = 16;
// The replays look for an interrupt once in so many statements or steps:
// each is short.
constexpr std::size_t kInterruptEvery = 64;
// Pass 1 writes the records in batches of about this size.
constexpr std::size_t kRecordBatch = 1 << 16;

// A run's room in one of the pools of quiet runs: where the run's last
// entries lay when count fits there, else count new entries at the end.
template <class Pool>
void roomInPool(Pool& pool, std::uint32_t& first, std::uint32_t& room, std::uint32_t count) {
  if (count <= room) return;
  first = static_cast<std::uint32_t>(pool.size());
  room = count;
  pool.resize(pool.size() + count);
}

void putLe(std::string& out, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putLe16(unsigned char* out, std::uint32_t v) {
  out[0] = static_cast<unsigned char>(v);
  out[1] = static_cast<unsigned char>(v >> 8);
}
void putLe32(unsigned char* out, std::uint32_t v) {
  putLe16(out, v);
  putLe16(out + 2, v >> 16);
}
std::uint32_t getLe32(const unsigned char* p) {
  return p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// A line of a label alone, without messages and length.
bool qrtLabelAlone(const Statement& st) {
  return st.code == 0 && !st.instruction && !(st.flags & kRecError) && st.length == 0 && st.label();
}

bool nameStartsPlainly(const std::string& name) {
  if (name.empty()) return false;
  char c = name[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_';
}

}  // namespace

void Assembler::resetPassState() {
  cpuMode = kStmtMaximum;
  systemMode = true;
  for (auto& sec : symbols.sections()) sec.location = 0;
  for (auto& sym : symbols.symbols()) sym.placed = false;
  currentSection = nullptr;
  sectionSeen = false;
  alignSinceSection = false;
  endSeen = false;
  waitingLabel = nullptr;
  for (auto& f : files) f.line = 0;
  currentFile = 0;
  overallLine = 0;
}

inline void Assembler::writeRecord(const Statement& st, std::string_view text, std::size_t index) {
  const std::size_t size = kRecordHead + kTokenArea + ((text.size() + 3) & ~std::size_t{3});
  if (size > 16384 || tokenFile_.onDisk() || writeTokenRecords) return writeRecordBytes(st, text, index);
  // Nothing reads the records back: the statements hold all they do.  A
  // token file in memory counts their bytes, for its size limit.
  recordUsed_ += size;
  if (recordUsed_ >= kRecordBatch) flushRecords();
}

void Assembler::writeRecordBytes(const Statement& st, std::string_view text, std::size_t index) {
  const std::size_t padded = (text.size() + 3) & ~std::size_t{3};
  std::size_t recordLength = kTokenArea + padded;
  // A statement longer than a record holds: the file it is in is named.
  if (kRecordHead + recordLength > 16384) throw Fatal{161, files[static_cast<std::size_t>(placeOf(index).file)].name};
  // Head and token area, the text and its padding, in place at the end of
  // the batch; the room is a batch and the longest record.
  if (recordBuffer_.size() < kRecordBatch + 16384) recordBuffer_.resize(kRecordBatch + 16384);
  auto* out = reinterpret_cast<unsigned char*>(recordBuffer_.data() + recordUsed_);
  recordUsed_ += kRecordHead + recordLength;
  std::memset(out, 0, kRecordHead + kTokenArea);
  putLe32(out, st.length);
  putLe16(out + 4, static_cast<std::uint32_t>(recordLength));
  putLe16(out + 6, static_cast<std::uint32_t>(kTokenArea));
  out[8] = st.flags;
  putLe32(out + 12, static_cast<std::uint32_t>(index));
  const StatementPlace place = placeOf(index);
  putLe32(out + 16, static_cast<std::uint32_t>(place.file));
  putLe32(out + 20, static_cast<std::uint32_t>(place.line));
  putLe32(out + 24, static_cast<std::uint32_t>(overallLineOf(index)));
  out += kRecordHead + kTokenArea;
  // The padding first, the text over it.
  if (padded != 0) std::memset(out + padded - 4, 0, 4);
  std::memcpy(out, text.data(), text.size());
  if (recordUsed_ >= kRecordBatch) flushRecords();
}

void Assembler::flushRecords() {
  if (recordUsed_ == 0) return;
  if (!tokenFile_.onDisk() && !writeTokenRecords) {
    // What the memory layer's write refuses.
    tokenFileSize_ += recordUsed_;
    if (tokenFileSize_ > 0x7FFFFFFF) throw Fatal{161, std::string(), false};
    recordUsed_ = 0;
    return;
  }
  if (!tokenFile_.write(recordBuffer_.data(), recordUsed_)) {
    if (settings.diskTemps) throw Fatal{23, "temporary file(token)"};
    throw Fatal{161, std::string(), false};
  }
  recordUsed_ = 0;
}

Assembler::ParsedLine* Assembler::parsedLineSlot(std::string_view line, std::uint64_t hash) {
  if (parsedLines_.empty()) parsedLines_.resize(1024);
  const std::size_t mask = parsedLines_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ParsedLine& e = parsedLines_[i];
    if (e.textLength == 0) return &e;
    if (e.hash == hash && e.textLength == line.size() &&
        std::memcmp(parsedLineTexts_.data() + e.textAt, line.data(), line.size()) == 0)
      return &e;
  }
}

bool Assembler::parseRepeats(std::span<const Token> tokens, const Statement& st, long messagesBefore) const {
  if (tokens.empty() || tokens[0].code != kTokMnemonic || !st.instruction || st.code != 0 || st.label() ||
      !st.labelName().empty() || lineErrorFlag || lineWarningFlag || messageCalls != messagesBefore)
    return false;
  for (const Token& t : tokens) {
    switch (t.code) {
      case kTokMnemonic:
      case kTokRegister:
      case kTokCondition:
      case kTokenInteger:
      case ',':
      case '[':
      case ']':
      case '+':
        break;
      default:
        return false;
    }
  }
  // What only the later checks and passes set is as the grammar leaves it.
  if (st.branchForm != 0 || st.opSize != -1 || st.variant != 0 || st.sourceMnemonic != 0 || st.labelColon ||
      st.backwardReference)
    return false;
  for (const Operand& o : st.operands) {
    const ExprNode* e = exprPool.node(o.expr);
    if (e && !exprPool.sharedConstant(e)) return false;
  }
  return true;
}

void Assembler::pass1Line(Lexer& lexer, std::span<char> line, bool parentheses) {
  statements.emplace_back();
  Statement& st = statements.back();
  const std::size_t index = statements.size() - 1;
  if (index == 0)
    overallBase_ = overallLine;
  else if (overallLineOf(index) != overallLine) {
    if (overallMoves_.empty()) overallFirstMove_ = index;
    overallMoves_.emplace_back(index, overallLine);
  }
  const long fileLine = files[currentFile].line;
  notePlace(index, currentFile, static_cast<int>(readStack_.size() - 1), fileLine);
  // Only the listing shows the text after this pass.
  if (settings.listing) st.setListedLine(std::string_view(line.data(), line.size()));
  stmt = &st;
  statementCode = 0;
  statementLength = 0;
  lineErrorFlag = lineWarningFlag = operandMismatchMark = labelMessageMark = false;

  // A line of a text an earlier line had takes its parse.  Lines after
  // END are lexed for their warning.
  const std::string_view text(line.data(), line.size());
  const bool repeatable = !parseEveryLine && !endSeen && !text.empty();
  const std::uint64_t textHash = repeatable ? nameHash(text) : 0;
  ParsedLine* parsedBefore = repeatable ? parsedLineSlot(text, textHash) : nullptr;
  const long messagesBefore = messageCalls;
  std::size_t count = 0;
  bool parsed = true, doubleOperator = false, refusedCharacter = false;
  if (parsedBefore && parsedBefore->textLength != 0) {
    st.instruction = true;
    st.mnemonic = parsedBefore->mnemonic;
    st.sizeVariant = parsedBefore->sizeVariant;
    st.operands = parsedBefore->operands;
    count = 1;  // the mnemonic's token, at least
    ++linesParsedBefore;
  } else {
    lexer.startLine(line, parentheses);
    lexer.afterEnd = endSeen;
    // The tokens of earlier lines are reused.
    count = lexer.lexLine(lineTokens);
    lexer.restoreLine();
    parsed = parseStatement(*this, exprPool, std::span<const Token>(lineTokens.data(), count), st);
    doubleOperator = lexer.doubleOperator();
    refusedCharacter = lexer.refusedCharacter();
    // The table keeps the first texts, up to a bound on its room.
    if (parsedBefore && parsedLinesUsed_ < kMaxParsedLines && parsed && !doubleOperator && !refusedCharacter &&
        parseRepeats(std::span<const Token>(lineTokens.data(), count), st, messagesBefore)) {
      if (2 * (parsedLinesUsed_ + 1) > parsedLines_.size()) {
        // Room first: the slot is found again in the grown table.
        BigVector<ParsedLine> old(2 * parsedLines_.size());
        old.swap(parsedLines_);
        for (const ParsedLine& e : old)
          if (e.textLength != 0) *parsedLineSlot({parsedLineTexts_.data() + e.textAt, e.textLength}, e.hash) = e;
        parsedBefore = parsedLineSlot(text, textHash);
      }
      parsedBefore->hash = textHash;
      parsedBefore->textAt = static_cast<std::uint32_t>(parsedLineTexts_.size());
      parsedBefore->textLength = static_cast<std::uint32_t>(text.size());
      parsedBefore->operands = st.operands;
      parsedBefore->mnemonic = st.mnemonic;
      parsedBefore->sizeVariant = st.sizeVariant;
      parsedLineTexts_.append(text);
      ++parsedLinesUsed_;
    }
  }
  bool instruction = false;
  if (!parsed) {
    // The line is dropped but for its record (the listing shows it).
    Statement dropped;
    if (settings.listing) dropped.setListedLine(st.takeListedLine());
    st = std::move(dropped);
    if (!lineErrorFlag) reportError(200);
  } else if (count != 0) {
    bool modeControl = st.code == kStmtMaximum || st.code == kStmtMinimum;
    if (modeControl) {
      if (anyStatementSeen) reportError(218);
    } else {
      anyStatementSeen = true;
    }
    if (!st.labelName().empty()) defineLabelPass1(st);
    if (st.instruction) {
      instruction = true;
      if (!sectionSeen) reportError(215);
    }
    if (doubleOperator && !lineErrorFlag) reportError(206);
    // A source file's name is text of the code page: its eight-bit bytes are
    // no bytes of the program that only -J admits.
    if (refusedCharacter && !lineErrorFlag && st.code != kStmtFile) reportError(200);
    statementCode = st.code;
    if (!lineErrorFlag && st.code != 0) dispatchDirective(st);
    if (st.instruction && !lineErrorFlag)
      checkPass1Instruction(st, parsedBefore && parsedBefore->textLength != 0 ? &parsedBefore->check : nullptr);
    if (st.code == kStmtInclude && !lineErrorFlag) includeDirective(st, std::string_view(line.data(), line.size()));
  } else {
    if (refusedCharacter && !lineErrorFlag) reportError(200);
  }

  st.flags = 0;
  if (st.label()) st.flags |= kRecLabel;
  if (st.code != 0) st.flags |= kRecDirective;
  if (instruction) st.flags |= kRecInstruction;
  if (!st.label() && st.code == 0 && !instruction) st.flags |= kRecNothing;
  if (lineWarningFlag) st.flags |= kRecWarning;
  if (lineErrorFlag) st.flags |= kRecError;
  if (labelMessageMark) st.flags |= kRecQueued;
  st.length = lineErrorFlag ? 0 : statementLength;
  bool dataLine = (st.code >= kStmtDb && st.code <= kStmtDfl) || st.code == kStmtFdatas || st.code == kStmtFdatad ||
                  st.code == kStmtFdatax;
  if (settings.debug == 1 && !debugDirectivesSeen && !endSeen && !lineErrorFlag && (instruction || dataLine))
    setLineEntry(index, debug->statementLine(static_cast<std::int32_t>(fileLine)));
  writeRecord(st, std::string_view(line.data(), line.size()), index);
  if (!lineErrorFlag && currentSection) currentSection->location += st.length;
  if (st.code == kStmtEnd && !lineErrorFlag) endSeen = true;
  // The replays of a debugging directive read only its scope and item.
  if (st.code >= kStmtFile && st.code <= kStmtSymbolT) st.dropParts();
  st.settleLabelName();
  stmt = nullptr;
}

// Inlined into runPass1, its only caller.
inline bool Assembler::readSourceLine(std::span<char>& line, bool& parentheses) {
  while (!readStack_.empty()) {
    ReadFrame& f = readStack_.back();
    char* const text = f.text.data();
    const std::size_t size = f.text.size(), from = f.pos;
    if (from < size) {
      // Beyond the running line limit the statements could not number it.
      if (overallLine >= kMaxRunningLine) throw Fatal{161, std::string(), false};
      const std::size_t end = lineEnd(text, from, size, parentheses);
      std::size_t length = end - from;
      if (length > 0 && text[end - 1] == '\r') --length;  // CR LF and bare LF alike
      line = std::span<char>(text + from, length);
      f.pos = end + 1;
      currentFile = f.file;
      ++files[f.file].line;
      return true;
    }
    // The end of an included file: the including one reads on.
    files[f.file].active = false;
    if (readStack_.size() == 1) return false;
    readStack_.pop_back();
    currentFile = readStack_.back().file;
  }
  return false;
}

void Assembler::runPass1() {
  passNumber = 1;
  static const KeywordIndex keywords;
  statements.clear();
  overallBase_ = 0;
  overallMoves_.clear();
  placeRuns_.clear();
  placeFile_ = placeDepth_ = -1;
  overallFirstMove_ = SIZE_MAX;
  lineEntries_.clear();
  sizingMemo_.clear();
  checkedConstants_.clear();
  checkedClasses_.clear();
  sizedConstants_.clear();
  sizedByClass_.clear();
  memoSymbols_.clear();
  keptBytes_.clear();
  debug = std::make_unique<DebugInfo>(*this);
  resetPassState();
  readStack_.clear();
  // The lines are read in place: an include never moves the frames' texts.
  readStack_.reserve(kMaxIncludeDepth + 2);
  readStack_.push_back(ReadFrame{0, std::move(sourceText_), sourcePos_});  // read once
  files[0].active = true;
  files[0].line = leadingLines_;
  overallLine = leadingLines_;
  recordUsed_ = 0;
  std::span<char> line;
  // One lexer for every line.
  Lexer lexer(*this, keywords, line);
  // An interrupt is looked for before the first line and then after a few
  // lines or bytes: every line costs kLineCost and its length.
  constexpr long kInterruptBudget = 4096, kLineCost = 64;
  long budget = 0;
  bool parentheses = false;
  while (readSourceLine(line, parentheses)) {
    if (beforeLine) beforeLine(*this);
    budget -= kLineCost + static_cast<long>(line.size());
    if (budget < 0) {
      checkInterrupt();
      budget = kInterruptBudget;
    }
    ++overallLine;
    pass1Line(lexer, line, parentheses);
  }
  flushRecords();
  // The replays walk the statements: the source's text goes, and what
  // the parser shared nodes by.
  std::vector<ReadFrame>().swap(readStack_);
  BigVector<ParsedLine>().swap(parsedLines_);
  BigString().swap(parsedLineTexts_);
  parsedLinesUsed_ = 0;
  exprPool.endSharing();
  if (!anyStatementSeen) {
    reportWarning(514);
  } else if (!endSeen) {
    reportWarning(506);
    if (!statements.empty()) statements.back().flags |= kRecWarning;
  }
  numberSymbols();
}

void Assembler::releaseSizingPlan() {
  // The plan and its runs serve the sizing replays of pass 2 alone.
  sizingPlanReady_ = false;
  auto release = [](auto& v) { std::remove_reference_t<decltype(v)>().swap(v); };
  release(sizingPlan_);
  release(quietRuns_);
  release(quietLabels_);
  release(quietWatches_);
  release(quietHeld_);
  release(quietPlaced_);
  release(quietLines_);
  release(quietLinesMet_);
  release(quietDebug_);
  release(quietDebugMet_);
}

void Assembler::numberSymbols() {
  for (SymbolEntry* s : symbols.chainOrder()) {
    switch (s->kind) {
      case kSymPublicLabelColon:
      case kSymPublicLabel:
      case kSymPublicAfter:
      case kSymPublicEqu:
        s->index = nameIndexCounter++;
        moduleHasLabels = true;
        break;
      case kSymExtern:
        s->index = externIndexCounter++;
        break;
      case kSymLabel:
        moduleHasLabels = true;
        break;
      default:
        break;
    }
  }
}

void Assembler::dropUndefinedPublics() {
  for (auto& s : symbols.symbols())
    if (s.kind == kSymPublicDeclared) s.kind = kSymDeleted;
}

inline void Assembler::advanceLocation(Statement& st, std::uint32_t length, int pass) {
  std::uint64_t next = static_cast<std::uint64_t>(currentSection->location) + length;
  if (pass == 3 && length > 0) {
    std::uint64_t limit = currentSection->absolute()        ? 0
                          : currentSection->sizeClass == 8  ? 256
                          : currentSection->sizeClass == 16 ? 65536
                                                            : 0;
    if ((limit && next > currentSection->start + limit) || next > 16777216) {
      reportError(228);
      st.flags |= kRecError;
      next &= 0xFFFFFF;
    }
  }
  currentSection->location = static_cast<std::uint32_t>(next);
}

void Assembler::startPlaceRun(std::size_t index, int file, int depth, long line) {
  placeRuns_.push_back(PlaceRun{static_cast<std::uint32_t>(index), static_cast<std::uint8_t>(file),
                                static_cast<std::uint8_t>(depth), static_cast<std::int32_t>(line)});
  placeFile_ = file;
  placeDepth_ = depth;
  placeNextLine_ = line + 1;
}

long Assembler::movedOverallLineOf(std::size_t index) const {
  for (auto k = overallMoves_.size(); k-- > 0;)
    if (overallMoves_[k].first <= index)
      return overallMoves_[k].second + static_cast<long>(index - overallMoves_[k].first);
  return overallBase_ + static_cast<long>(index);
}

inline void Assembler::enterStatement(std::size_t index, Statement& st) {
  const StatementPlace place = placeOf(index);
  currentFile = place.file;
  files[currentFile].line = place.line;
  overallLine = overallLineOf(index);
  stmt = &st;
  statementCode = st.code;
  statementLength = 0;
  statementBytes.clear();
  relocationMark = false;
  if (!listing) pendingFill.pending = false;
  lineErrorFlag = (st.flags & kRecError) != 0;
  lineWarningFlag = (st.flags & kRecWarning) != 0;
  labelMessageMark = false;
}

void Assembler::replayPass(int pass) {
  passNumber = pass;
  if (!tokenFile_.rewind()) {
    if (settings.diskTemps) throw Fatal{24, "temporary file(token)"};
    throw Fatal{150, std::string(), false};
  }
  resetPassState();
  // The token file keeps what pass 1 recorded; the replays walk the
  // statements, which hold the same and what the last pass changed, in
  // record order.
  const std::size_t count = statements.size();
  const bool planning = pass == 2 && sizingIteration == 0 && !wholeSizingReplays;
  // A memo for every statement, none valid, before the first sizing replay.
  // Filled from one value: resize would construct the records one by one.
  if (pass == 2 && sizingMemo_.size() < count)
    sizingMemo_.insert(sizingMemo_.end(), count - sizingMemo_.size(), SizingMemo{});
  if (planning) {
    // At most a step a statement: room made once, its pages touched as
    // the steps are written.
    sizingPlan_.clear();
    sizingPlan_.reserve(count);
    sizingPlanReady_ = false;
  }
  if (pass == 2 && sizingIteration > 0 && sizingPlanReady_) {
    replayPlanned();
  } else {
    const bool keptAlone = pass == 3 && !lastPassEncodesAll && !lastPassReplaysEveryStatement && !listing;
    for (std::size_t index = 0; index < count; ++index) {
      if (index % kInterruptEvery == 0) checkInterrupt();
      if (!keptAlone || !replayKeptStatement(index)) replayStatement(index, pass, planning);
    }
  }
  if (planning) {
    sizingPlanReady_ = true;
    // Read by the first sizing replay alone: its room goes before the
    // quiet runs take theirs.
    checkedClasses_.clear();
    makeQuietRuns();
  }
  if (pass == 2 && currentSection) currentSection->size = currentSection->location - currentSection->start;
}

void Assembler::replayStatement(std::size_t index, int pass, bool planning) {
  Statement& st = statements[index];
  enterStatement(index, st);
  if (st.code == kStmtMaximum || st.code == kStmtMinimum) cpuMode = st.code;
  if (st.code == kStmtSystem || st.code == kStmtNormal) systemMode = st.code == kStmtSystem;

  if (SymbolEntry* label = st.label()) defineLabelReplay(label, st.labelColon);
  std::uint32_t length = st.length;
  bool error = lineErrorFlag;
  if (st.flags & kRecNothing) {
    if (length != 0) alignToSection();
  } else if (error && !st.instruction) {
    length = 0;
  } else if (st.instruction && pass == 2) {
    length = sizeInstruction(index, st);
  } else if (st.instruction) {
    // Only the listing shows the bytes.
    if (!replayKeptEncoding(index, st, length))
      length = encodeInstruction(*this, st, listing ? &statementBytes : nullptr, labelMoved);
  } else {
    dispatchDirective(st);
    length = lineErrorFlag ? 0 : statementLength;
  }
  const int entry = pass == 2 ? lineEntryOf(index) : -1;
  if (entry >= 0) debug->settle(entry, length);
  std::uint32_t listedLocation = currentSection ? currentSection->location : 0;
  bool listedSection = currentSection != nullptr;
  if (pass == 2 && length != st.length) {
    ++sizingLengthChanges_;
    labelMoved = true;
    st.length = length;
  }
  if (lineWarningFlag) st.flags |= kRecWarning;
  if (lineErrorFlag) st.flags |= kRecError;
  if (planning) planStatement(index, st, entry);
  if (currentSection && !(lineErrorFlag && !st.instruction)) advanceLocation(st, length, pass);
  if (pass == 3 && listing && (listingOn || lineErrorFlag || lineWarningFlag || st.code == kStmtNolist))
    if (st.code != kStmtNolist || lineErrorFlag || lineWarningFlag)
      listing->statement(st, listedLocation, listedSection, statementBytes, relocationMark, placeOf(index));
  if (pass == 3 && lineMessagesDue()) flushLineMessages();
  stmt = nullptr;
}

// What replayStatement does in the last pass without a listing for an
// instruction without label, directive or error whose kept bytes hold:
// it writes them and moves the location; false for any other statement.
bool Assembler::replayKeptStatement(std::size_t index) {
  if (index >= sizingMemo_.size()) return false;
  const SizingMemo& memo = sizingMemo_[index];
  if (!memo.kept)
    return memo.keptAccess ? replayAccessStatement(index) : memo.distances && replayBranchStatement(index);
  Statement& st = statements[index];
  if (!st.instruction || st.code != 0 || (st.flags & (kRecError | kRecNothing)) || st.label() ||
      !sizingMemoHolds(memo, st.flags))
    return false;
  enterStatement(index, st);
  st.backwardReference = true;
  alignToSection();
  if (object && memo.length)
    object->writeConstantBytesIn(currentSection && currentSection->absolute(), keptCode(memo), memo.length);
  advanceLocation(st, memo.length, 3);
  if (lineMessagesDue()) flushLineMessages();
  stmt = nullptr;
  return true;
}

// The same for a J or CAL of a relative form to a label of its section
// at a location its section's alignment leaves as it is: the bytes of
// its displacement now.
bool Assembler::replayBranchStatement(std::size_t index) {
  Statement& st = statements[index];
  const SectionEntry* sec = currentSection;
  if (!st.instruction || st.code != 0 || (st.flags & (kRecError | kRecNothing)) || st.label() || !sec ||
      !(alignSinceSection || sec->boundary <= 1 || sec->location % sec->boundary == 0))
    return false;
  std::uint8_t bytes[3];
  const std::uint32_t length = lastPassBranchBytes(*this, st, bytes);
  if (!length || length > sizeof bytes) return false;
  enterStatement(index, st);
  st.backwardReference = true;
  alignToSection();
  if (object) object->writeConstantBytesIn(sec->absolute(), bytes, length);
  advanceLocation(st, length, 3);
  if (lineMessagesDue()) flushLineMessages();
  stmt = nullptr;
  ++lastPassBranchesWritten;
  return true;
}

// The same for a named data access whose memo holds: its kept bytes around
// the address item of its memory operand, as encodeInstruction writes them.
bool Assembler::replayAccessStatement(std::size_t index) {
  const SizingMemo& memo = sizingMemo_[index];
  Statement& st = statements[index];
  if (!st.instruction || st.code != 0 || (st.flags & (kRecError | kRecNothing)) || st.label() || generalEncoding ||
      st.operands.size() != 2 || memo.length < 3 || !sizingMemoHolds(memo, st.flags))
    return false;
  enterStatement(index, st);
  st.backwardReference = true;
  alignToSection();
  const Operand& mem = st.operands[st.operands[0].mode == kModeAddress ? 0 : 1];
  const ExprValue v = evalExpr(*this, exprOf(mem));
  const std::uint8_t* code = keptBytes_.data() + memo.accessAt;
  const std::uint32_t item = memo.length - 2;
  relocationMark = true;
  if (object) {
    object->writeConstantBytes(code, 1);
    object->writeDataItem(exprOf(mem), v, static_cast<int>(item));
    object->writeConstantBytes(code + 1 + item, 1);
  }
  advanceLocation(st, memo.length, 3);
  if (lineMessagesDue()) flushLineMessages();
  stmt = nullptr;
  ++lastPassAccessesWritten;
  return true;
}

// A statement is fixed when every later sizing replay of it gives the same
// length and touches nothing but the location (and its line record): no
// label, no alignment of its own, and a blank line or an instruction whose
// remembered length rests on nothing that can change.  Runs of fixed
// statements of one section and file make one step of the plan.
void Assembler::planStatement(std::size_t index, const Statement& st, int entry) {
  const SectionEntry* sec = currentSection;
  bool fixed = !st.label() && sectionSlot(sec) && sec->boundary <= 1;
  bool instruction = false;
  if (fixed) {
    if (st.flags & kRecNothing) {
      fixed = st.length == 0;
    } else if (st.instruction && !(st.flags & kRecError) && index < sizingMemo_.size()) {
      const SizingMemo& memo = sizingMemo_[index];
      fixed = memo.valid && !memo.distances && memo.count == 0 && memo.in(sec) && memo.flags == st.flags &&
              memo.inModes(cpuMode, systemMode) && memo.length == st.length;
      instruction = true;
    } else {
      fixed = false;
    }
  }
  if (!fixed) {
    // An instruction without label may take its remembered length.
    const bool held = st.instruction && !st.label() && !(st.flags & (kRecError | kRecNothing));
    sizingPlan_.push_back(
        PlanStep{static_cast<std::uint32_t>(index), 1, 0, 0, entry, 0, 0, false, held, qrtLabelAlone(st)});
    // A PUBLIC names its symbols in pass 1 and checks them in the first
    // sizing replay; the replays after it read nothing of it.
    sizingPlan_.back().inert = st.code == kStmtPublic && !st.label() && !(st.flags & kRecError) && st.length == 0 &&
                               entry < 0 && !replayEveryPublic;
    return;
  }
  PlanStep* last = sizingPlan_.empty() ? nullptr : &sizingPlan_.back();
  if (!last || !last->in(sec) || last->first + last->count != index || !sameFile(last->first, index)) {
    sizingPlan_.push_back(
        PlanStep{static_cast<std::uint32_t>(index), 0, sec->location, 0, -1, sectionSlot(sec), 0, false, false, false});
    last = &sizingPlan_.back();
  }
  ++last->count;
  last->length += st.length;
  if (instruction && last->instructions < 2) ++last->instructions;
  if (entry >= 0) last->lineEntries = true;
}

// What replayStatement does in a sizing replay for an instruction without
// label whose remembered length holds, but for the state every statement
// starts with (replayPlanned leaves that of the last one); false for any
// other.  A remembered length holds only while the statement has no error
// and its flags are those the length was found with.
inline bool Assembler::replayHeldInstruction(const PlanStep& step) {
  if (!step.held || step.first >= sizingMemo_.size()) return false;
  const SizingMemo& memo = sizingMemo_[step.first];
  if (!sizingMemoHolds(memo, memo.flags)) return false;
  alignToSection();
  if (step.lineEntry >= 0) debug->settle(step.lineEntry, memo.length);
  currentSection->location += memo.length;
  return true;
}

// What replayStatement does in a sizing replay after the first for a line
// of a label alone, but for the state every statement starts with: it
// places the label.
inline bool Assembler::replayLabelAlone(const PlanStep& step) {
  if (!step.labelAlone || sizingIteration == 0) return false;
  Statement& st = statements[step.first];
  if (!qrtLabelAlone(st)) return false;
  lineErrorFlag = false;
  defineLabelReplay(st.label(), st.labelColon);
  if (const int entry = lineEntryOf(step.first); entry >= 0) debug->settle(entry, 0);
  return true;
}

// A sizing replay after the first: the statements that can change are
// replayed, each run of fixed ones moves the location by its length, and
// a quiet run is stepped over while what its last walk found holds.
void Assembler::replayPlanned() {
  bool lastReplayed = false;
  // The statements replayed lie far apart: their records and remembered
  // lengths are asked for some steps ahead.
  constexpr std::size_t kAhead = 8;
  const std::size_t steps = sizingPlan_.size();
  // The quiet runs in plan order, the next one from nextRun.
  std::size_t nextRun = walkQuietRuns ? quietRuns_.size() : 0;
  for (std::size_t i = 0; i < steps;) {
    if (nextRun < quietRuns_.size() && quietRuns_[nextRun].firstStep == i) {
      QuietRun& run = quietRuns_[nextRun++];
      checkInterrupt();
      if (skipQuietRun(run))
        lastReplayed = false;
      else
        walkQuietRun(run, lastReplayed);
      i = run.endStep;
      continue;
    }
    if (i + kAhead < steps && !sizingPlan_[i + kAhead].run()) {
      const std::size_t ahead = sizingPlan_[i + kAhead].first;
      const char* record = reinterpret_cast<const char*>(&statements[ahead]);
      __builtin_prefetch(record);
      __builtin_prefetch(record + 64);
      if (ahead < sizingMemo_.size()) __builtin_prefetch(&sizingMemo_[ahead]);
    }
    if (i % kInterruptEvery == 0) checkInterrupt();
    replayPlanStep(i, lastReplayed);
    ++i;
  }
  // The state the last statement's replay leaves.
  if (!lastReplayed && !statements.empty()) {
    enterStatement(statements.size() - 1, statements[statements.size() - 1]);
    stmt = nullptr;
  }
}

void Assembler::replayPlanStep(std::size_t i, bool& lastReplayed) {
  PlanStep& step = sizingPlan_[i];
  lastReplayed = true;
  if (!step.run()) {
    if (replayHeldInstruction(step) || replayLabelAlone(step) || replayInert(step))
      lastReplayed = false;
    else
      replayStatement(step.first, 2, false);
    return;
  }
  SectionEntry* sec = currentSection;
  if (!step.in(sec)) {
    // Not where the first replay saw it: replay the run in full.
    for (std::size_t k = 0; k < step.count; ++k) replayStatement(step.first + k, 2, false);
    return;
  }
  lastReplayed = false;
  if (sec->location != step.start) {
    step.start = sec->location;
    if (step.lineEntries) {
      for (std::size_t k = 0; k < step.count; ++k) {
        const Statement& st = statements[step.first + k];
        if (const int entry = lineEntryOf(step.first + k); entry >= 0) debug->settle(entry, st.length);
        sec->location += st.length;
      }
    }
  }
  sec->location = step.start + step.length;
  if (step.instructions > 0) {
    // What the instructions' alignment calls leave behind.
    if (alignSinceSection) {
      alignSinceSection = false;
      if (step.instructions > 1) waitingLabel = nullptr;
    } else {
      waitingLabel = nullptr;
    }
  }
}

namespace {

// The mutable fields an encoding may change, as the encoder first sees
// them: it marks every statement a backward reference and takes a missing
// source mnemonic from the mnemonic before it reads either.
struct QrtShape {
  int mnemonic, sizeVariant, branchForm, sourceMnemonic, opSize, variant;
  std::size_t operandCount;
  int operandFields[3][4] = {};
  explicit QrtShape(const Statement& st)
      : mnemonic(st.mnemonic),
        sizeVariant(st.sizeVariant),
        branchForm(st.branchForm),
        sourceMnemonic(st.sourceMnemonic == 0 ? st.mnemonic : st.sourceMnemonic),
        opSize(st.opSize),
        variant(st.variant),
        operandCount(st.operands.size()) {
    for (std::size_t k = 0; k < operandCount && k < 3; ++k) {
      const Operand& o = st.operands[k];
      operandFields[k][0] = o.mode;
      operandFields[k][1] = o.sizeClass;
      operandFields[k][2] = o.reg1;
      operandFields[k][3] = o.reg2;
    }
  }
  bool operator==(const QrtShape& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(std::has_unique_object_representations_v<QrtShape>, "compared bytewise");

// Adds the symbols an operand names; false when its value can depend on
// more than their records (the location, an attribute, a missing name).
bool qrtOperandSymbols(const ExprNode* n, std::vector<const SymbolEntry*>& out) {
  if (!n) return true;
  switch (n->tag) {
    case ExprNode::kConstant:
      return true;
    case ExprNode::kSymbol:
      if (n->attribute != kAttrNone || !n->symbol || n->symbol->kind == kSymLocation) return false;
      out.push_back(n->symbol);
      return true;
    default:
      return qrtOperandSymbols(n->left, out) && qrtOperandSymbols(n->right, out);
  }
}

// Constants alone.
inline bool qrtNamesNothing(const ExprNode* n) {
  if (!n || n->tag == ExprNode::kConstant) return true;
  return n->tag == ExprNode::kOperator && qrtNamesNothing(n->left) && qrtNamesNothing(n->right);
}

// A key's words: the statement's fields, the section, each operand's
// mode, size class and registers as they lie, the constants and the head.
constexpr std::size_t kKeyFields = 0, kKeySection = 1, kKeyOperands = 2, kKeyValues = 4, kKeyHead = 5;
static_assert(kKeyHead + 1 == std::tuple_size_v<decltype(ConstantKey::words)>);

// The hash of a key's words: their products apart, which do not wait for
// each other, then mixed, so that the table's low bits read every word.
inline void qrtHashKey(ConstantKey& key) {
  const auto& w = key.words;
  std::uint64_t h = (w[0] * 0x9E3779B97F4A7C15u + w[1] * 0xC2B2AE3D27D4EB4Fu) ^
                    (w[2] * 0x165667B19E3779F9u + w[3] * 0xD6E8FEB86659FD93u) ^
                    (w[4] * 0xFF51AFD7ED558CCDu + w[5] * 0xC4CEB9FE1A85EC53u);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  key.hash = h ^ (h >> 32);
}

// The word of the mode, flags, operands' count and constants and the
// operation size; the bits 16 to 23 are free.
std::uint64_t qrtKeyHead(std::size_t operandCount, int cpuMode, bool systemMode, std::uint8_t flags) {
  return operandCount | std::uint64_t{systemMode} << 4 | std::uint64_t{flags} << 8 |
         std::uint64_t{static_cast<std::uint32_t>(cpuMode)} << 32;
}

// The key of an instruction whose operands are constants or none, by its
// shape as the encoder first sees it and what else its encoding reads;
// false for any other.
inline bool qrtConstantKey(const ExprPool& pool, const Statement& st, const SectionEntry* section, int cpuMode,
                           bool systemMode, std::uint8_t flags, ConstantKey& key) {
  const std::size_t count = st.operands.size();
  if (count > 2) return false;
  auto u16 = [](std::int16_t v) { return std::uint64_t{static_cast<std::uint16_t>(v)}; };
  auto u8 = [](std::int8_t v) { return std::uint64_t{static_cast<std::uint8_t>(v)}; };
  key.words[kKeyFields] = u16(st.mnemonic) | u16(st.sourceMnemonic == 0 ? st.mnemonic : st.sourceMnemonic) << 16 |
                          u16(st.variant) << 32 | u8(st.sizeVariant) << 48 | u8(st.branchForm) << 56;
  key.words[kKeySection] = reinterpret_cast<std::uintptr_t>(section);
  std::uint64_t head = qrtKeyHead(count, cpuMode, systemMode, flags) | u8(st.opSize) << 24;
  std::uint64_t values = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    std::uint64_t fields = 0;
    if (k < count) {
      const Operand& o = st.operands[k];
      const ExprNode* e = pool.node(o.expr);
      if (e) {
        if (e->tag != ExprNode::kConstant || e->floating) return false;
        head |= std::uint64_t{1} << (2 + k);
        values |= std::uint64_t{static_cast<std::uint32_t>(e->value)} << (32 * k);
      }
      std::memcpy(&fields, &o.mode, sizeof fields);
    }
    key.words[kKeyOperands + k] = fields;
  }
  key.words[kKeyValues] = values;
  key.words[kKeyHead] = head;
  qrtHashKey(key);
  return true;
}

// The key of an instruction by the number of pass 1's entry for it, with
// what else its encoding reads now (the section and the head word, whose
// bit 16 tells it from the other keys).
std::uint64_t qrtClassHead(int cpuMode, bool systemMode, std::uint8_t flags) {
  return qrtKeyHead(0, cpuMode, systemMode, flags) | std::uint64_t{1} << 16;
}
void qrtClassKey(std::uint32_t number, const SectionEntry* section, std::uint64_t head, ConstantKey& key) {
  key.words = {};
  key.words[kKeyFields] = number;
  key.words[kKeySection] = reinterpret_cast<std::uintptr_t>(section);
  key.words[kKeyHead] = head;
  qrtHashKey(key);
}

// Branches and relative forms read the location.
bool qrtLocationBound(const Statement& st) {
  return (st.mnemonic >= kMnemonicLdar && st.mnemonic <= 1097) ||
         (st.sourceMnemonic >= kMnemonicLdar && st.sourceMnemonic <= 1097);
}

// JPIC, until its first encoding chooses JR or JRL, also reads whether
// anything moved earlier in the replay.
bool qrtReadsEarlierMoves(const QrtShape& before) { return before.mnemonic == 1097; }

// The form J takes for a target d bytes from the statement: the short
// relative form, the long one, or an address (where the exact distance
// still counts).
int qrtReachClass(std::int64_t d) {
  if (d - 2 >= -128 && d - 2 <= 127) return 0;
  if (d - 3 >= -32768 && d - 3 <= 32767) return 1;
  return 2;
}

// Values below 8 exactly, larger ones by their bit length: the encoder's
// range tests on addresses all fall on such bounds.
constexpr std::uint32_t qrtMagnitude(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  if (v < 8) return v;
  return 0x100 | static_cast<std::uint32_t>(std::bit_width(v));
}

// Whether two values have one magnitude: equal, or both from 8 on with the
// same highest bit, which their common bits hold and their other bits do not
// (their common bits are then 8 or more, and above their other bits and 7).
constexpr bool qrtSameMagnitude(std::int32_t a, std::int32_t b) {
  const auto u = static_cast<std::uint32_t>(a), v = static_cast<std::uint32_t>(b);
  return u == v || std::max(u ^ v, 7u) < (u & v);
}

// The two agree around every bound the magnitudes fall on.
constexpr bool qrtMagnitudesAgree() {
  std::uint32_t values[3 * 33 + 8] = {};
  std::size_t n = 0;
  for (std::uint32_t v = 0; v < 8; ++v) values[n++] = v;
  for (int bit = 3; bit < 32; ++bit) {
    const std::uint32_t p = std::uint32_t{1} << bit;
    values[n++] = p - 1;
    values[n++] = p;
    values[n++] = p + 1;
  }
  values[n++] = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const auto a = static_cast<std::int32_t>(values[i]), b = static_cast<std::int32_t>(values[j]);
      if (qrtSameMagnitude(a, b) != (qrtMagnitude(a) == qrtMagnitude(b))) return false;
    }
  return true;
}
static_assert(qrtMagnitudesAgree());

}  // namespace

// Pass 1's check of an instruction, or the shape it gave an earlier one
// that read the same and reported nothing.
void Assembler::checkPass1Instruction(Statement& st, ParsedLineCheck* line) {
  // A line of a text checked before in the same state takes the entry that
  // check took: the key it would make is that entry's.
  if (line && line->entry != 0 && line->section == currentSection && line->cpuMode == cpuMode &&
      line->systemMode == systemMode && line->warning == lineWarningFlag && !checkEveryInstruction &&
      !statements.empty() && &statements.back() == &st) {
    checkedConstants_.entry(line->entry).restore(st);
    checkedClasses_.grownTo(statements.size() - 1) = line->entry;
    return;
  }
  ConstantKey key;
  const bool shared =
      !checkEveryInstruction && currentSection && !qrtLocationBound(st) &&
      qrtConstantKey(exprPool, st, currentSection, cpuMode, systemMode, lineWarningFlag ? kRecWarning : 0, key);
  // The statement's number for the first sizing replay.
  std::uint32_t* number = nullptr;
  if (!statements.empty() && &statements.back() == &st) {
    const std::size_t index = statements.size() - 1;
    number = &checkedClasses_.grownTo(index);
    *number = 0;
  }
  // What a later line of the same text takes.
  auto keep = [&](std::uint32_t entry) {
    if (line)
      *line = ParsedLineCheck{currentSection, entry, static_cast<std::int16_t>(cpuMode), systemMode, lineWarningFlag};
  };
  if (const ConstantEncoding* same = shared ? checkedConstants_.find(key) : nullptr) {
    same->restore(st);
    if (number) *number = checkedConstants_.number(*same);
    keep(checkedConstants_.number(*same));
    return;
  }
  const long messagesBefore = messageCalls;
  const bool warningBefore = lineWarningFlag;
  checkInstruction(*this, st);
  if (shared && messageCalls == messagesBefore && !lineErrorFlag && lineWarningFlag == warningBefore) {
    ConstantEncoding& e = checkedConstants_.enter(key);
    e.record(st);
    if (number) *number = checkedConstants_.number(e);
    keep(checkedConstants_.number(e));
  }
}

bool Assembler::memoInputsHold(const SizingMemo& memo) const {
  const SymbolInputs* in = memoSymbols_.data() + memo.first;
  const SymbolInputs* end = in + memo.count;
  auto same = [](const SymbolInputs& in, const SymbolEntry* s) { return in.heldBy(s) && s->placed == in.placed; };
  if (!memo.distances) {
    for (; in != end; ++in) {
      const SymbolEntry* s = in->symbol;
      if (!same(*in, s) || s->value != in->value) return false;
    }
    return true;
  }
  // The location the encoder will see, once aligned.
  const SectionEntry* sec = currentSection;
  std::uint32_t here = sec->location;
  if (!alignSinceSection && sec->boundary > 1 && here % sec->boundary != 0) {
    std::uint64_t next = (static_cast<std::uint64_t>(here) / sec->boundary + 1) * sec->boundary;
    here = next >= 0xFFFFFF ? 0 : static_cast<std::uint32_t>(next);
  }
  return memoInputsHoldAt(memo, here);
}

[[gnu::always_inline]] inline bool Assembler::memoInputsHoldAt(const SizingMemo& memo, std::uint32_t here) const {
  const SymbolInputs* in = memoSymbols_.data() + memo.first;
  const SymbolInputs* end = in + memo.count;
  auto same = [](const SymbolInputs& in, const SymbolEntry* s) { return in.heldBy(s) && s->placed == in.placed; };
  const SectionEntry* sec = currentSection;
  if (!qrtSameMagnitude(static_cast<std::int32_t>(here), static_cast<std::int32_t>(memo.location))) return false;
  for (; in != end; ++in) {
    const SymbolEntry* s = in->symbol;
    if (!same(*in, s)) return false;
    if (s->section != sec) {
      if (s->value != in->value) return false;
      continue;
    }
    const std::uint32_t now = static_cast<std::uint32_t>(s->value) - here;
    const std::uint32_t then = static_cast<std::uint32_t>(in->value) - memo.location;
    if (!qrtSameMagnitude(s->value, in->value)) return false;
    if (now != then) {
      // J to a label keeps its length while the label stays in reach of
      // the same form.
      if (!memo.reachClass) return false;
      const int cls = qrtReachClass(static_cast<std::int32_t>(then));
      if (cls == 2 || qrtReachClass(static_cast<std::int32_t>(now)) != cls) return false;
    }
  }
  return true;
}

namespace {

// The distances from a branch to its target that keep the length a memo
// found at distance then: then itself, or the form's reach around it.
std::pair<std::int64_t, std::int64_t> qrtHeldDistances(std::int32_t then, bool reachClass) {
  const int cls = qrtReachClass(then);
  if (!reachClass || cls == 2) return {then, then};
  if (cls == 0) return {-126, 129};
  return then > 0 ? std::pair<std::int64_t, std::int64_t>{130, 32770}
                  : std::pair<std::int64_t, std::int64_t>{-32765, -127};
}

// A debugging directive without label or error: a sizing replay of it
// settles its line record and places its scope and item, nothing else.
bool qrtDebugOnly(const Statement& st) {
  return st.code >= kStmtFile && st.code <= kStmtSymbolN && !st.label() && !st.instruction && st.length == 0 &&
         !(st.flags & (kRecError | kRecNothing));
}

// Labels a replay's placing of them leaves as they are.
bool qrtSteadyLabel(int kind) { return kind != kSymExtern && kind != kSymPublicDeclared && kind != kSymPublicAfter; }

}  // namespace

void Assembler::makeQuietRuns() {
  quietRuns_.clear();
  quietLabels_.clear();
  quietWatches_.clear();
  quietLines_.clear();
  quietDebug_.clear();
  // An instruction that reads the exact value or distance of a label of
  // its own section is encoded again whenever something before it moves:
  // runs end there.
  auto steady = [this](const PlanStep& p) {
    if (p.first >= sizingMemo_.size()) return false;
    const SizingMemo& memo = sizingMemo_[p.first];
    if (!memo.valid) return false;
    for (std::uint16_t k = 0; k < memo.count; ++k)
      if (memo.in(memoSymbols_[memo.first + k].section) && !memo.reachClass) return false;
    return true;
  };
  auto quiet = [&](const PlanStep& p) {
    return p.run() || p.labelAlone || (p.held && steady(p)) || (!p.held && qrtDebugOnly(statements[p.first]));
  };
  const std::size_t steps = sizingPlan_.size();
  std::size_t labels = 0, held = 0, lines = 0, debugs = 0;
  for (std::size_t i = 0; i < steps;) {
    if (!quiet(sizingPlan_[i])) {
      ++i;
      continue;
    }
    const SectionEntry* sec = nullptr;
    std::size_t singles = 0, j = i;
    for (; j < steps && quiet(sizingPlan_[j]); ++j) {
      const PlanStep& p = sizingPlan_[j];
      if (p.run() && sec && !p.in(sec)) break;
      if (p.run())
        sec = &symbols.sections()[p.section - 1];
      else
        ++singles;
    }
    // Runs too short to gain from are walked as before.
    if (singles >= 2 && j - i >= 4) {
      for (std::size_t k = i; k < j; ++k) {
        const PlanStep& p = sizingPlan_[k];
        labels += p.labelAlone;
        held += p.held;
        lines += p.run() ? (p.lineEntries ? p.count : 0) : p.lineEntry >= 0;
        debugs += !p.run() && !p.held && !p.labelAlone;
      }
      QuietRun run;
      run.firstStep = static_cast<std::uint32_t>(i);
      run.endStep = static_cast<std::uint32_t>(j);
      quietRuns_.push_back(run);
    }
    i = j;
  }
  // Room for what the first walks find, made once.
  quietLabels_.reserve(labels);
  quietWatches_.reserve(held);
  quietLines_.reserve(lines);
  quietDebug_.reserve(debugs);
}

bool Assembler::skipQuietRun(QuietRun& run) {
  SectionEntry* sec = currentSection;
  if (!run.ready || !run.visited || !sec || sec != run.section || sec->boundary > 1 || alignSinceSection ||
      run.cpuMode != cpuMode || run.systemMode != systemMode)
    return false;
  const std::uint32_t start = sec->location;
  const std::int64_t shift = static_cast<std::int64_t>(start) - run.lastStart;
  if (shift < run.shiftLow || shift > run.shiftHigh || run.length >= (1u << 24) || start >= (1u << 24) ||
      run.lastStart >= (1u << 24))
    return false;
  // Every location and value the branches read keeps its magnitude.
  const std::uint32_t low = std::min(start, run.lastStart), high = std::max(start, run.lastStart) + run.length;
  if (qrtMagnitude(static_cast<std::int32_t>(low)) != run.magnitude ||
      qrtMagnitude(static_cast<std::int32_t>(high)) != run.magnitude)
    return false;
  const QuietLabel* labels = quietLabels_.data() + run.firstLabel;
  for (std::uint32_t k = 0; k < run.labelCount; ++k) {
    const QuietLabel& l = labels[k];
    const SymbolEntry* s = l.symbol;
    if (s->kind != l.kind || s->section != l.section || s->sizeClass != l.sizeClass ||
        s->multiplyDefined != l.multiplyDefined || s->placed ||
        static_cast<std::uint32_t>(s->value) != run.lastStart + l.offset)
      return false;
  }
  // The watches' memos were made or held in the run's last walk, in its
  // section, mode and system mode, those checked above; only a walk of the
  // run sizes them again.
  const QuietWatch* watches = quietWatches_.data() + run.firstWatch;
  for (std::uint32_t k = 0; k < run.watchCount; ++k) {
    const SizingMemo& memo = sizingMemo_[watches[k].memo];
    if (!memo.valid) return false;
    assert(memo.in(sec) && memo.inModes(cpuMode, systemMode));
    if (memo.distances ? !memoInputsHoldAt(memo, start + watches[k].offset) : memo.count != 0 && !memoInputsHold(memo))
      return false;
  }
  // What walking the run does: its labels placed where they now lie.
  for (std::uint32_t k = 0; k < run.labelCount; ++k) {
    SymbolEntry* s = labels[k].symbol;
    const std::uint32_t at = start + labels[k].offset;
    if (static_cast<std::uint32_t>(s->value) != at) labelMoved = true;
    s->placed = true;
    s->value = static_cast<std::int32_t>(at);
  }
  // Its line records too; where it has not moved they lie where they are.
  if (start != run.lastStart) {
    const std::uint32_t base = start - (sec->absolute() ? sec->start : 0);
    const QuietLine* line = quietLines_.data() + run.firstLine;
    for (const QuietLine* end = line + run.lineCount; line != end; ++line)
      debug->lines[static_cast<std::size_t>(line->entry)].location = base + line->offset;
    run.linesMoved = run.lineCount != 0;
    const QuietDebug* d = quietDebug_.data() + run.firstDebug;
    for (const QuietDebug* end = d + run.debugCount; d != end; ++d) {
      sec->location = start + d->offset;
      debug->renewAddressesAt(d->scope, d->item);
    }
  }
  sec->location = start + run.length;
  waitingLabel = nullptr;
  if (run.anyLabel) lineErrorFlag = false;
  run.lastStart = start;
  ++quietRunsSkipped;
  return true;
}

void Assembler::walkQuietRun(QuietRun& run, bool& lastReplayed) {
  SectionEntry* const sec = currentSection;
  const bool steady = sec && sec->boundary <= 1 && !alignSinceSection;
  const std::uint32_t start = sec ? sec->location : 0;
  const int modeBefore = cpuMode;
  const bool systemBefore = systemMode;
  quietHeld_.clear();
  quietPlaced_.clear();
  quietLinesMet_.clear();
  quietDebugMet_.clear();
  // A fixed run settles its line records only where it moved since they
  // were last settled: where a step over moved them, it settles them anew.
  const bool resettle = run.linesMoved;
  run.linesMoved = false;
  bool ok = steady;
  for (std::uint32_t k = run.firstStep; k < run.endStep; ++k) {
    if ((k - run.firstStep) % kInterruptEvery == kInterruptEvery - 1) checkInterrupt();
    const PlanStep& step = sizingPlan_[k];
    if (ok && (currentSection != sec || (step.run() && !step.in(sec)))) ok = false;
    if (ok && !step.run() && step.held) quietHeld_.push_back({k, sec->location - start});
    if (ok && step.run() && step.lineEntries) {
      std::uint32_t at = sec->location - start;
      for (std::size_t n = 0; n < step.count; ++n) {
        const Statement& st = statements[step.first + n];
        if (const int entry = lineEntryOf(step.first + n); entry >= 0) quietLinesMet_.push_back({entry, at});
        at += st.length;
      }
    } else if (ok && !step.run() && step.lineEntry >= 0) {
      quietLinesMet_.push_back({step.lineEntry, sec->location - start});
    }
    if (ok && !step.run() && !step.held && !step.labelAlone) {
      const Statement& st = statements[step.first];
      if (!qrtDebugOnly(st))
        ok = false;
      else if (st.debugScope() >= 0 || st.debugItem() >= 0)
        quietDebugMet_.push_back({st.debugScope(), st.debugItem(), sec->location - start});
    }
    if (resettle && step.run() && step.lineEntries && step.in(currentSection))
      sizingPlan_[k].start = currentSection->location ^ 1u;
    replayPlanStep(k, lastReplayed);
    if (ok && !step.run() && step.labelAlone) {
      const Statement& st = statements[step.first];
      SymbolEntry* label = st.label();
      if (label && qrtLabelAlone(st) && label->placed && label->section == sec)
        quietPlaced_.push_back({label, k});
      else
        ok = false;
    }
  }
  run.ready = false;
  run.visited = ok && currentSection == sec;
  run.lastStart = start;
  if (!run.visited || cpuMode != modeBefore || systemMode != systemBefore) return;
  run.section = sec;
  run.length = sec->location - start;
  run.cpuMode = static_cast<std::int16_t>(cpuMode);
  run.systemMode = systemMode;
  run.anyLabel = !quietPlaced_.empty();
  // Its line records lie where the walk settled them.
  const int lineState = sec->absolute() ? 3 : 2;
  const std::uint32_t base = start - (sec->absolute() ? sec->start : 0);
  for (const QuietLine& line : quietLinesMet_) {
    const LineEntry& e = debug->lines[static_cast<std::size_t>(line.entry)];
    if (e.state != lineState || e.section != sec->number || e.location != base + line.offset) return;
  }
  run.shiftLow = std::numeric_limits<std::int32_t>::min();
  run.shiftHigh = std::numeric_limits<std::int32_t>::max();
  // Its labels, each placed once, looked up by their records.
  std::sort(quietPlaced_.begin(), quietPlaced_.end());
  for (std::size_t k = 1; k < quietPlaced_.size(); ++k)
    if (quietPlaced_[k].first == quietPlaced_[k - 1].first) return;
  for (const auto& [s, step] : quietPlaced_)
    if (!qrtSteadyLabel(s->kind)) return;
  auto placedAt = [this](const SymbolEntry* s) -> const std::pair<SymbolEntry*, std::uint32_t>* {
    auto it = std::lower_bound(quietPlaced_.begin(), quietPlaced_.end(), s,
                               [](const std::pair<SymbolEntry*, std::uint32_t>& p, const SymbolEntry* v) {
                                 return std::less<const SymbolEntry*>()(p.first, v);
                               });
    return it != quietPlaced_.end() && it->first == s ? &*it : nullptr;
  };
  bool magnitudeSet = false;
  const std::size_t watchesBefore = quietWatches_.size();
  auto fail = [&] { quietWatches_.resize(watchesBefore); };
  for (const QuietHeld& h : quietHeld_) {
    const std::uint32_t index = sizingPlan_[h.step].first;
    if (index >= sizingMemo_.size()) return fail();
    const SizingMemo& memo = sizingMemo_[index];
    if (!memo.valid || !memo.in(sec)) return fail();
    bool named = false;
    for (std::uint16_t k = 0; k < memo.count; ++k) named = named || placedAt(memoSymbols_[memo.first + k].symbol);
    if (!named) {
      quietWatches_.push_back({index, h.offset});
      continue;
    }
    const SymbolInputs* in = memoSymbols_.data() + memo.first;
    // A branch to one of the run's labels.
    if (!memo.distances || memo.count != 1) return fail();
    const SymbolEntry* s = in->symbol;
    const auto* target = placedAt(s);
    const bool forward = target->second > h.step;
    if (!in->heldBy(s) || in->placed == forward) return fail();
    const std::uint32_t m = qrtMagnitude(static_cast<std::int32_t>(memo.location));
    if (!magnitudeSet) {
      run.magnitude = m;
      magnitudeSet = true;
    }
    if (m != run.magnitude || qrtMagnitude(in->value) != m) return fail();
    const auto [lo, hi] = qrtHeldDistances(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(in->value) - memo.location), memo.reachClass);
    const std::int64_t distance = static_cast<std::int64_t>(static_cast<std::uint32_t>(s->value) - start) - h.offset;
    if (!forward) {
      if (distance < lo || distance > hi) return fail();
      continue;
    }
    // The distance less the run's shift from the replay before.
    run.shiftLow = std::max(run.shiftLow, distance - hi);
    run.shiftHigh = std::min(run.shiftHigh, distance - lo);
  }
  if (!magnitudeSet) run.magnitude = qrtMagnitude(static_cast<std::int32_t>(start));
  if (run.shiftLow > run.shiftHigh) return fail();
  // The watches and labels go where the run's last ones lay when they fit.
  const std::uint32_t watches = static_cast<std::uint32_t>(quietWatches_.size() - watchesBefore);
  if (watches <= run.watchRoom) {
    std::copy(quietWatches_.begin() + static_cast<std::ptrdiff_t>(watchesBefore), quietWatches_.end(),
              quietWatches_.begin() + run.firstWatch);
    quietWatches_.resize(watchesBefore);
  } else {
    run.firstWatch = static_cast<std::uint32_t>(watchesBefore);
    run.watchRoom = watches;
  }
  run.watchCount = watches;
  run.labelCount = static_cast<std::uint32_t>(quietPlaced_.size());
  roomInPool(quietLabels_, run.firstLabel, run.labelRoom, run.labelCount);
  run.lineCount = static_cast<std::uint32_t>(quietLinesMet_.size());
  roomInPool(quietLines_, run.firstLine, run.lineRoom, run.lineCount);
  std::copy(quietLinesMet_.begin(), quietLinesMet_.end(), quietLines_.begin() + run.firstLine);
  run.debugCount = static_cast<std::uint32_t>(quietDebugMet_.size());
  roomInPool(quietDebug_, run.firstDebug, run.debugRoom, run.debugCount);
  std::copy(quietDebugMet_.begin(), quietDebugMet_.end(), quietDebug_.begin() + run.firstDebug);
  QuietLabel* out = quietLabels_.data() + run.firstLabel;
  for (const auto& [s, step] : quietPlaced_)
    *out++ = {s, static_cast<std::uint32_t>(s->value) - start, s->kind, s->section, s->sizeClass, s->multiplyDefined};
  run.ready = true;
}

inline const Assembler::ConstantEncoding* Assembler::ConstantEncodings::find(const ConstantKey& key) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = key.hash & mask;; slot = (slot + 1) & mask) {
    if (!slots_[slot]) return nullptr;
    const ConstantEncoding& e = entries_[slots_[slot] - 1];
    if (e.key == key) return &e;
  }
}

Assembler::ConstantEncoding& Assembler::ConstantEncodings::enter(const ConstantKey& key) {
  if (2 * (entries_.size() + 1) > slots_.size()) {
    // Twice the slots, the entries placed again.
    slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      std::size_t slot = entries_[i].key.hash & mask;
      while (slots_[slot]) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = key.hash & mask;
  while (slots_[slot]) slot = (slot + 1) & mask;
  ConstantEncoding& e = entries_.push_back();
  e.number = static_cast<std::uint32_t>(entries_.size());
  slots_[slot] = e.number;
  e.key = key;
  return e;
}

// An operand's mode, size class and registers lie together as a
// ConstantEncoding's four fields of it do, and are moved and compared whole.
static_assert(offsetof(Operand, sizeClass) == offsetof(Operand, mode) + 2 &&
              offsetof(Operand, reg1) == offsetof(Operand, mode) + 4 &&
              offsetof(Operand, reg2) == offsetof(Operand, mode) + 6 &&
              std::is_same_v<decltype(Operand::mode), std::int16_t> &&
              std::is_same_v<decltype(Operand::sizeClass), std::int16_t> &&
              std::is_same_v<decltype(Operand::reg1), std::int16_t> &&
              std::is_same_v<decltype(Operand::reg2), std::int16_t>);

inline void Assembler::ConstantEncoding::restore(Statement& st) const {
  st.mnemonic = fields[0];
  st.sizeVariant = fields[1];
  st.branchForm = fields[2];
  st.sourceMnemonic = fields[3];
  st.opSize = fields[4];
  st.variant = fields[5];
  for (std::size_t k = 0; k < st.operands.size(); ++k) std::memcpy(&st.operands[k].mode, operands[k].data(), 8);
}

inline bool Assembler::ConstantEncoding::leftIn(const Statement& st) const {
  if (fields[0] != st.mnemonic || fields[1] != st.sizeVariant || fields[2] != st.branchForm ||
      fields[3] != st.sourceMnemonic || fields[4] != st.opSize || fields[5] != st.variant)
    return false;
  for (std::size_t k = 0; k < st.operands.size(); ++k)
    if (std::memcmp(&st.operands[k].mode, operands[k].data(), 8) != 0) return false;
  return true;
}

void Assembler::ConstantEncoding::record(const Statement& st) {
  fields = {st.mnemonic, st.sizeVariant, st.branchForm, st.sourceMnemonic, st.opSize, st.variant};
  for (std::size_t k = 0; k < st.operands.size(); ++k) std::memcpy(operands[k].data(), &st.operands[k].mode, 8);
}

bool Assembler::replayKeptEncoding(std::size_t index, Statement& st, std::uint32_t& length) {
  if (lastPassEncodesAll || lineErrorFlag || index >= sizingMemo_.size()) return false;
  const SizingMemo& memo = sizingMemo_[index];
  if (!memo.kept || !sizingMemoHolds(memo, st.flags)) return false;
  // What encodeInstruction does with these bytes.
  st.backwardReference = true;
  alignToSection();
  const std::uint8_t* code = keptCode(memo);
  if (listing) statementBytes.assign(code, code + memo.length);  // the listing's
  if (object && memo.length) object->writeConstantBytes(code, memo.length);
  length = memo.length;
  return true;
}

std::uint32_t Assembler::sizeInstruction(std::size_t index, Statement& st) {
  SizingMemo& memo = sizingMemo_[index];
  if (sizingMemoHolds(memo, st.flags)) {
    alignToSection();
    return memo.length;
  }
  memo.valid = false;
  memo.kept = false;
  memo.keptAccess = false;
  memo.keptShared = false;
  namedAccessLength = 0;
  const bool errorBefore = lineErrorFlag, warningBefore = lineWarningFlag, markBefore = labelMessageMark;
  const std::uint8_t flagsBefore = st.flags;
  const long messagesBefore = messageCalls;
  // Bytes are kept only of an instruction that names no symbol and reads
  // no location.
  bool probe = !lastPassEncodesAll && !qrtLocationBound(st);
  for (std::size_t k = 0; probe && k < st.operands.size(); ++k) probe = qrtNamesNothing(exprOf(st.operands[k]));
  // The first replay takes the encoding of an earlier instruction that
  // read the same.
  ConstantKey key;
  bool shared = probe && sizingIteration == 0 && !wholeSizingReplays && !errorBefore && currentSection;
  const ConstantEncoding* same = nullptr;
  std::uint32_t number = 0;
  if (shared) {
    // Pass 1's entry stands for the shape it was checked with and the
    // constants while the statement keeps the shape that check left.
    number = index < checkedClasses_.size() ? checkedClasses_[index] : 0;
    if (number && checkedConstants_.entry(number).leftIn(st)) {
      // The entry last found or made for that number, when it read the same.
      const std::uint64_t head = qrtClassHead(cpuMode, systemMode, flagsBefore);
      const std::uint32_t last = number < sizedByClass_.size() ? sizedByClass_[number] : 0;
      if (last) {
        const ConstantEncoding& e = sizedConstants_.entry(last);
        if (e.key.words[kKeySection] == reinterpret_cast<std::uintptr_t>(currentSection) &&
            e.key.words[kKeyHead] == head)
          same = &e;
      }
      if (!same) {
        qrtClassKey(number, currentSection, head, key);
        same = sizedConstants_.find(key);
        if (same && number < sizedByClass_.size()) sizedByClass_[number] = sizedConstants_.number(*same);
      }
    } else {
      number = 0;
      shared = qrtConstantKey(exprPool, st, currentSection, cpuMode, systemMode, flagsBefore, key);
      if (shared) same = sizedConstants_.find(key);
    }
  }
  if (same && same->shapeKept && !sizeEveryInstruction && !fullMemoOfShared)
    return sizeFromShared(memo, st, *same, flagsBefore);
  const QrtShape before(st);
  const std::size_t parkedBefore = parked_[0].size() + parked_[1].size();
  std::uint32_t length;
  if (same) {
    // What encodeInstruction does for this statement.
    same->restore(st);
    st.backwardReference = true;
    alignToSection();
    length = same->length;
    keptScratch_.assign(same->code, same->code + length);
    lastPassCheckFails = same->lastPassCheckFails;
  } else {
    probeLastPassChecks = probe;
    lastPassCheckFails = false;
    length = encodeInstruction(*this, st, probe ? &keptScratch_ : nullptr, labelMoved);
    probeLastPassChecks = false;
    if (shared && messageCalls == messagesBefore && !lineErrorFlag && warningBefore == lineWarningFlag &&
        keptScratch_.size() == length && length <= kKeptCode) {
      ConstantEncoding& e = sizedConstants_.enter(key);
      if (number) {
        if (sizedByClass_.size() <= number)
          sizedByClass_.resize(std::max<std::size_t>(number + 1, 2 * sizedByClass_.size()), 0);
        sizedByClass_[number] = sizedConstants_.number(e);
      }
      e.record(st);
      e.length = length;
      std::memcpy(e.code, keptScratch_.data(), length);
      e.lastPassCheckFails = lastPassCheckFails;
      e.shapeKept = QrtShape(st) == before;
    }
  }
  if (sizeEveryInstruction || errorBefore || lineErrorFlag || warningBefore != lineWarningFlag ||
      markBefore != labelMessageMark || parkedBefore != parked_[0].size() + parked_[1].size() || !currentSection ||
      st.operands.size() > 3 || qrtReadsEarlierMoves(before) || length > 0xFFFF)
    return length;
  // J and CAL choose their form and template anew from their target each
  // time: what one encoding chose, the next one with the same inputs
  // chooses again.  Any other instruction is remembered only when its
  // encoding changed nothing of it.
  const bool chosenAnew = !wholeSizingReplays && (st.sourceMnemonic == kMnemonicJ || st.sourceMnemonic == kMnemonicCal);
  if (!chosenAnew && !(QrtShape(st) == before)) return length;
  const bool distances = qrtLocationBound(st);
  if (distances && currentSection->absolute()) return length;
  std::vector<const SymbolEntry*>& named = memoNamed_;
  named.clear();
  for (const Operand& o : st.operands)
    if (!qrtOperandSymbols(exprOf(o), named)) return length;
  if (named.size() > 0xFFFF) return length;
  auto inputs = [](const SymbolEntry* s) -> SymbolInputs {
    return {s, s->value, s->kind, s->section, s->sizeClass, s->multiplyDefined, s->placed};
  };

  if (named.size() > memo.count) {
    // New room at the end.
    memo.first = static_cast<std::uint32_t>(memoSymbols_.size());
    for (const SymbolEntry* s : named) memoSymbols_.push_back(inputs(s));
  } else {
    for (std::size_t k = 0; k < named.size(); ++k) memoSymbols_[memo.first + k] = inputs(named[k]);
  }
  memo.count = static_cast<std::uint16_t>(named.size());
  memo.valid = true;
  memo.distances = distances;
  // J whose target is one label alone.
  const ExprNode* target = st.operands.empty() ? nullptr : exprOf(st.operands[st.operands.size() - 1]);
  memo.reachClass = !wholeSizingReplays && distances && st.sourceMnemonic == kMnemonicJ && named.size() == 1 &&
                    target && target->tag == ExprNode::kSymbol;
  memo.location = currentSection->location;
  memo.madeIn(currentSection, cpuMode, systemMode);
  memo.flags = flagsBefore;
  memo.length = static_cast<std::uint16_t>(length);
  if (probe && !distances && named.empty() && !lastPassCheckFails && messageCalls == messagesBefore &&
      keptScratch_.size() == length && length <= kKeptCode && keptBytes_.size() < 0xFFFF0000u) {
    memo.keep(static_cast<std::uint32_t>(keptBytes_.size()));
    keptBytes_.insert(keptBytes_.end(), keptScratch_.begin(), keptScratch_.end());
  } else if (!probe && !distances && !named.empty() && namedAccessLength == length && messageCalls == messagesBefore &&
             !lastPassEncodesAll && keptBytes_.size() < 0xFFFF0000u) {
    memo.keptAccess = true;
    memo.accessAt = static_cast<std::uint32_t>(keptBytes_.size());
    keptBytes_.insert(keptBytes_.end(), namedAccessCode, namedAccessCode + length);
  }
  return length;
}

// What sizeInstruction does for an instruction of constants that takes
// the encoding of an earlier one which left its shape as it was: no
// symbol, no location and no message, so its length is remembered with
// the bytes, for the last pass too unless only that pass could report.
inline std::uint32_t Assembler::sizeFromShared(SizingMemo& memo, Statement& st, const ConstantEncoding& same,
                                               std::uint8_t flags) {
  same.restore(st);
  st.backwardReference = true;
  alignToSection();
  const std::uint32_t length = same.length;
  lastPassCheckFails = same.lastPassCheckFails;
  // Made whole: no symbols, and the bytes are the entry's own.
  SizingMemo made;
  made.madeIn(currentSection, cpuMode, systemMode);
  made.location = currentSection->location;
  made.length = static_cast<std::uint16_t>(length);
  made.flags = flags;
  if (!same.lastPassCheckFails) {
    made.kept = true;
    made.keptShared = true;
    made.keptAt = sizedConstants_.number(same);
  }
  memo = made;
  return length;
}

void Assembler::runPasses() {
  runPass1();
  for (sizingIteration = 0;; ++sizingIteration) {
    labelMoved = false;
    replayPass(2);
    if (!labelMoved || sizingIteration >= 10) break;
  }
  dropUndefinedPublics();
  releaseSizingPlan();
  startTime = zw::ProgramTimeSeconds();
  if (objectWanted()) {
    object = std::make_unique<ObjectWriter>(*this, false);
    object->writeModuleHeader();
  }
  openMessageFile();
  if (settings.listing) {
    titleText = settings.listingName;
    listing = std::make_unique<Listing>(*this);
  }
  replayPass(3);
  flushAllMessages();
  if (object) {
    object->writeModuleEnd();
    objectBytes = object->takeBytes();
  }
  if (listing) {
    listing->summary();
    listing->symbolTable();
    listingText = listing->takeText();
    listing.reset();
  }
}

// Labels.

void Assembler::recordReference(SymbolEntry* s) { addReference(s->references); }

void Assembler::recordReference(SectionEntry* s) { addReference(s->references); }

namespace {

constexpr std::uint32_t kReferenceBlock = 124;
constexpr std::uint32_t kReferencesPerBlock = 10;

}  // namespace

void Assembler::addReference(ReferenceList& list) {
  if (!settings.xref) {
    ++list.count;
    return;
  }
  auto failed = [this](bool writing) -> Fatal {
    if (settings.diskTemps) return Fatal{writing ? 23 : 24, "temporary file(refsym)"};
    return Fatal{writing ? 161 : 150, std::string(), false};
  };
  if (!referenceFile_.isOpen() && !referenceFile_.create(tempFolder_, "TS", settings.diskTemps)) {
    if (settings.diskTemps) throw Fatal{20, "temporary file(refsym)"};
    throw Fatal{161, std::string(), false};
  }
  if (list.count % kReferencesPerBlock == 0) {
    // A new block at the end, linked from the symbol's latest one.
    std::uint32_t at = referenceFileSize_;
    std::string zero(kReferenceBlock, '\0');
    if (!referenceFile_.seek(at)) throw failed(false);
    if (!referenceFile_.write(zero.data(), zero.size())) throw failed(true);
    referenceFileSize_ += kReferenceBlock;
    if (list.any) {
      std::string link;
      putLe(link, at, 4);
      if (!referenceFile_.seek(list.last)) throw failed(false);
      if (!referenceFile_.write(link.data(), link.size())) throw failed(true);
    } else {
      list.first = at;
      list.any = true;
    }
    list.last = at;
    list.next = at + 4;
  }
  std::string entry;
  putLe(entry, static_cast<std::uint32_t>(currentFile), 2);
  putLe(entry, 0, 2);
  putLe(entry, static_cast<std::uint32_t>(files[currentFile].line), 4);
  putLe(entry, static_cast<std::uint32_t>(overallLine), 4);
  if (!referenceFile_.seek(list.next)) throw failed(false);
  if (!referenceFile_.write(entry.data(), entry.size())) throw failed(true);
  list.next += 12;
  ++list.count;
}

std::vector<long> Assembler::readReferences(const ReferenceList& list) {
  std::vector<long> lines;
  if (!list.any) return lines;
  auto failed = [this](bool reading) -> Fatal {
    if (settings.diskTemps) return Fatal{reading ? 22 : 24, "temporary file(refsym)"};
    return Fatal{150, std::string(), false};
  };
  std::uint32_t block = list.first;
  for (;;) {
    unsigned char buf[kReferenceBlock];
    if (!referenceFile_.seek(block)) throw failed(false);
    if (referenceFile_.read(buf, sizeof buf) != static_cast<long>(sizeof buf)) throw failed(true);
    for (std::uint32_t i = 0; i < kReferencesPerBlock && static_cast<long>(lines.size()) < list.count; ++i)
      lines.push_back(static_cast<long>(getLe32(buf + 4 + 12 * i + 8)));
    std::uint32_t next = getLe32(buf);
    if (next == 0 || static_cast<long>(lines.size()) >= list.count) break;
    block = next;
  }
  return lines;
}

void Assembler::placeSymbol(SymbolEntry* s) {
  s->section = currentSection;
  s->value = currentSection ? static_cast<std::int32_t>(currentSection->location) : 0;
  s->file = currentFile;
  s->line = files[currentFile].line;
  s->overallLine = overallLine;
  if (stmt) stmt->setLabel(s);
}

void Assembler::defineLabelPass1(Statement& st) {
  const std::string& name = st.labelName();
  bool withColon = st.labelColon;
  if (!sectionSeen) {
    reportDeferred(208);
    return;
  }
  if (SectionEntry* sec = symbols.lookupSection(name); sec && sec->attributes != 0) {
    reportDeferred(203, name);
    return;
  }
  SymbolEntry* s = symbols.lookupSymbol(name);
  if (s) {
    switch (s->kind) {
      case kSymPublicDeclared:
        s->kind = withColon ? kSymPublicLabelColon : kSymPublicLabel;
        break;
      case kSymLabel:
      case kSymPublicLabelColon:
      case kSymPublicLabel:
      case kSymPublicAfter:
      case kSymEqu:
      case kSymPublicEqu:
        reportDeferred(203, name);
        s->multiplyDefined = true;
        return;
      case kSymReferenced:
      case kSymExtern:
        s->kind = kSymLabel;
        break;
      default:
        reportDeferred(208);
        return;
    }
    placeSymbol(s);
    return;
  }
  if (name == "$" || !nameStartsPlainly(name)) {
    reportDeferred(208);
    return;
  }
  if (withColon || st.code == 0 || st.instruction) {
    placeSymbol(symbols.createSymbol(name, kSymLabel));
  }
  // Otherwise the data directive that follows creates it.
}

void Assembler::defineLabelReplay(SymbolEntry* s, bool withColon) {
  if (!currentSection) return;
  if (passNumber == 2) {
    if (lineErrorFlag) return;
    waitingLabel = s;
    alignToSection();
    if (static_cast<std::uint32_t>(s->value) != currentSection->location) labelMoved = true;
  } else {
    alignToSection();
  }
  if (s->kind == kSymExtern) {
    if (passNumber == 2 && sizingIteration == 0) reportDeferred(203, s->name);
    s->multiplyDefined = true;
  } else if (s->kind == kSymPublicDeclared || s->kind == kSymPublicAfter) {
    s->kind = withColon ? kSymPublicLabelColon : kSymPublicLabel;
  }
  s->placed = true;
  s->value = static_cast<std::int32_t>(currentSection->location);
}

void Assembler::labelUpdate(Statement& st, unsigned flag, int count) {
  if (st.labelName().empty() || !sectionSeen) return;
  SymbolEntry* s = st.label();
  if (!s) {
    if (symbols.lookupSymbol(st.labelName()) || st.labelName() == "$" || !nameStartsPlainly(st.labelName())) return;
    s = symbols.createSymbol(st.labelName(), kSymLabel);
    placeSymbol(s);
  }
  s->dataFlags |= flag;
  s->itemCount = count;
}

void Assembler::alignToBoundary() {
  if (alignSinceSection) {
    alignSinceSection = false;
    return;
  }
  SectionEntry* sec = currentSection;
  if (sec && sec->boundary > 1 && sec->location % sec->boundary != 0) {
    if (passNumber == 3 && object) {
      object->alignLocation();
    } else {
      std::uint64_t next = (static_cast<std::uint64_t>(sec->location) / sec->boundary + 1) * sec->boundary;
      sec->location = next >= 0xFFFFFF ? 0 : static_cast<std::uint32_t>(next);
    }
    if (passNumber == 3 && !object) {
      std::uint64_t next = (static_cast<std::uint64_t>(sec->location) / sec->boundary + 1) * sec->boundary;
      sec->location = static_cast<std::uint32_t>(next);
    }
    if (waitingLabel) waitingLabel->value = static_cast<std::int32_t>(sec->location);
  }
  waitingLabel = nullptr;
}

}  // namespace qrtrans
