// The engine's own regular-expression compiler and backtracking matcher.
//
// Compile runs the parser twice: a sizing pass that only counts bytes and a
// second pass that writes the nodes.  A node is an opcode byte, a signed
// 16-bit little-endian link to the next node (backwards for BACK) and an
// operand from byte 3.
#include "engine/regex.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "win/kernel.h"

namespace {

enum Flags { kHasWidth = 1, kSimple = 2, kSpStart = 4 };

const char kMeta[] = "^$.[()|?+*\\";

bool IsRepeat(char c) { return c == '*' || c == '+' || c == '?'; }

// The matcher recurses once per repetition step.  A subject that would need
// more stack than the thread has is reported as not matching instead of
// overflowing it: the recursion stops this far above the stack's end.
constexpr size_t kStackReserve = 256 * 1024;
constexpr int kFallbackDepth = 20000;
// Nested repetitions make plain backtracking exponential in the subject's
// length.  Whether a chain matches depends only on its node and the input
// position (the pattern cannot refer back to a group), so once a match has
// taken this many steps the choice points remember where they failed and
// are never run there again: the work stays polynomial and the answer exact.
constexpr long kMemoAfter = 20'000;
// A last guard against runaway work; unreachable for subjects of editor
// line length once failures are remembered.
constexpr long kStepBudget = 50'000'000;

// Lowest address the matcher's recursion may reach on this thread, or null
// when the stack's bounds are unknown.
const char* StackFloor() {
  thread_local const char* floor = nullptr;
  thread_local bool known = false;
  if (!known) {
    known = true;
    ULONG_PTR low = 0, high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    if (low != 0 && high - low > 2 * kStackReserve) floor = reinterpret_cast<const char*>(low + kStackReserve);
  }
  return floor;
}

}  // namespace

void OERegExp::Initialise() {
  emitting = 0;
  compiledOk = 0;
  matchText = nullptr;
  for (int i = 0; i < kMaxGroups; ++i) groupStart[i] = groupEnd[i] = nullptr;
  firstByte = 0;
  anchored = 0;
  mustContain = nullptr;
  mustLength = 0;
  program = nullptr;
  parsePos = nullptr;
  nextGroup = 1;
  emitPos = nullptr;
  dummyNode[0] = NOTHING;
  dummyNode[1] = dummyNode[2] = 0;
  programSize = 0;
  inputPos = nullptr;
  inputStart = nullptr;
  depth_ = 0;
}

void OERegExp::Release() {
  delete[] program;
  program = nullptr;
  delete[] matchText;
  matchText = nullptr;
  compiledOk = 0;
  mustContain = nullptr;
  mustLength = 0;
  for (int i = 0; i < kMaxGroups; ++i) groupStart[i] = groupEnd[i] = nullptr;
}

const char* OERegExp::NextNode(const char* node) {
  const int offset =
      static_cast<std::int16_t>(static_cast<unsigned char>(node[1]) | (static_cast<unsigned char>(node[2]) << 8));
  if (offset == 0) return nullptr;
  return NodeOpcode(node) == BACK ? node - offset : node + offset;
}

// ---------------------------------------------------------------- emitting

char* OERegExp::EmitNode(unsigned char op) {
  if (!emitting) {
    programSize += 3;
    return dummyNode;
  }
  char* node = emitPos;
  node[0] = static_cast<char>(op);
  node[1] = node[2] = 0;
  emitPos += 3;
  return node;
}

void OERegExp::EmitByte(char b) {
  if (!emitting) {
    ++programSize;
    return;
  }
  *emitPos++ = b;
}

// Puts a node in front of operand, moving everything from there on.
void OERegExp::InsertNode(unsigned char op, char* operand) {
  if (!emitting) {
    programSize += 3;
    return;
  }
  std::memmove(operand + 3, operand, static_cast<size_t>(emitPos - operand));
  emitPos += 3;
  operand[0] = static_cast<char>(op);
  operand[1] = operand[2] = 0;
}

// Links the last node of node's chain to target.
void OERegExp::LinkTail(char* node, const char* target) {
  if (!emitting) return;
  char* last = node;
  for (;;) {
    const char* next = NextNode(last);
    if (next == nullptr) break;
    last = const_cast<char*>(next);
  }
  const std::ptrdiff_t distance = NodeOpcode(last) == BACK ? last - target : target - last;
  // The program is at most kMaxProgram bytes, so every link fits.
  const auto offset = static_cast<std::uint16_t>(static_cast<std::int16_t>(distance));
  last[1] = static_cast<char>(offset & 0xFF);
  last[2] = static_cast<char>(offset >> 8);
}

// LinkTail on the operand chain of a BRANCH; other nodes are left alone.
void OERegExp::LinkOperandTail(char* node, const char* target) {
  if (!emitting || node == nullptr || NodeOpcode(node) != BRANCH) return;
  LinkTail(node + 3, target);
}

// ----------------------------------------------------------------- parsing

char* OERegExp::ParseAlternation(bool paren, int* flags) {
  *flags = kHasWidth;
  char* head = nullptr;
  int group = 0;
  if (paren) {
    if (nextGroup >= kMaxGroups) return nullptr;
    group = nextGroup++;
    head = EmitNode(static_cast<unsigned char>(OPEN + group));
  }
  int branchFlags = 0;
  char* branch = ParseBranch(&branchFlags);
  if (branch == nullptr) return nullptr;
  if (head != nullptr)
    LinkTail(head, branch);
  else
    head = branch;
  if (!(branchFlags & kHasWidth)) *flags &= ~kHasWidth;
  *flags |= branchFlags & kSpStart;
  while (*parsePos == '|') {
    ++parsePos;
    branch = ParseBranch(&branchFlags);
    if (branch == nullptr) return nullptr;
    LinkTail(head, branch);
    if (!(branchFlags & kHasWidth)) *flags &= ~kHasWidth;
    *flags |= branchFlags & kSpStart;
  }
  char* ender = EmitNode(static_cast<unsigned char>(paren ? CLOSE + group : END));
  LinkTail(head, ender);
  if (emitting) {
    for (const char* b = head; b != nullptr; b = NextNode(b)) LinkOperandTail(const_cast<char*>(b), ender);
  }
  if (paren) {
    if (*parsePos != ')') return nullptr;
    ++parsePos;
  } else if (*parsePos != '\0') {
    return nullptr;  // a ')' without its '(' or other leftover bytes
  }
  return head;
}

char* OERegExp::ParseBranch(int* flags) {
  *flags = 0;
  char* head = EmitNode(BRANCH);
  char* chain = nullptr;
  while (*parsePos != '\0' && *parsePos != '|' && *parsePos != ')') {
    int pieceFlags = 0;
    char* piece = ParsePiece(&pieceFlags);
    if (piece == nullptr) return nullptr;
    *flags |= pieceFlags & kHasWidth;
    if (chain == nullptr)
      *flags |= pieceFlags & kSpStart;
    else
      LinkTail(chain, piece);
    chain = piece;
  }
  if (chain == nullptr) EmitNode(NOTHING);
  return head;
}

char* OERegExp::ParsePiece(int* flags) {
  int atomFlags = 0;
  char* atom = ParseAtom(&atomFlags);
  if (atom == nullptr) return nullptr;
  const char op = *parsePos;
  if (!IsRepeat(op)) {
    *flags = atomFlags;
    return atom;
  }
  if (!(atomFlags & kHasWidth) && op != '?') return nullptr;  // operand could be empty
  if (op == '*') {
    *flags = kSpStart;
    if (atomFlags & kSimple) {
      InsertNode(STAR, atom);
    } else {
      // BRANCH(x, BACK to the BRANCH), BRANCH(NOTHING)
      InsertNode(BRANCH, atom);
      LinkOperandTail(atom, EmitNode(BACK));
      LinkOperandTail(atom, atom);
      LinkTail(atom, EmitNode(BRANCH));
      LinkTail(atom, EmitNode(NOTHING));
    }
  } else if (op == '+') {
    *flags = kHasWidth | kSpStart;
    if (atomFlags & kSimple) {
      InsertNode(PLUS, atom);
    } else {
      // x, BRANCH(BACK to x), BRANCH(NOTHING)
      char* loop = EmitNode(BRANCH);
      LinkTail(atom, loop);
      LinkTail(EmitNode(BACK), atom);
      LinkTail(loop, EmitNode(BRANCH));
      LinkTail(atom, EmitNode(NOTHING));
    }
  } else {
    *flags = 0;
    // BRANCH(x), BRANCH(NOTHING)
    InsertNode(BRANCH, atom);
    LinkTail(atom, EmitNode(BRANCH));
    char* nothing = EmitNode(NOTHING);
    LinkTail(atom, nothing);
    LinkOperandTail(atom, nothing);
  }
  ++parsePos;
  if (IsRepeat(*parsePos)) return nullptr;  // two repetition operators in a row
  return atom;
}

char* OERegExp::ParseAtom(int* flags) {
  *flags = 0;
  const char c = *parsePos++;
  switch (c) {
    case '^':
      return EmitNode(BOL);
    case '$':
      return EmitNode(EOL);
    case '.':
      *flags = kHasWidth | kSimple;
      return EmitNode(ANY);
    case '[': {
      char* node = ParseClass();
      if (node != nullptr) *flags = kHasWidth | kSimple;
      return node;
    }
    case '(': {
      int inner = 0;
      char* node = ParseAlternation(true, &inner);
      if (node == nullptr) return nullptr;
      *flags = inner & (kHasWidth | kSpStart);
      return node;
    }
    case '\0':
    case '|':
    case ')':
    case '?':
    case '+':
    case '*':
      return nullptr;  // a repetition with nothing before it, or an internal slip
    case '\\': {
      if (*parsePos == '\0') return nullptr;  // trailing backslash
      char* node = EmitNode(EXACTLY);
      EmitByte(*parsePos++);
      EmitByte('\0');
      *flags = kHasWidth | kSimple;
      return node;
    }
    default: {
      --parsePos;
      size_t length = std::strcspn(parsePos, kMeta);
      if (length == 0) return nullptr;
      // A repetition after a run applies to its last byte only.
      if (length > 1 && IsRepeat(parsePos[length])) --length;
      *flags = kHasWidth | (length == 1 ? kSimple : 0);
      char* node = EmitNode(EXACTLY);
      for (size_t i = 0; i < length; ++i) EmitByte(*parsePos++);
      EmitByte('\0');
      return node;
    }
  }
}

// After '['.  Ranges compare their ends as signed bytes; NUL never joins a
// class (it would end the operand, and no class matches NUL anyway).
char* OERegExp::ParseClass() {
  char* node;
  if (*parsePos == '^') {
    node = EmitNode(ANYBUT);
    ++parsePos;
  } else {
    node = EmitNode(ANYOF);
  }
  if (*parsePos == ']' || *parsePos == '-') EmitByte(*parsePos++);
  while (*parsePos != '\0' && *parsePos != ']') {
    if (*parsePos == '-') {
      ++parsePos;
      if (*parsePos == ']' || *parsePos == '\0') {
        EmitByte('-');
        continue;
      }
      const int from = static_cast<signed char>(parsePos[-2]);
      const int to = static_cast<signed char>(parsePos[0]);
      if (from > to) return nullptr;
      for (int b = from + 1; b <= to; ++b)
        if (b != 0) EmitByte(static_cast<char>(b));
      ++parsePos;
    } else {
      EmitByte(*parsePos++);
    }
  }
  if (*parsePos != ']') return nullptr;
  ++parsePos;
  EmitByte('\0');
  return node;
}

OERegExp* OERegExp::Compile(const char* pattern) {
  if (pattern == nullptr) return nullptr;
  // A new program: the last match no longer applies.
  delete[] matchText;
  matchText = nullptr;
  for (int i = 0; i < kMaxGroups; ++i) groupStart[i] = groupEnd[i] = nullptr;
  compiledOk = 1;
  firstByte = 0;
  anchored = 0;
  mustContain = nullptr;
  mustLength = 0;

  // Sizing pass.
  emitting = 0;
  parsePos = pattern;
  nextGroup = 1;
  programSize = 0;
  emitPos = dummyNode;
  int flags = 0;
  const bool sized = ParseAlternation(false, &flags) != nullptr;
  delete[] program;
  program = nullptr;
  if (!sized || programSize > kMaxProgram) {
    compiledOk = 0;
    return nullptr;
  }

  // Writing pass.
  program = new char[static_cast<size_t>(programSize)]();
  emitting = 1;
  parsePos = pattern;
  nextGroup = 1;
  emitPos = program;
  if (ParseAlternation(false, &flags) == nullptr) {  // cannot differ from the sizing pass
    delete[] program;
    program = nullptr;
    compiledOk = 0;
    emitting = 0;
    return nullptr;
  }

  const char* first = program;
  const char* after = NextNode(first);
  if (after != nullptr && NodeOpcode(after) == END) {
    const char* scan = NodeOperand(first);
    if (NodeOpcode(scan) == EXACTLY)
      firstByte = *NodeOperand(scan);
    else if (NodeOpcode(scan) == BOL)
      anchored = 1;
    if (flags & kSpStart) {
      for (; scan != nullptr; scan = NextNode(scan)) {
        if (NodeOpcode(scan) != EXACTLY) continue;
        const int length = static_cast<int>(std::strlen(NodeOperand(scan)));
        if (length >= mustLength) {
          mustContain = NodeOperand(scan);
          mustLength = length;
        }
      }
    }
  }
  return this;
}

// ---------------------------------------------------------------- matching

int OERegExp::Match(const char* subject) {
  delete[] matchText;
  matchText = nullptr;
  if (subject == nullptr || !compiledOk || program == nullptr) return -1;
  if (mustContain != nullptr && std::strstr(subject, mustContain) == nullptr) return -1;
  inputStart = subject;
  stackFloor_ = StackFloor();
  overflow_ = false;
  steps_ = 0;
  failed_.clear();
  const char* found = nullptr;
  if (anchored) {
    if (Try(subject)) found = subject;
  } else if (firstByte != 0) {
    for (const char* s = std::strchr(subject, firstByte); s != nullptr; s = std::strchr(s + 1, firstByte)) {
      if (Try(s)) {
        found = s;
        break;
      }
      if (overflow_) break;
    }
  } else {
    const char* s = subject;
    do {
      if (Try(s)) {
        found = s;
        break;
      }
      if (overflow_) break;
    } while (*s++ != '\0');
  }
  failed_.clear();
  if (found == nullptr || overflow_) {
    for (int i = 0; i < kMaxGroups; ++i) groupStart[i] = groupEnd[i] = nullptr;
    return -1;
  }
  const size_t length = static_cast<size_t>(groupEnd[0] - groupStart[0]);
  matchText = new char[length + 1];
  std::memcpy(matchText, groupStart[0], length);
  matchText[length] = '\0';
  return static_cast<int>(found - subject);
}

int OERegExp::MatchLength() const {
  if (groupStart[0] == nullptr || groupEnd[0] == nullptr) return 0;
  return static_cast<int>(groupEnd[0] - groupStart[0]);
}

bool OERegExp::Try(const char* position) {
  for (int i = 0; i < kMaxGroups; ++i) groupStart[i] = groupEnd[i] = nullptr;
  inputPos = position;
  depth_ = 0;
  if (!RunChain(program) || overflow_) return false;
  groupStart[0] = position;
  groupEnd[0] = inputPos;
  return true;
}

bool OERegExp::Failed(const char* node, const char* at) const {
  if (steps_ < kMemoAfter) return false;
  const auto key = (static_cast<std::uint64_t>(node - program) << 32) | static_cast<std::uint32_t>(at - inputStart);
  return failed_.count(key) != 0;
}

void OERegExp::NoteFailure(const char* node, const char* at) {
  if (steps_ < kMemoAfter || overflow_) return;
  failed_.insert((static_cast<std::uint64_t>(node - program) << 32) | static_cast<std::uint32_t>(at - inputStart));
}

bool OERegExp::RunChain(const char* node) {
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
  } guard(depth_);
  if (overflow_) return false;
  if (++steps_ > kStepBudget) {
    overflow_ = true;
    return false;
  }
  // The frame's own address, not a local's: a sanitizer may keep locals
  // off the thread's stack.
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (stackFloor_ != nullptr ? here < stackFloor_ : depth_ > kFallbackDepth) {
    overflow_ = true;  // abandons the whole match
    return false;
  }

  for (const char* scan = node; scan != nullptr;) {
    const char* next = NextNode(scan);
    const int op = NodeOpcode(scan);
    switch (op) {
      case BOL:
        if (inputPos != inputStart) return false;
        break;
      case EOL:
        if (*inputPos != '\0') return false;
        break;
      case ANY:
        if (*inputPos == '\0') return false;
        ++inputPos;
        break;
      case EXACTLY: {
        const char* operand = NodeOperand(scan);
        if (*operand != *inputPos) return false;
        const size_t length = std::strlen(operand);
        if (length > 1 && std::strncmp(operand, inputPos, length) != 0) return false;
        inputPos += length;
        break;
      }
      case ANYOF:
        if (*inputPos == '\0' || std::strchr(NodeOperand(scan), *inputPos) == nullptr) return false;
        ++inputPos;
        break;
      case ANYBUT:
        if (*inputPos == '\0' || std::strchr(NodeOperand(scan), *inputPos) != nullptr) return false;
        ++inputPos;
        break;
      case NOTHING:
      case BACK:
        break;
      case BRANCH: {
        if (next == nullptr || NodeOpcode(next) != BRANCH) {
          next = NodeOperand(scan);  // no choice: avoid a recursion
          break;
        }
        const char* save = inputPos;
        if (Failed(scan, save)) return false;
        for (const char* alt = scan; alt != nullptr && NodeOpcode(alt) == BRANCH; alt = NextNode(alt)) {
          if (RunChain(NodeOperand(alt))) return true;
          inputPos = save;
        }
        NoteFailure(scan, save);
        return false;
      }
      case STAR:
      case PLUS: {
        const char nextByte = (next != nullptr && NodeOpcode(next) == EXACTLY) ? *NodeOperand(next) : '\0';
        const int minimum = op == STAR ? 0 : 1;
        const char* save = inputPos;
        if (Failed(scan, save)) return false;
        for (int count = RepeatCount(NodeOperand(scan)); count >= minimum; --count) {
          inputPos = save + count;
          if (nextByte == '\0' || *inputPos == nextByte) {
            if (RunChain(next)) return true;
          }
        }
        inputPos = save;
        NoteFailure(scan, save);
        return false;
      }
      case END:
        return true;
      default:
        if (op > OPEN && op < OPEN + kMaxGroups) {
          const int n = op - OPEN;
          const char* save = inputPos;
          if (!RunChain(next)) return false;
          if (groupStart[n] == nullptr) groupStart[n] = save;
          return true;
        }
        if (op > CLOSE && op < CLOSE + kMaxGroups) {
          const int n = op - CLOSE;
          const char* save = inputPos;
          if (!RunChain(next)) return false;
          if (groupEnd[n] == nullptr) groupEnd[n] = save;
          return true;
        }
        return false;  // OPEN 0, CLOSE 0 or an unknown opcode
    }
    scan = next;
  }
  return false;  // a chain that ends without END
}

// Length of the longest run of a one-byte matcher at inputPos.
int OERegExp::RepeatCount(const char* node) {
  const char* scan = inputPos;
  const char* operand = NodeOperand(node);
  switch (NodeOpcode(node)) {
    case ANY:
      scan += std::strlen(scan);
      break;
    case EXACTLY:
      while (*scan != '\0' && *scan == *operand) ++scan;
      break;
    case ANYOF:
      while (*scan != '\0' && std::strchr(operand, *scan) != nullptr) ++scan;
      break;
    case ANYBUT:
      while (*scan != '\0' && std::strchr(operand, *scan) == nullptr) ++scan;
      break;
    default:
      break;
  }
  const int count = static_cast<int>(scan - inputPos);
  inputPos = scan;
  return count;
}

// ------------------------------------------------------------- replacement

char* OERegExp::BuildReplacement(const char* model) const {
  if (model == nullptr || matchText == nullptr) return nullptr;
  const size_t matchLength = std::strlen(matchText);
  // Pass 0 measures, pass 1 copies.
  char* out = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    size_t n = 0;
    for (const char* src = model; *src != '\0'; ++src) {
      char c = *src;
      int group = -1;
      if (c == '&') {
        group = 0;
      } else if (c == '\\' && src[1] >= '0' && src[1] <= '9') {
        group = src[1] - '0';
        ++src;
      }
      if (group < 0) {
        if (c == '\\' && (src[1] == '\\' || src[1] == '&')) c = *++src;
        if (pass == 1) out[n] = c;
        ++n;
        continue;
      }
      if (groupStart[group] == nullptr || groupEnd[group] == nullptr || groupEnd[group] <= groupStart[group]) continue;
      const std::ptrdiff_t from = groupStart[group] - groupStart[0];
      std::ptrdiff_t length = groupEnd[group] - groupStart[group];
      if (from < 0 || static_cast<size_t>(from) >= matchLength) continue;
      if (static_cast<size_t>(from + length) > matchLength) length = static_cast<std::ptrdiff_t>(matchLength) - from;
      if (pass == 1) std::memcpy(out + n, matchText + from, static_cast<size_t>(length));
      n += static_cast<size_t>(length);
    }
    if (pass == 0) {
      out = new char[n + 1];
    } else {
      out[n] = '\0';
    }
  }
  return out;
}
