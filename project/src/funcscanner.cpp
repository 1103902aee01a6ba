// The function scanner's tokenizer, conditional-compilation states and
// declaration state machine.
#include "projhub/funcscanner.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "projhub/linkcommandfile.h"
#include "win/text.h"

namespace projhub {

namespace {

constexpr std::uint32_t kClassMask = ~0xFFu;

bool IsTypeWord(const std::string& word) {
  static const char* const kWords[] = {"void",   "char",     "short",    "int",    "long",   "float", "double",
                                       "signed", "unsigned", "volatile", "extern", "static", "const", "typedef",
                                       "inline", "register", "auto",     "bool",   "_Bool"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

bool IsFunctionDefinition(const CDefileVariable& record) {
  return record.m_kind == 3 && record.m_inBody == 0 && record.m_name != "if" && record.m_name != "switch" &&
         record.m_name != "while" && (record.m_flags & 1) == 0 && !record.m_children.empty();
}

std::vector<std::string> SplitParameters(const std::vector<std::string>& tokens) {
  std::vector<std::string> parameters;
  std::string current;
  for (const std::string& token : tokens) {
    if (token == ",") {
      parameters.push_back(current);
      current.clear();
    } else {
      if (!current.empty()) current += ' ';
      current += token;
    }
  }
  if (!current.empty()) parameters.push_back(current);
  return parameters;
}

}  // namespace

void FreeFunctionList(FunctionList& list) { list.clear(); }

CDefileVariable::~CDefileVariable() {
  std::vector<std::unique_ptr<CDefileVariable>> pending = std::move(m_children);
  while (!pending.empty()) {
    std::unique_ptr<CDefileVariable> record = std::move(pending.back());
    pending.pop_back();
    for (auto& child : record->m_children) pending.push_back(std::move(child));
    record->m_children.clear();
  }
}

// ---- Conditional compilation ----

BOOL CPreprocessorStatus::PushIf(const std::string& directive) {
  if (!IsEmpty() && (GetTop() & 0x2000)) return FALSE;
  if (directive == "#ifndef")
    Push(0x2004);
  else if (directive == "#ifdef")
    Push(0x2002);
  else
    Push(0x2001);
  return TRUE;
}

BOOL CPreprocessorStatus::EvaluateIf(const std::string& token) {
  if (IsEmpty() || !(GetTop() & 0x2000)) return FALSE;
  switch (GetTop()) {
    case 0x2002:
      SetTop(2);
      break;
    case 0x2004:
      SetTop(0x1004);
      break;
    default:
      SetTop(token.find_first_not_of('0') == std::string::npos ? 0x1001 : 1);
      break;
  }
  return TRUE;
}

BOOL CPreprocessorStatus::ToggleBranch() {
  if (IsEmpty() || (GetTop() & 0x2000)) return FALSE;
  SetTop(GetTop() ^ 0x1000);
  return TRUE;
}

std::int32_t CPreprocessorStatus::IsSkipping() const {
  if (IsEmpty()) return 0;
  std::int32_t top = GetTop();
  if (!(top & 0xF000) &&
      std::any_of(m_values.begin(), m_values.end(), [](std::int32_t v) { return (v & 0x1000) != 0; }))
    top |= 0x1000;
  return top;
}

// ---- Character sources ----

int CPerserString::GetChar() {
  if (m_index >= m_text.size()) return 0;
  return static_cast<unsigned char>(m_text[m_index++]);
}

int CPerserString::PeekChar() { return m_index < m_text.size() ? static_cast<unsigned char>(m_text[m_index]) : 0; }

long CPerserString::SetPosition(long position) {
  m_index = static_cast<std::size_t>(std::clamp<long>(position, 0, static_cast<long>(m_text.size())));
  return static_cast<long>(m_index);
}

// ---- Tokenizer ----

CPerserBase::~CPerserBase() = default;

int CPerserBase::SkipUntil(int c) {
  int count = 0;
  for (;;) {
    int ch = GetChar();
    if (ch == 0) return -1;
    ++count;
    if (ch == '\\') {
      ch = GetChar();
      if (ch == 0) return -1;
      ++count;
      if (ch == '\n') ++m_line;
      continue;
    }
    if (ch == '\n') ++m_line;
    if (ch == c) return count;
  }
}

int CPerserBase::SkipBlockComment() {
  int count = 0;
  for (;;) {
    const int ch = GetChar();
    if (ch == 0) return -1;
    ++count;
    if (ch == '\n') ++m_line;
    if (ch == '*' && PeekChar() == '/') {
      GetChar();
      return count + 1;
    }
  }
}

std::uint32_t CPerserBase::NextToken(std::string& token) {
  m_buffer.clear();
  int c = GetChar();
  while (c == ' ' || c == '\t') c = GetChar();
  for (;; c = GetChar()) {
    std::uint32_t cls = 0;
    switch (c) {
      case 0:
        token = m_buffer;
        return m_buffer.empty() ? 0 : kDelimLineEnd + 2;
      case '\n':
        ++m_line;
        cls = kDelimLineEnd;
        break;
      case '\t':
        cls = kDelimTab;
        break;
      case ' ':
        cls = kDelimBlank;
        break;
      case ';':
        cls = kDelimSemicolon;
        break;
      case ',':
        cls = kDelimComma;
        break;
      case '*':
        cls = kDelimStar;
        break;
      case '&':
        cls = kDelimAmpersand;
        break;
      case '=':
        cls = kDelimEquals;
        break;
      case '{':
        cls = kDelimOpenBrace;
        break;
      case '}':
        cls = kDelimCloseBrace;
        break;
      case '(':
        cls = kDelimOpenParen;
        break;
      case ')':
        cls = kDelimCloseParen;
        break;
      case '"':
      case '\'':
        SkipUntil(c);
        continue;
      case '[':
        SkipUntil(']');
        continue;
      case '/': {
        const int next = PeekChar();
        if (next == '/') {
          int ch;
          while ((ch = GetChar()) != 0 && ch != '\n') {
          }
          if (ch == '\n') ++m_line;
          cls = kDelimLineEnd;
          break;
        }
        if (next == '*') {
          GetChar();
          SkipBlockComment();
          continue;
        }
        m_buffer += '/';
        continue;
      }
      case '\\': {
        const int next = PeekChar();
        if (next == '\n' || next == '\r') {
          GetChar();
          ++m_line;
          continue;
        }
        m_buffer += '\\';
        continue;
      }
      default:
        m_buffer += static_cast<char>(c);
        continue;
    }
    if (cls == kDelimStar || cls == kDelimAmpersand) m_buffer += static_cast<char>(c);
    token = m_buffer;
    m_buffer.clear();
    return cls + 2;
  }
}

std::uint32_t CPerserBase::SkipToEndOfLine() { return SkipToDelimiter(kDelimLineEnd); }

std::uint32_t CPerserBase::SkipToDelimiter(std::uint32_t cls) {
  std::string token;
  for (;;) {
    const std::uint32_t code = NextToken(token);
    if (code == 0) return 0;
    if ((code & kClassMask) == cls) return code;
  }
}

// ---- Records ----

CDefileVariable* CPerserBase::RecordAt(int depth) const {
  if (!m_current || depth < 0 || static_cast<std::size_t>(depth) >= m_chain.size()) return nullptr;
  return m_chain[depth];
}

void CPerserBase::MakeRecord() {
  m_current = std::make_unique<CDefileVariable>();
  m_current->m_inBody = m_inBody;
  m_current->m_line = m_line;
  m_current->m_access = m_access.GetTop();
  m_chain.assign(1, m_current.get());
}

void CPerserBase::FinishRecord() {
  if (!m_current) return;
  m_finished.push_back(std::move(m_current));
  m_chain.clear();
}

void CPerserBase::AddChildAtDepth(int depth) {
  CDefileVariable* parent = depth > 0 ? RecordAt(depth - 1) : nullptr;
  if (!parent) return;
  auto child = std::make_unique<CDefileVariable>();
  child->m_inBody = m_inBody;
  child->m_line = m_line;
  child->m_access = m_access.GetTop();
  parent->m_children.push_back(std::move(child));
  m_chain.resize(depth);
  m_chain.push_back(parent->m_children.back().get());
}

void CPerserBase::SetKindAt(int depth, int kind) {
  if (CDefileVariable* record = RecordAt(depth)) {
    record->m_kind = kind;
    record->m_line = m_line;
  }
}

void CPerserBase::AddQualifierOrType(int depth, const std::string& word) {
  CDefileVariable* record = RecordAt(depth);
  if (!record) return;
  if (word == "extern")
    record->m_flags |= 1;
  else if (word == "static")
    record->m_flags |= 2;
  else if (word == "const")
    record->m_flags |= 4;
  else if (word == "typedef")
    record->m_flags |= 8;
  else if (word != ":")
    record->m_type += (record->m_type.empty() ? "" : " ") + word;
}

void CPerserBase::PushWord(int depth, const std::string& word) {
  CDefileVariable* record = RecordAt(depth);
  if (!record) return;
  if (!record->m_name.empty() && record->m_name.back() != '*' && record->m_name.back() != '&') {
    record->m_type += " " + record->m_name;
    record->m_name.clear();
  }
  record->m_name += word;
}

bool CPerserBase::IsConstructorName(int depth) const {
  if (depth == 0) return false;
  const CDefileVariable* outer = RecordAt(depth - 1);
  const CDefileVariable* inner = RecordAt(depth);
  if (!outer || !inner || outer->m_kind < 4 || outer->m_kind > 6) return false;
  return inner->m_type == outer->m_type || inner->m_type == "~" + outer->m_type;
}

void CPerserBase::StateAction(const std::string& token) {
  const int d = m_depth;
  switch (m_state) {
    case 1:
      if (token.find("::") != std::string::npos) {
        m_state = 3;
        PushWord(d, token);
      } else if (!zw::EqualNoCase(token, "switch")) {
        m_state = 2;
        AddQualifierOrType(d, token);
        if (CDefileVariable* record = RecordAt(d)) record->m_line = m_line;
      }
      break;
    case 2: {
      CDefileVariable* record = RecordAt(d);
      const std::string& own = m_current->m_type;
      if (IsTypeWord(token)) {
        AddQualifierOrType(d, token);
        if (record) record->m_line = m_line;
      } else if (own == "class" || own == "struct" || own == "union") {
        m_state = 3;
        AddQualifierOrType(d, token);
        if (record) record->m_line = m_line;
      } else if (record && !record->m_type.empty()) {
        m_state = 3;
        PushWord(d, token);
      } else {
        AddQualifierOrType(d, token);
        if (record) record->m_line = m_line;
      }
      break;
    }
    case 3:
    case 4:
      PushWord(d, token);
      break;
    case 5:
    case 7:
      if (CDefileVariable* record = RecordAt(d)) record->m_paramTokens.push_back(token);
      break;
    default:
      break;
  }
}

int CPerserBase::DelimiterAction(const std::string& token, std::uint32_t cls) {
  CDefileVariable* const r = m_current.get();
  switch (cls) {
    case kDelimOpenBrace:
      if (!r) break;
      if (CDefileVariable* at = RecordAt(m_depth); at && at->m_kind == 0) SetKindAt(m_depth, 4);
      ++m_depth;
      m_state = 1;
      AddChildAtDepth(m_depth);
      m_access.Push(2);
      if (m_depth == 1 && r->m_kind == 3) m_inBody = 1;
      break;
    case kDelimCloseBrace:
      if (m_depth == 0) {
        m_inBody = 0;
        break;
      }
      m_access.Pop();
      if (--m_depth == 0) {
        m_inBody = 0;
        m_state = 0;
        if (r && r->m_kind == 3)
          FinishRecord();
        else if (r && r->m_kind >= 4 && r->m_kind <= 6)
          m_state = 7;
      }
      break;
    case kDelimOpenParen:
      if (r) {
        CDefileVariable* at = RecordAt(m_depth);
        const int kind = at ? at->m_kind : 0;
        if (kind == 0) {
          const bool noType = !at || at->m_type.empty();
          if (noType && !IsConstructorName(m_depth)) {
            SetKindAt(m_depth, 2);
            m_state = 4;
          } else if (at && !at->m_name.empty() && m_depth == 0) {
            SetKindAt(m_depth, 3);
            m_state = 5;
          }
        } else if (kind == 1 || kind == 3) {
          m_state = 5;
        } else if (kind == 2) {
          m_state = at->m_name.empty() ? 4 : 5;
        }
      }
      ++m_parens;
      break;
    case kDelimCloseParen:
      if (m_parens == 0) {
        m_inBody = 0;
      } else if (--m_parens == 0) {
        m_state = 3;
      }
      break;
    case kDelimSemicolon:
      if (r) {
        if (CDefileVariable* at = RecordAt(m_depth); at && at->m_kind == 0) SetKindAt(m_depth, 1);
        AddChildAtDepth(m_depth);
      }
      if (m_depth == 0) {
        m_state = 0;
        FinishRecord();
      } else {
        m_state = 1;
      }
      break;
    case kDelimComma: {
      if (!r) break;
      CDefileVariable* at = RecordAt(m_depth);
      const int kind = at ? at->m_kind : 0;
      if (kind == 0) {
        SetKindAt(m_depth, 1);
      } else if (m_parens != 0 || (kind != 1 && kind != 2)) {
        if (at) at->m_paramTokens.push_back(",");
        break;
      }
      m_state = 3;
      if (m_depth == 0) {
        const int oldKind = r->m_kind;
        const std::string oldType = r->m_type;
        FinishRecord();
        MakeRecord();
        m_current->m_kind = oldKind;
        m_current->m_type = oldType;
      } else {
        const std::string previousType = at ? at->m_type : std::string();
        if (at) at->m_paramTokens.push_back(token);
        AddChildAtDepth(m_depth);
        if (CDefileVariable* added = RecordAt(m_depth); added && added != at) {
          added->m_access = m_access.GetTop();
          added->m_line = m_line;
          AddQualifierOrType(m_depth, previousType);
        }
      }
      break;
    }
    case kDelimEquals:
      if (r) {
        if (CDefileVariable* at = RecordAt(m_depth)) at->m_kind = 1;
        m_state = 6;
      }
      break;
    default:
      break;
  }
  return 1;
}

int CPerserBase::ProcessToken(const std::string& token, std::uint32_t code) {
  const std::uint32_t cls = code & kClassMask;
  if (token == "enum" && m_parens == 0) {
    if (cls != kDelimOpenBrace && SkipToDelimiter(kDelimOpenBrace) == 0) return 0;
    if (SkipToDelimiter(kDelimCloseBrace) == 0 || SkipToDelimiter(kDelimSemicolon) == 0) return 0;
    return 1;
  }
  if (token == "__regbank" || token == "__regbank_os") {
    if (cls != kDelimOpenParen && SkipToDelimiter(kDelimOpenParen) == 0) return 0;
    return SkipToDelimiter(kDelimCloseParen) == 0 ? 0 : 1;
  }
  if (token == "#pragma") {
    if (cls == kDelimLineEnd && SkipToEndOfLine() == 0) return 0;
    if (cls != kDelimLineEnd && SkipToEndOfLine() == 0) return 0;
    return 1;
  }
  if (token == "struct" || token == "union" || token == "class") {
    if (!m_current) MakeRecord();
    if (m_parens == 0) m_state = 1;
  } else {
    if (m_depth != 0) {
      if (token == "public" || token == "public:") return m_access.SetTop(3), 1;
      if (token == "protected" || token == "protected:") return m_access.SetTop(2), 1;
      if (token == "private" || token == "private:") return m_access.SetTop(1), 1;
    }
    if (!token.empty() && !m_current) {
      MakeRecord();
      m_state = 1;
    }
  }
  if (m_state == 6) {
    switch (cls) {
      case kDelimOpenBrace:
        ++m_depth;
        return 1;
      case kDelimCloseBrace:
        m_depth = std::max(0, m_depth - 1);
        return 1;
      case kDelimOpenParen:
        ++m_parens;
        return 1;
      case kDelimCloseParen:
        m_parens = std::max(0, m_parens - 1);
        return 1;
      case kDelimSemicolon:
      case kDelimComma:
        break;
      default:
        return 1;
    }
  } else if (!token.empty() && m_current) {
    StateAction(token);
  }
  return DelimiterAction(token, cls);
}

BOOL CPerserBase::Scan() {
  std::string token;
  BOOL result = TRUE;
  for (;;) {
    const std::uint32_t code = NextToken(token);
    if (code == 0) break;
    const bool endsLine = (code & kClassMask) == kDelimLineEnd;
    if (token == "#if" || token == "#ifdef" || token == "#ifndef") {
      if (!m_preprocessor.PushIf(token)) {
        result = FALSE;
        break;
      }
    } else if (token == "#else" || token == "#elif") {
      if (!m_preprocessor.ToggleBranch()) {
        result = FALSE;
        break;
      }
      if (!endsLine) SkipToEndOfLine();
    } else if (token == "#include" || token == "#define" || token == "#undef") {
      if (!endsLine) SkipToEndOfLine();
    } else if (token == "#endif") {
      m_preprocessor.Pop();
    } else if (m_preprocessor.EvaluateIf(token)) {
      if (!endsLine) SkipToEndOfLine();
    } else if (m_preprocessor.IsSkipping() & 0xF000) {
      continue;
    } else if (!ProcessToken(token, code)) {
      result = FALSE;
      break;
    }
  }
  FinishRecord();
  return result;
}

void CPerserBase::CollectFunctions(FunctionList& out) const {
  for (const auto& record : m_finished) {
    if (!IsFunctionDefinition(*record)) continue;
    auto data = std::make_unique<CDefineVariableData>();
    data->m_kind = record->m_kind;
    data->m_line = record->m_line;
    data->m_type = record->m_type;
    data->m_name = record->m_name;
    data->m_parameters = SplitParameters(record->m_paramTokens);
    out.push_back(std::move(data));
  }
}

BOOL ScanFunctionTexts(const std::string& fullPath, std::vector<std::string>& lines) {
  CPerserFile file;
  if (!file.ParseFile(fullPath.c_str(), nullptr)) return FALSE;
  FunctionList found;
  file.CollectFunctions(found);
  for (const auto& record : found) lines.push_back(record->ToText());
  return TRUE;
}

}  // namespace projhub
