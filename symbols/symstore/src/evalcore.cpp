// The evaluator's core: per-thread contexts, the instruction list and its
// interpreter, the value stack, the preparation of the expression text and
// the evaluator object's entry points.
#include <cstdlib>
#include <cstring>
#include <thread>

#include "evalcore.h"
#include "symstore/evalview.h"
#include "symstore/services.h"

namespace symstore {
namespace {

thread_local std::vector<std::unique_ptr<EvalContext>>* tlsContexts = nullptr;

// Text constants may name each other; the expansion stops after this many
// rounds and keeps the text it has.
constexpr int kMaxExpansionRounds = 64;

char* DuplicateText(const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

bool IsWarningCode(std::int32_t code) {
  const int low = code & 0xFF;
  return low >= 0x20 && low <= 0x5F;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Splits text into tokens at the delimiters; each token with its offset.
std::vector<std::pair<int, CString>> SplitTokens(const CString& text, const char* delimiters) {
  std::vector<std::pair<int, CString>> tokens;
  const char* s = text;
  const int n = text.GetLength();
  int i = 0;
  while (i < n) {
    while (i < n && std::strchr(delimiters, s[i])) ++i;
    const int start = i;
    while (i < n && !std::strchr(delimiters, s[i])) ++i;
    if (i > start) tokens.emplace_back(start, text.Mid(start, i - start));
  }
  return tokens;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CString RewriteDottedNames(const CString& text) {
  CString out = text;
  for (const auto& [offset, token] : SplitTokens(text, "\t :!~*/+-=|^&<>")) {
    if (token[0] != '_' && token[0] != '.') continue;
    CString rewritten = token;
    const int n = token.GetLength();
    for (int k = 0; k < n; ++k) {
      if (token[k] != '.') continue;
      const char next = k + 1 < n ? token[k + 1] : '\0';
      const char after = k + 2 < n ? token[k + 2] : '\0';
      if (k == 0 || token[k - 1] == '_' || IsDigit(next) || (next == 'F' && IsDigit(after))) rewritten.SetAt(k, '?');
    }
    if (rewritten != token) {
      char* buffer = out.GetBuffer();
      std::memcpy(buffer + offset, static_cast<const char*>(rewritten), static_cast<std::size_t>(n));
      out.ReleaseBuffer(text.GetLength());
    }
  }
  return out;
}

void SetContextScope(EvalContext& c) {
  c.currentAddress = GetScopePc();
  c.currentModule = nullptr;
  c.currentFunction = nullptr;
  c.currentSource = nullptr;
  if (c.currentAddress != kNoAddress) {
    c.currentModule = FindModuleByAddress(c.currentAddress);
    c.currentFunction = FindFunctionByAddress(c.currentAddress);
    c.currentSource = SourceOfAddress(c.currentAddress, 0);
  }
}

}  // namespace

EvalContext::EvalContext() : pool(NewTextPool()) {}

EvalContext::~EvalContext() { DeleteTextPool(pool); }

void ResetEvalContext(EvalContext& c) {
  c.errorCode = 0;
  c.errorText.Empty();
  c.keepErrors = 1;
  c.LoadValue = 1;
  c.PickOverload = 0;
  c.ReadTarget = 1;
  c.code.clear();
  c.codeCapacity = 128;
  c.runPosition = 0;
  c.stack.clear();
  DeleteTextPool(c.pool);
  c.pool = NewTextPool();
  c.blocks.clear();
  SetContextScope(c);
  c.scannerMode = -1;
  c.active = 1;
  c.substitutions.clear();
}

void PushEvalContext() {
  if (!tlsContexts) tlsContexts = new std::vector<std::unique_ptr<EvalContext>>;
  auto context = std::make_unique<EvalContext>();
  // The context is on the stack before its scope is asked for, so that a
  // nested evaluation started meanwhile gets its own.
  tlsContexts->push_back(std::move(context));
  ResetEvalContext(*tlsContexts->back());
}

void PopEvalContext() {
  if (!tlsContexts || tlsContexts->empty()) return;
  tlsContexts->pop_back();
  if (tlsContexts->empty()) {
    delete tlsContexts;
    tlsContexts = nullptr;
  }
}

EvalContext* CurrentEvalContext() { return tlsContexts && !tlsContexts->empty() ? tlsContexts->back().get() : nullptr; }

int SetEvalError(std::int32_t code, const char* text) {
  EvalContext* c = CurrentEvalContext();
  if (c && c->errorCode == 0) {
    c->errorCode = code;
    c->errorText = text ? text : "";
  }
  return 0;
}

int SetEvalErrorFormat(std::int32_t code, const char* format, std::int32_t number) {
  CString text;
  text.Format(format, number);
  return SetEvalError(code, text);
}

int IsWarningError() {
  EvalContext* c = CurrentEvalContext();
  return c && c->errorCode && IsWarningCode(c->errorCode) ? 1 : 0;
}

std::int32_t EvalErrorCode() {
  EvalContext* c = CurrentEvalContext();
  return c ? c->errorCode : 0;
}

void ClearEvalError() {
  if (EvalContext* c = CurrentEvalContext()) {
    c->errorCode = 0;
    c->errorText.Empty();
  }
}

void EmitWord(EvalWord word) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return;
  if (c->code.size() >= c->codeCapacity) {
    SetEvalError(224, nullptr);
    return;
  }
  c->code.push_back(word);
}

void EmitHandler(EvalHandler handler) { EmitWord(reinterpret_cast<EvalWord>(handler)); }

EvalWord NextOperand() {
  EvalContext* c = CurrentEvalContext();
  if (!c || c->runPosition >= c->code.size()) return 0;
  return c->code[c->runPosition++];
}

void PushValue(const EvalValue& value) {
  if (EvalContext* c = CurrentEvalContext()) c->stack.push_back(value);
}

EvalValue PopValue() {
  EvalContext* c = CurrentEvalContext();
  if (!c || c->stack.empty()) {
    SetEvalError(225, nullptr);
    return EvalValue{};
  }
  EvalValue v = std::move(c->stack.back());
  c->stack.pop_back();
  return v;
}

int CopyValueDeep(const EvalValue& source, EvalValue& target) {
  switch (source.Kind) {
    case kEvalInteger:
    case kEvalBoolean:
    case kEvalFloating:
    case kEvalAddress:
    case kEvalObject:
    case kEvalSymbol:
    case kEvalFunction:
    case kEvalOutOfScope:
      target = source;
      return 1;
    case kEvalString:
    case kEvalRegister:
      target = source;
      target.Data.text = DuplicateText(source.Data.text);
      return target.Data.text ? 1 : 0;
    default:
      return 0;
  }
}

void AddNameSubstitution(const char* typed, const char* full) {
  if (EvalContext* c = CurrentEvalContext()) c->substitutions.emplace_back(typed ? typed : "", full ? full : "");
}

double* EvalAllocDouble(double value) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return nullptr;
  c->blocks.push_back(std::make_unique<double>(value));
  return c->blocks.back().get();
}

const char* PoolText(const char* text) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return nullptr;
  return TextPoolConcat(c->pool, text ? text : "", static_cast<const char*>(nullptr));
}

CString NormalizeExpressionText(const char* text) {
  if (!text) return CString();
  CString t(text);
  const int hash = t.Find('#');
  if (hash >= 0) t = t.Left(hash);
  if (!t.IsEmpty() && t[t.GetLength() - 1] == '\n') t = t.Left(t.GetLength() - 1);
  int start = 0;
  while (start < t.GetLength() && IsBlank(t[start])) ++start;
  if (start >= t.GetLength()) return CString();
  CString out;
  bool inRun = false;
  for (int i = start; i < t.GetLength(); ++i) {
    const char c = t[i];
    if (c == ' ' || c == '\t') {
      if (!inRun) out += ' ';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  if (!out.IsEmpty() && out[out.GetLength() - 1] == ' ') out = out.Left(out.GetLength() - 1);
  return RewriteDottedNames(out);
}

CString ExpandTextSymbols(const CString& text) {
  EvalContext* c = CurrentEvalContext();
  CString current = text;
  if (!c) return current;
  for (int round = 0; round < kMaxExpansionRounds; ++round) {
    bool spliced = false;
    for (const auto& [offset, token] : SplitTokens(current, "\t `(){}[],.;:?!~*/+-=|^&<>")) {
      OSym* constant = ModFindConstant(c->currentModule, token);
      if (!constant || SymGetKind(constant) != 16) continue;
      const char* replacement = SymGetValueText(constant);
      if (!replacement) continue;
      if (text == replacement) return current;
      current = current.Left(offset) + replacement + current.Mid(offset + token.GetLength());
      spliced = true;
      break;
    }
    if (!spliced) break;
  }
  return current;
}

int ApplyNameSubstitutions(CString& text) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return 0;
  CString t = text;
  if (!t.IsEmpty() && t[t.GetLength() - 1] == ';') t = t.Left(t.GetLength() - 1);
  int position = 0;
  for (const auto& [typed, full] : c->substitutions) {
    if (typed.IsEmpty() || full.IsEmpty()) return 0;
    const int at = t.Find(typed, position);
    if (at < 0) continue;
    t = t.Left(at) + full + t.Mid(at + typed.GetLength());
    position = at + full.GetLength();
  }
  text = t;
  return 1;
}

int CompileExpression(const char* text) {
  EvalContext* c = CurrentEvalContext();
  if (!c) return 0;
  c->codeCapacity = 128;
  for (;;) {
    c->code.clear();
    c->code.reserve(c->codeCapacity);
    c->runPosition = 0;
    c->scannerMode = -1;
    if (!ParseExpression(text)) SetEvalError(112, nullptr);
    if (c->errorCode == 0) return 1;
    if (c->errorCode == 224) {
      c->codeCapacity *= 2;
      c->errorCode = 0;
      c->errorText.Empty();
      continue;
    }
    c->code.clear();
    c->runPosition = 0;
    return 0;
  }
}

int RunProgram() {
  EvalContext* c = CurrentEvalContext();
  if (!c) return 0;
  std::this_thread::yield();
  c->runPosition = 0;
  for (;;) {
    if (c->runPosition >= c->code.size()) return 1;
    const EvalWord word = c->code[c->runPosition++];
    if (word == 0) return 1;
    reinterpret_cast<EvalHandler>(word)();
    const std::int32_t code = c->errorCode;
    if (!c->keepErrors) {
      c->errorCode = 0;
      c->errorText.Empty();
    }
    if ((code & 0xFF) == 0) continue;
    return IsWarningCode(code) ? 1 : 0;
  }
}

int EvaluateToValue(const char* text, EvalValue& result) {
  EvalContext* c = CurrentEvalContext();
  if (!text || !c || !c->active) return 0;
  const CString normalized = NormalizeExpressionText(text);
  if (normalized.IsEmpty()) return 0;
  CString expanded = ExpandTextSymbols(normalized);
  if (expanded.IsEmpty()) return 0;
  if (expanded[expanded.GetLength() - 1] != ';') expanded += ';';
  if (!CompileExpression(expanded)) return 0;
  if (!RunProgram()) return 0;
  result.Kind = kEvalNone;
  result.Location = -1;
  result.Module = nullptr;
  result.Type = nullptr;
  if (c->errorCode && IsWarningCode(c->errorCode)) {
    CopyValueDeep(PopValue(), result);
    return 0;
  }
  if (c->stack.size() != 1) return 0;
  if (!CopyValueDeep(PopValue(), result)) return 0;
  CString name = normalized;
  if (ApplyNameSubstitutions(name)) result.Name = name;
  return 1;
}

int EvaluateToAddress(const char* text, EvalValue& result) {
  EvalContext* c = CurrentEvalContext();
  if (!c || !c->active) return 0;
  c->LoadValue = 0;
  if (!EvaluateToValue(text, result)) return 0;
  if (result.Kind == kEvalObject) {
    if (IsBitField(result.Type)) return SetEvalError(127, nullptr);
    result.Kind = kEvalAddress;
    result.Type = TypePointerTo(result.Type);
    return 1;
  }
  if (result.Kind == kEvalSymbol) {
    DWORD address = kNoAddress;
    const int found = SymbolValueAddress(result, address);
    if (found < 0) return SetEvalError(37, nullptr);
    if (found == 0) {
      result.Kind = kEvalNone;
      return 0;
    }
    if (IsBitField(result.Type)) return 0;
    result.Kind = kEvalAddress;
    result.Data.i = static_cast<std::int32_t>(address);
    result.Type = TypePointerTo(result.Type);
    return 1;
  }
  // A register or text has no address; its copied text goes with the kind.
  if (result.Kind == kEvalString || result.Kind == kEvalRegister) {
    std::free(const_cast<char*>(result.Data.text));
    result.Data.text = nullptr;
  }
  result.Kind = kEvalNone;
  return 0;
}

// ---- the evaluator object ----

OEvaluate::OEvaluate() { ClearValue(); }

OEvaluate::~OEvaluate() { ClearValue(); }

void OEvaluate::ClearValue() {
  if (m_value.Kind == kEvalString || m_value.Kind == kEvalRegister) {
    std::free(const_cast<char*>(m_value.Data.text));
    m_value.Data.text = nullptr;
    m_value.Data.i = 0;
  }
  m_value.Kind = kEvalNone;
  m_value.Type = nullptr;
  m_value.Module = nullptr;
  m_value.Location = -1;
}

void OEvaluate::TakeError() {
  EvalContext* c = CurrentEvalContext();
  if (!c) return;
  SetError(c->errorCode, c->errorText);
}

int OEvaluate::Evaluate(const char* text, const EvalOptions& options) {
  ClearValue();
  ClearError();
  PushEvalContext();
  EvalContext* c = CurrentEvalContext();
  c->LoadValue = options.LoadValue;
  c->PickOverload = options.PickOverload;
  c->ReadTarget = options.ReadTarget;
  const int ok = c->LoadValue ? EvaluateToValue(text, m_value) : EvaluateToAddress(text, m_value);
  if (!ok) TakeError();
  PopEvalContext();
  return ok;
}

int OEvaluate::ClassifyAtLine(const char* text, const char* source, int line) {
  ClearError();
  if (!text || !source || line <= 0) return -1;
  PushEvalContext();
  EvalContext* c = CurrentEvalContext();
  int answer = -1;
  c->LoadValue = 0;
  OSrc* src = ReaderFindSourceByPath(source);
  OMod* module = src ? SrcGetModule(src, 0) : nullptr;
  if (src && module) {
    DWORD address = LineAddress(line, src, 0, 0);
    OFun* function = address != kNoAddress ? FindFunctionByAddress(address) : nullptr;
    if (address == kNoAddress || !function) {
      address = LineAddress(line, src, 0, 1);
      function = address != kNoAddress ? FindFunctionByAddress(address) : nullptr;
    }
    if (function) function = FunOutermost(function);
    if (address == kNoAddress) address = ModuleFirstAddress(module);
    const OMod* savedModule = c->currentModule;
    OFun* savedFunction = c->currentFunction;
    OSrc* savedSource = c->currentSource;
    const DWORD savedAddress = c->currentAddress;
    c->currentModule = module;
    c->currentFunction = function;
    c->currentSource = src;
    c->currentAddress = address;
    EvalValue value;
    const int ok = EvaluateToValue(text, value);
    c->currentModule = const_cast<OMod*>(savedModule);
    c->currentFunction = savedFunction;
    c->currentSource = savedSource;
    c->currentAddress = savedAddress;
    if (ok) answer = value.Kind == kEvalSymbol ? 1 : value.Kind == kEvalFunction ? 2 : 3;
    if (value.Kind == kEvalString || value.Kind == kEvalRegister) std::free(const_cast<char*>(value.Data.text));
  }
  if (answer < 0) TakeError();
  PopEvalContext();
  return answer;
}

}  // namespace symstore
