#include "projhub/linkcommandfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "projinternal.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace projhub {

namespace {

bool IsLinkDelimiter(char c) {
  switch (c) {
    case '\n':
    case ';':
    case '=':
    case '{':
    case '}':
    case ',':
    case '*':
    case '&':
    case '(':
    case ')':
    case ' ':
    case '\t':
      return true;
    default:
      return false;
  }
}

std::string LowerSymbol(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

BOOL CPerserFile::Open(const char* path) {
  std::ifstream in(Str(path), std::ios::binary);
  if (!in) return FALSE;
  std::ostringstream text;
  text << in.rdbuf();
  SetText(text.str());
  return TRUE;
}

void CPerserFile::SetText(std::string text) {
  m_text = std::move(text);
  m_pos = 0;
}

BOOL CPerserFile::ParseFile(const char* path, ProgressCallback callback) {
  std::string bytes;
  if (!zw::ReadWholeFile(zw::ToNative(Str(path)), bytes)) return FALSE;
  SetText(std::move(bytes));
  m_path = Str(path);
  m_progress = std::move(callback);
  const BOOL scanned = Scan();
  m_progress = nullptr;
  m_text.clear();
  m_pos = 0;
  return scanned;
}

int CPerserFile::GetChar() {
  if (m_pos >= m_text.size()) return 0;
  int c = static_cast<unsigned char>(m_text[m_pos++]);
  // A zero byte ends the file's text.
  if (c == 0) m_pos = m_text.size();
  if (c == '\r' || c == '\n') {
    const char other = c == '\r' ? '\n' : '\r';
    if (m_pos < m_text.size() && m_text[m_pos] == other) ++m_pos;
    c = '\n';
  }
  if (m_progress) m_progress(m_path, static_cast<long>(m_pos), static_cast<long>(m_text.size()));
  return c;
}

int CPerserFile::PeekChar() { return m_pos < m_text.size() ? static_cast<unsigned char>(m_text[m_pos]) : 0; }

long CPerserFile::SetPosition(long position) {
  const long last = m_text.empty() ? 0 : static_cast<long>(m_text.size()) - 1;
  m_pos = static_cast<std::size_t>(std::clamp<long>(position, 0, last));
  return static_cast<long>(m_pos);
}

BOOL CPerserFile::NextToken(std::string& word, char& delimiter) {
  word.clear();
  delimiter = 0;
  const std::size_t size = m_text.size();
  if (m_pos >= size) return FALSE;
  while (m_pos < size) {
    const char c = m_text[m_pos];
    if (c == '\r') {
      ++m_pos;
      continue;
    }
    if (c == '\\' && m_pos + 1 < size && (m_text[m_pos + 1] == '\n' || m_text[m_pos + 1] == '\r')) {
      m_pos += 2;
      if (m_pos < size && m_text[m_pos - 1] == '\r' && m_text[m_pos] == '\n') ++m_pos;
      continue;
    }
    if (c == '/' && m_pos + 1 < size && m_text[m_pos + 1] == '*') {
      const std::size_t end = m_text.find("*/", m_pos + 2);
      m_pos = end == std::string::npos ? size : end + 2;
      continue;
    }
    if (c == '/' && m_pos + 1 < size && m_text[m_pos + 1] == '/') {
      const std::size_t end = m_text.find('\n', m_pos);
      m_pos = end == std::string::npos ? size : end + 1;
      delimiter = '\n';
      return TRUE;
    }
    if (c == '"' || c == '[') {
      const char close = c == '"' ? '"' : ']';
      const std::size_t end = m_text.find(close, m_pos + 1);
      const std::size_t stop = end == std::string::npos ? size : end + 1;
      word.append(m_text, m_pos, stop - m_pos);
      m_pos = stop;
      continue;
    }
    ++m_pos;
    if (IsLinkDelimiter(c)) {
      delimiter = c == '\t' ? ' ' : c;
      return TRUE;
    }
    word += c;
  }
  return TRUE;
}

BOOL CAnalizeLinkCommandFile::Analize(const char* path) {
  if (!Open(path)) return FALSE;
  AnalizeText();
  return TRUE;
}

void CAnalizeLinkCommandFile::AnalizeText() {
  m_topSymbols.clear();
  m_sectionSymbols.clear();
  bool sections = false;
  long depth = 0;
  std::string name, value, word;
  bool hasName = false;
  char delimiter = 0;
  while (NextToken(word, delimiter)) {
    if (!word.empty()) {
      if (!sections && SameNoCase(word, "SECTIONS")) {
        sections = true;
      } else if (!hasName) {
        name = LowerSymbol(word);
        hasName = true;
      } else {
        value = word;
      }
    }
    switch (delimiter) {
      case '\n':
        hasName = false;
        name.clear();
        value.clear();
        break;
      case '{':
        if (sections) ++depth;
        break;
      case '}':
        if (sections && --depth <= 0) {
          sections = false;
          depth = 0;
        }
        break;
      case ';':
        if (hasName) {
          if (depth == 0) m_topSymbols[name] = value;
          if (depth == 1) m_sectionSymbols[name] = value;
        }
        hasName = false;
        name.clear();
        value.clear();
        break;
      default:
        break;
    }
  }
}

BOOL CAnalizeLinkCommandFile::Lookup(const std::map<std::string, std::string>& map, const char* name, LONG* value) {
  auto it = map.find(LowerSymbol(Str(name)));
  if (it == map.end() || it->second.empty()) return FALSE;
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(it->second.c_str(), &end, 0);
  if (errno != 0 || !end || *end != '\0') return FALSE;
  if (value) *value = static_cast<LONG>(number);
  return TRUE;
}

BOOL CAnalizeLinkCommandFile::GetTopSymbol(const char* name, LONG* value) const {
  return Lookup(m_topSymbols, name, value);
}

BOOL CAnalizeLinkCommandFile::GetSectionSymbol(const char* name, LONG* value) const {
  return Lookup(m_sectionSymbols, name, value);
}

}  // namespace projhub
