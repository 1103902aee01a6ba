// The registry's text file (format in win/registry.h).
#include <cstdio>
#include <cstring>

#include "linereader.h"
#include "registry_store.h"
#include "win/cquote.h"
#include "win/registry.h"

namespace zw::reg {

namespace {

const char kHex[] = "0123456789abcdef";

// Taking an unsigned char matters: byte 0xe9 indexes kHex at 14 and 9, where a negative plain char
// would index before the array.
void appendHexByte(std::string& out, unsigned char c) {
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Names and string data in the file's quoted form.
constexpr CQuoteForm kQuoted{/*nulAsZero=*/true, /*lowerHex=*/true};

// A key name read from "%5C" holds a backslash; it is written escaped again,
// like "%" and control characters, so that it never splits the path.
void appendKeyName(std::string& out, std::string_view s) {
  for (unsigned char c : s) {
    // The name "a\b" becomes "a%5cb". "%" must be escaped too, or a key really named "%41" would
    // be read back as "A". A "]" can stay as it is, because parseHeader takes the last one on the
    // line.
    if (c == '%' || c == '\\' || c < 0x20 || c == 0x7f) {
      out += '%';
      appendHexByte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
}

void appendHexList(std::string& out, std::string_view data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    appendHexByte(out, static_cast<unsigned char>(data[i]));
  }
}

bool isStringType(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

void appendValue(std::string& out, const Value& v) {
  // An empty name is the key's default value. It is written as a bare @, which parseValueLine
  // tells apart from a quoted name by the first character.
  if (v.name.empty())
    out += '@';
  else
    AppendCQuoted(out, v.name, kQuoted);
  out += '=';
  const std::string& d = v.data;
  // The quoted form leaves out one final NUL, which parseValueLine adds back: "ab\0" is written as
  // sz:"ab". String data that is empty or lacks that NUL goes to the hex(n) form below, so that it
  // does not gain a byte when read.
  if (isStringType(v.type) && !d.empty() && d.back() == '\0') {
    out += v.type == REG_SZ ? "sz:" : v.type == REG_EXPAND_SZ ? "expand_sz:" : "multi_sz:";
    AppendCQuoted(out, std::string_view(d).substr(0, d.size() - 1), kQuoted);
  } else if ((v.type == REG_DWORD && d.size() == 4) || (v.type == REG_QWORD && d.size() == 8)) {
    out += v.type == REG_DWORD ? "dword:" : "qword:";
    // The stored bytes are little-endian and the text is big-endian, so the loop runs from the
    // last byte: 2a 01 00 00 gives 0000012a.
    for (std::size_t i = d.size(); i-- > 0;) appendHexByte(out, static_cast<unsigned char>(d[i]));
  } else if (v.type == REG_BINARY) {
    out += "binary:";
    appendHexList(out, d);
  } else {
    // The type number is kept beside the raw bytes, so a REG_DWORD of 3 bytes survives as hex(4)
    // with its odd length.
    out += "hex(" + std::to_string(v.type) + "):";
    appendHexList(out, d);
  }
  out += '\n';
}

// A key's lines, then its subkeys'; a key whose values did not change since
// the last time gives the lines it gave then (its path never changes).
void appendNode(std::string& out, const Node& n, std::string& path, bool root) {
  if (!n.linesKept) {
    n.lines.clear();
    // A root without values needs no header, since roots exist anyway. Other keys get one even
    // when empty, as the header is what makes Parse create them.
    if (!root || !n.values.empty()) {
      n.lines += "\n[";
      n.lines += path;
      n.lines += "]\n";
      for (const Value& v : n.values) appendValue(n.lines, v);
    }
    n.linesKept = true;
  }
  out += n.lines;
  // Subkeys are visited even when this key's lines were kept: those lines hold nothing about the
  // subkeys, so a change further down does not mark this node.
  for (const auto& k : n.kids) {
    // One path buffer serves the whole walk. Each subkey's part is appended for its own call and
    // cut off again here, so the next sibling starts from this key's path.
    std::size_t len = path.size();
    path += '\\';
    appendKeyName(path, k->name);
    appendNode(out, *k, path, false);
    path.resize(len);
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at s[pos]; pos moves past the closing quote.
bool readQuoted(std::string_view s, std::size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= s.size()) return false;
    switch (s[pos]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      // One digit is consumed, so \012 reads as a NUL followed by the characters 1 and 2.
      case '0':
        out += '\0';
        break;
      case 'x': {
        // Both digits must lie inside the line. For \x41, pos stands on the x, the digits at pos+1
        // and pos+2 give 0x41, and the loop's own step then moves past the second digit.
        if (pos + 2 >= s.size()) return false;
        int hi = hexDigit(s[pos + 1]), lo = hexDigit(s[pos + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default:
        return false;
    }
  }
  // The line ended before a closing quote. The text gathered so far stays in out, so callers must
  // go by the result.
  return false;
}

bool readHexList(std::string_view s, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // An empty list is valid and means zero bytes, which is what appendHexList writes for empty
  // data.
  if (i == s.size()) return true;
  for (;;) {
    // Two digits are required here, also after a comma, so "01,ff" reads as two bytes while "01,"
    // and "1,ff" are rejected.
    if (i + 1 >= s.size()) return false;
    int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\\')) ++i;
  }
}

// Little-endian bytes of a big-endian hex number of exactly 2*n digits.
bool readFixedHex(std::string_view s, std::size_t n, std::string& out) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.size() != 2 * n) return false;
  out.assign(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Digit pairs fill the bytes from the end: with n = 4, "0000012a" puts 01 into out[1] and 2a
    // into out[0], undoing the reversal in appendValue.
    out[n - 1 - i] = static_cast<char>(hi * 16 + lo);
  }
  return true;
}

bool blankTail(std::string_view s, std::size_t pos) {
  for (; pos < s.size(); ++pos)
    if (s[pos] != ' ' && s[pos] != '\t') return false;
  return true;
}

// The line must not be empty, which Parse ensures. The node is touched in the last step, so a line
// that fails anywhere leaves it unchanged.
bool parseValueLine(std::string_view line, Node& node) {
  std::size_t pos = 0;
  std::string name;
  if (line[0] == '@') {
    pos = 1;
  } else if (!readQuoted(line, pos, name)) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  // The search starts after the "=", past the name already read, so a colon inside a quoted name
  // is not taken for the one that ends the kind.
  std::size_t colon = line.find(':', ++pos);
  if (colon == std::string_view::npos) return false;
  std::string_view kind = line.substr(pos, colon - pos);
  std::string_view payload = line.substr(colon + 1);
  DWORD type;
  std::string data;
  if (kind == "sz" || kind == "expand_sz" || kind == "multi_sz") {
    type = kind == "sz" ? REG_SZ : kind == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
    std::size_t p = 0;
    if (!readQuoted(payload, p, data) || !blankTail(payload, p)) return false;
    data += '\0';
  } else if (kind == "dword") {
    type = REG_DWORD;
    if (!readFixedHex(payload, 4, data)) return false;
  } else if (kind == "qword") {
    type = REG_QWORD;
    if (!readFixedHex(payload, 8, data)) return false;
  } else if (kind == "binary" || kind == "hex") {
    type = REG_BINARY;
    if (!readHexList(payload, data)) return false;
  } else if (kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')') {
    // The size test above leaves at least one character between the parentheses: "hex(7)" has 6
    // characters, so one is taken from index 4.
    std::string num(kind.substr(4, kind.size() - 5));
    char* end = nullptr;
    unsigned long t = std::strtoul(num.c_str(), &end, 10);
    if (num.empty() || *end || t > 0xFFFFFFFFul) return false;
    type = static_cast<DWORD>(t);
    if (!readHexList(payload, data)) return false;
  } else {
    return false;
  }
  // When a name occurs twice under one key, the later line replaces the type and data, but the
  // value keeps its first position and spelling.
  node.setValue(name, type, std::move(data));
  return true;
}

int rootByName(std::string_view s) {
  static const struct {
    const char* name;
    int root;
  } shortNames[] = {{"HKCR", 0}, {"HKCU", 1}, {"HKLM", 2}, {"HKU", 3}, {"HKCC", 5}};
  // Full names are tried first, then the short ones. Short names are accepted on reading, while
  // Serialize writes the full form. Case does not matter for either.
  for (int r = 0; r < kRootCount; ++r)
    if (RootName(r) && regutil::EqualNoCase(s, RootName(r))) return r;
  for (const auto& n : shortNames)
    if (regutil::EqualNoCase(s, n.name)) return n.root;
  return -1;
}

Node* parseHeader(std::string_view line, Tree& tree) {
  std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || !blankTail(line, close + 1)) return nullptr;
  std::string_view path = line.substr(1, close - 1);
  std::size_t sep = path.find('\\');
  // Without a backslash sep is npos and the whole path is the root's name. An unknown root returns
  // before any key is created.
  int root = rootByName(path.substr(0, sep));
  if (root < 0) return nullptr;
  Node* node = &tree.roots[root];
  while (sep != std::string_view::npos) {
    std::size_t next = path.find('\\', sep + 1);
    std::string_view comp = path.substr(sep + 1, next == std::string_view::npos ? next : next - sep - 1);
    sep = next;
    // Doubled or trailing backslashes give empty parts, which are skipped: "HKCU\\A\" names the
    // same key as "HKCU\A".
    if (comp.empty()) continue;
    std::string name;
    for (std::size_t i = 0; i < comp.size(); ++i) {
      int hi, lo;
      // Decoding comes after the split at backslashes, so "%5C" puts a backslash into the name
      // without starting a new part. A "%" not followed by two hex digits is kept as it stands.
      if (comp[i] == '%' && i + 2 < comp.size() && (hi = hexDigit(comp[i + 1])) >= 0 &&
          (lo = hexDigit(comp[i + 2])) >= 0) {
        name += static_cast<char>(hi * 16 + lo);
        i += 2;
      } else {
        name += comp[i];
      }
    }
    node = node->ensureChild(name, nullptr);
  }
  return node;
}

}  // namespace

std::string Serialize(const Tree& tree) {
  std::string out = "; Zelt registry\n";
  for (int r = 0; r < kRootCount; ++r) {
    if (!RootName(r)) continue;
    std::string path = RootName(r);
    appendNode(out, tree.roots[r], path, true);
  }
  return out;
}

// Lines are merged into the tree and nothing is removed, so a caller that wants the tree to equal
// the text must clear it first, as Store does.
void Parse(std::string_view text, Tree& tree) {
  Node* current = nullptr;
  LineReader lines(text);
  for (std::string_view line; lines.Next(line);) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // A header that cannot be read sets current to null, so the values below it are dropped
      // until the next good header instead of landing in the previous key.
      current = parseHeader(line, tree);
    } else if ((line[0] == '"' || line[0] == '@') && current) {
      parseValueLine(line, *current);
    }
  }
}

}  // namespace zw::reg
