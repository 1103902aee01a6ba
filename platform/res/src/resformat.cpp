// Parser and writer of the resource text format.
#include "resformat.h"

#include "picture.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "win/cquote.h"

namespace zres::fmt {
namespace {

// Window and control style names the sources may use (Win32 values).
const std::map<std::string, std::uint32_t>& StyleNames() {
  // Several names share one value, such as WS_GROUP and WS_MINIMIZEBOX, because the meaning
  // depends on the window. A number therefore cannot be turned back into a name, and Write puts
  // styles out in hex. Names worth 0 are listed so that sources may still use them.
  static const std::map<std::string, std::uint32_t> names = {
      {"WS_OVERLAPPED", 0x00000000u},
      {"WS_POPUP", 0x80000000u},
      {"WS_CHILD", 0x40000000u},
      {"WS_MINIMIZE", 0x20000000u},
      {"WS_VISIBLE", 0x10000000u},
      {"WS_DISABLED", 0x08000000u},
      {"WS_CLIPSIBLINGS", 0x04000000u},
      {"WS_CLIPCHILDREN", 0x02000000u},
      {"WS_MAXIMIZE", 0x01000000u},
      {"WS_CAPTION", 0x00C00000u},
      {"WS_BORDER", 0x00800000u},
      {"WS_DLGFRAME", 0x00400000u},
      {"WS_VSCROLL", 0x00200000u},
      {"WS_HSCROLL", 0x00100000u},
      {"WS_SYSMENU", 0x00080000u},
      {"WS_THICKFRAME", 0x00040000u},
      {"WS_GROUP", 0x00020000u},
      {"WS_TABSTOP", 0x00010000u},
      {"WS_MINIMIZEBOX", 0x00020000u},
      {"WS_MAXIMIZEBOX", 0x00010000u},
      {"WS_EX_DLGMODALFRAME", 0x00000001u},
      {"WS_EX_TOPMOST", 0x00000008u},
      {"WS_EX_ACCEPTFILES", 0x00000010u},
      {"WS_EX_TOOLWINDOW", 0x00000080u},
      {"WS_EX_CLIENTEDGE", 0x00000200u},
      {"WS_EX_STATICEDGE", 0x00020000u},
      {"DS_SETFONT", 0x40u},
      {"DS_MODALFRAME", 0x80u},
      {"DS_CENTER", 0x0800u},
      {"DS_CONTROL", 0x0400u},
      {"DS_3DLOOK", 0x0004u},
      {"DS_SETFOREGROUND", 0x0200u},
      {"ES_LEFT", 0x0000u},
      {"ES_CENTER", 0x0001u},
      {"ES_RIGHT", 0x0002u},
      {"ES_MULTILINE", 0x0004u},
      {"ES_UPPERCASE", 0x0008u},
      {"ES_LOWERCASE", 0x0010u},
      {"ES_PASSWORD", 0x0020u},
      {"ES_AUTOVSCROLL", 0x0040u},
      {"ES_AUTOHSCROLL", 0x0080u},
      {"ES_NOHIDESEL", 0x0100u},
      {"ES_READONLY", 0x0800u},
      {"ES_WANTRETURN", 0x1000u},
      {"ES_NUMBER", 0x2000u},
      {"BS_PUSHBUTTON", 0x0000u},
      {"BS_DEFPUSHBUTTON", 0x0001u},
      {"BS_CHECKBOX", 0x0002u},
      {"BS_AUTOCHECKBOX", 0x0003u},
      {"BS_RADIOBUTTON", 0x0004u},
      {"BS_3STATE", 0x0005u},
      {"BS_AUTO3STATE", 0x0006u},
      {"BS_GROUPBOX", 0x0007u},
      {"BS_AUTORADIOBUTTON", 0x0009u},
      {"BS_OWNERDRAW", 0x000Bu},
      {"BS_PUSHLIKE", 0x1000u},
      {"BS_LEFTTEXT", 0x0020u},
      {"SS_LEFT", 0x0000u},
      {"SS_CENTER", 0x0001u},
      {"SS_RIGHT", 0x0002u},
      {"SS_ICON", 0x0003u},
      {"SS_BLACKFRAME", 0x0007u},
      {"SS_ETCHEDHORZ", 0x0010u},
      {"SS_BITMAP", 0x000Eu},
      {"SS_NOPREFIX", 0x0080u},
      {"SS_NOTIFY", 0x0100u},
      {"SS_SUNKEN", 0x1000u},
      {"LBS_NOTIFY", 0x0001u},
      {"LBS_SORT", 0x0002u},
      {"LBS_MULTIPLESEL", 0x0008u},
      {"LBS_OWNERDRAWFIXED", 0x0010u},
      {"LBS_HASSTRINGS", 0x0040u},
      {"LBS_USETABSTOPS", 0x0080u},
      {"LBS_NOINTEGRALHEIGHT", 0x0100u},
      {"LBS_EXTENDEDSEL", 0x0800u},
      {"CBS_SIMPLE", 0x0001u},
      {"CBS_DROPDOWN", 0x0002u},
      {"CBS_DROPDOWNLIST", 0x0003u},
      {"CBS_OWNERDRAWFIXED", 0x0010u},
      {"CBS_AUTOHSCROLL", 0x0040u},
      {"CBS_SORT", 0x0100u},
      {"CBS_HASSTRINGS", 0x0200u},
  };
  return names;
}

const std::map<std::string, std::uint16_t>& KeyNames() {
  // Built once, on the first call. The function and numeric keypad keys have consecutive codes, so
  // loops add them to the literal entries.
  static const std::map<std::string, std::uint16_t> names = [] {
    std::map<std::string, std::uint16_t> m = {
        {"VK_BACK", 0x08},   {"VK_TAB", 0x09},      {"VK_RETURN", 0x0D}, {"VK_SHIFT", 0x10},    {"VK_CONTROL", 0x11},
        {"VK_MENU", 0x12},   {"VK_PAUSE", 0x13},    {"VK_CANCEL", 0x03}, {"VK_ESCAPE", 0x1B},   {"VK_SPACE", 0x20},
        {"VK_PRIOR", 0x21},  {"VK_NEXT", 0x22},     {"VK_END", 0x23},    {"VK_HOME", 0x24},     {"VK_LEFT", 0x25},
        {"VK_UP", 0x26},     {"VK_RIGHT", 0x27},    {"VK_DOWN", 0x28},   {"VK_INSERT", 0x2D},   {"VK_DELETE", 0x2E},
        {"VK_HELP", 0x2F},   {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},    {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E},
        {"VK_DIVIDE", 0x6F}, {"VK_APPS", 0x5D},
    };
    // VK_F1 is 0x6F + 1 = 0x70, and VK_F24 is 0x6F + 24 = 0x87.
    for (int i = 1; i <= 24; ++i) m["VK_F" + std::to_string(i)] = static_cast<std::uint16_t>(0x6F + i);
    for (int i = 0; i <= 9; ++i) m["VK_NUMPAD" + std::to_string(i)] = static_cast<std::uint16_t>(0x60 + i);
    return m;
  }();
  return names;
}

// Flag words of menu items and accelerators, as written; parsing also
// takes INACTIVE for DISABLED.
struct FlagName {
  std::uint32_t flag;
  const char* name;
};
// The order here is also the order in which FlagWords writes the words.
constexpr FlagName kMenuFlagNames[] = {{kGrayed, "GRAYED"},       {kDisabled, "DISABLED"},
                                       {kChecked, "CHECKED"},     {kMenuBarBreak, "MENUBARBREAK"},
                                       {kMenuBreak, "MENUBREAK"}, {kHelp, "HELP"}};
// Bit 0x01 is left out because it is written as a choice between VIRTKEY and ASCII, which both the
// parser and Write handle on their own.
constexpr FlagName kAccelFlagNames[] = {{0x02, "NOINVERT"}, {0x04, "SHIFT"}, {0x08, "CONTROL"}, {0x10, "ALT"}};

// The flag of an upper-case word; 0 if it names none.
template <size_t N>
std::uint32_t FlagOf(const FlagName (&names)[N], const std::string& word) {
  for (const FlagName& f : names)
    if (word == f.name) return f.flag;
  // Zero can serve as "not found" because no table entry has a zero flag.
  return 0;
}
// " NAME" for each flag set, in table order.
template <size_t N>
std::string FlagWords(const FlagName (&names)[N], std::uint32_t flags) {
  // Each word brings its own leading space, so the result can be appended directly to a line, and
  // no flags give an empty string.
  std::string o;
  for (const FlagName& f : names)
    if (flags & f.flag) o += std::string(" ") + f.name;
  return o;
}

// The type keeps quoted text apart from keywords and numbers: a quoted "END" does not close a
// block, and a quoted "101" is a name, not an id.
struct Token {
  enum Type { Word, Quoted, End } type = End;
  // For quoted tokens this is the text without its quotes and with the escapes resolved.
  std::string text;
};

// Cuts the source into lines and lines into tokens. It keeps only a view of the text, so the text
// must outlive it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // The tokens of the next non-empty line; false at the end of the text.
  bool NextLine(std::vector<Token>& tokens, std::string& error) {
    tokens.clear();
    // Lines that hold only blanks or a comment give no tokens and are skipped, so after a true
    // result tokens[0] exists. Callers index it without checking.
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(pos_, end - pos_);
      // After a last line without a newline this lands one past the end of the text, which is why
      // rest() compares before it cuts.
      pos_ = end + 1;
      ++line_;
      if (!Split(line, tokens, error)) return false;
      if (!tokens.empty()) return true;
    }
    return false;
  }
  int line() const { return line_; }
  // The raw text after the current line, comments and all. The parser takes the version block from
  // here without splitting it into tokens.
  std::string_view rest() const { return pos_ < text_.size() ? text_.substr(pos_) : std::string_view(); }
  // NextLine returns false both at the end of the text and on an error, and this flag tells them
  // apart. Parser::Fail sets it too.
  bool failed = false;

 private:
  bool Split(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      // A comma counts as a blank, so "1, 2" and "1 2" give the same tokens.
      if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
        ++i;
      } else if (c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
        // A comment can begin only where a token could. Inside a word or a quoted string these
        // characters are ordinary text.
        break;
      } else if (c == '"') {
        std::string s;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          char d = line[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          // A backslash as the last character of the line has nothing to escape. It is taken
          // literally, and the string then fails as unterminated.
          if (d != '\\' || i >= line.size()) {
            s += d;
            continue;
          }
          char e = line[i++];
          switch (e) {
            case 'n':
              s += '\n';
              break;
            case 't':
              s += '\t';
              break;
            case 'r':
              s += '\r';
              break;
            case 'a':
              s += '\a';
              break;
            case '0':
              // A zero byte is kept within the text, since std::string carries its own length.
              s += '\0';
              break;
            case '\\':
              s += '\\';
              break;
            case '"':
              s += '"';
              break;
            case 'x': {
              // Takes at most two hex digits, so \x41BC gives 'A' followed by the letters BC.
              int v = 0, n = 0;
              while (n < 2 && i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
                char h = line[i++];
                // For \x4a this computes 4 * 16 + 10 = 74.
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
                ++n;
              }
              if (n == 0) return Error(error, "bad \\x escape");
              s += static_cast<char>(v);
              break;
            }
            default:
              return Error(error, std::string("unknown escape \\") + e);
          }
        }
        // A string has to close on the line where it opened.
        if (!closed) return Error(error, "unterminated string");
        tokens.push_back({Token::Quoted, std::move(s)});
      } else {
        // A quote ends a word as well, so 12"abc" gives the word 12 and the quoted text abc. A
        // word is not empty, because its first character was neither a blank nor a quote.
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != ',' &&
               line[i] != '"')
          ++i;
        tokens.push_back({Token::Word, std::string(line.substr(start, i - start))});
      }
    }
    return true;
  }

  // Records the message and returns false, so that Split can return its result directly. The line
  // number is added later by Parser::Next.
  bool Error(std::string& error, std::string what) {
    error = std::move(what);
    failed = true;
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  // The number of the line read last, counted from 1 and including blank lines. Error messages use
  // it.
  int line_ = 0;
};

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for the negative values that
  // bytes above 0x7F can have as char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads decimal or 0x numbers with an optional minus sign. The whole string must be a number, and
// v is set only on success.
bool ParseNumber(const std::string& s, std::int64_t& v) {
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') {
    neg = true;
    i = 1;
  }
  if (i >= s.size()) return false;
  int base = 10;
  // At least one character must follow the prefix. A bare "0x" stays decimal and fails at the 'x'.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  std::int64_t r = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      d = std::tolower(c) - 'a' + 10;
    else
      return false;
    r = r * base + d;
    // Checked after each digit, so r stays far below the limit of 64 bits however long the input
    // is.
    if (r > 0xFFFFFFFFLL) return false;
  }
  v = neg ? -r : r;
  return true;
}

// A style: numbers and style names joined by '|' (also "NOT name").
bool ParseStyle(const std::string& s, std::uint32_t& v) {
  v = 0;
  size_t i = 0;
  // The test uses <= so that a trailing '|' leads to one more, empty part, which is refused like
  // an empty style. Blanks around the '|' are not stripped, so "WS_CHILD | WS_VISIBLE" in quotes
  // fails.
  while (i <= s.size()) {
    size_t bar = s.find('|', i);
    if (bar == std::string::npos) bar = s.size();
    std::string part = s.substr(i, bar - i);
    if (part.empty()) return false;
    std::int64_t n;
    if (ParseNumber(part, n)) {
      // Parts are combined with OR: WS_CHILD|WS_VISIBLE|4 gives 0x50000004. A negative number
      // wraps to 32 bits, so -1 sets every bit.
      v |= static_cast<std::uint32_t>(n);
    } else {
      auto it = StyleNames().find(Upper(part));
      if (it == StyleNames().end()) return false;
      v |= it->second;
    }
    i = bar + 1;
  }
  return true;
}

// A source without its UTF-8 byte order mark.
std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF)
    text.remove_prefix(3);
  return text;
}

int HexDigit(char c) {
  // Gives 0 to 15, or -1 for any other character, which callers must test before using the value.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Reads a source statement by statement and adds the finished resources to the module. An error
// stops it at once but does not remove what was added before, so after a failure the module may be
// partly filled. The module, the error string and the reader are held by reference or pointer and
// must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, Module& out, std::string& error, const IncludeReader* include = nullptr, int depth = 0,
         std::uint16_t language = 0)
      : lex_(text), out_(out), error_(error), include_(include), depth_(depth), language_(language) {}

  bool Run() {
    std::vector<Token> t;
    while (Next(t)) {
      std::string kw = Upper(t[0].text);
      if (t[0].type != Token::Word) return Fail("a statement must start with a keyword");
      // The header line is skipped wherever it stands. It is not required, and its number is not
      // looked at.
      if (kw == "ZELT-RES") continue;
      if (kw == "ZELT-VERSION") {
        // The number is written back bare: a quoted one would not read again.
        if (t.size() > 1 && t[1].type != Token::Word) return Fail("bad version number");
        // A version line without a number is stored as version 1.
        out_.version = "ZELT-VERSION " + (t.size() > 1 && !t[1].text.empty() ? t[1].text : std::string("1")) + "\n";
        // The rest of the source belongs to the version block and is kept word for word, so no
        // resource statement can follow it. In an included source this ends only that source.
        out_.version += std::string(lex_.rest());
        return true;
      }
      bool ok;
      if (kw == "LANGUAGE")
        ok = Language(t);
      else if (kw == "STRINGTABLE")
        ok = StringTable(t);
      else if (kw == "MENU")
        ok = Menu(t);
      else if (kw == "ACCELERATORS")
        ok = Accelerators(t);
      else if (kw == "DIALOG")
        ok = DialogRes(t);
      else if (kw == "BITMAP" || kw == "ICON")
        ok = Picture(t, kw == "BITMAP" ? Kind::Bitmap : Kind::Icon);
      else if (kw == "CURSOR")
        ok = Picture(t, Kind::Cursor);
      else if (kw == "TOOLBAR")
        ok = ToolBar(t);
      else if (kw == "VERSIONINFO")
        ok = Version(t);
      else if (kw == "INCLUDE")
        ok = Include(t);
      else
        ok = Fail("unknown statement '" + t[0].text + "'");
      if (!ok) return false;
    }
    // The loop also ends on a lexer error, which must not pass for the end of the text.
    return !lex_.failed;
  }

 private:
  bool Next(std::vector<Token>& t) {
    if (!lex_.NextLine(t, error_)) {
      // Messages from the lexer have no line number yet, whereas those from Fail already carry
      // one.
      if (lex_.failed) error_ = "line " + std::to_string(lex_.line()) + ": " + error_;
      return false;
    }
    return true;
  }
  bool Fail(const std::string& what) {
    error_ = "line " + std::to_string(lex_.line()) + ": " + what;
    // Marks that a message is in place. Statements test this flag before they report their usage
    // text, so a precise message such as an id out of range is not replaced by a general one. The
    // same test at the end of a block tells a bad line from a missing END.
    lex_.failed = true;
    return false;
  }
  bool IsEnd(const std::vector<Token>& t) {
    // END must stand alone and unquoted. With further words on the line it is not taken as the
    // end.
    return t.size() == 1 && t[0].type == Token::Word && Upper(t[0].text) == "END";
  }
  bool Number(const Token& tok, std::int64_t lo, std::int64_t hi, std::int64_t& v, const char* what) {
    // Both limits are inclusive and quoted numbers are refused. After a failure v may already hold
    // the value that was out of range.
    if (tok.type != Token::Word || !ParseNumber(tok.text, v) || v < lo || v > hi)
      return Fail(std::string("bad ") + what + " '" + tok.text + "'");
    return true;
  }
  bool NameOf(const Token& tok, Name& n) {
    std::int64_t v;
    // An unquoted number, decimal or hex, is an id from 1 to 0xFFFF. Anything else is a text name,
    // including digits in quotes.
    if (tok.type == Token::Word && ParseNumber(tok.text, v)) {
      if (v < 1 || v > 0xFFFF) return Fail("resource id out of range: " + tok.text);
      n.isId = true;
      n.id = static_cast<std::uint32_t>(v);
      return true;
    }
    if (tok.text.empty()) return Fail("empty resource name");
    n.isId = false;
    n.text = tok.text;
    return true;
  }
  bool Unique(const Resource& r) {
    // Looks through everything read so far. Included sources add to the same module, so a clash
    // between two sources is found too.
    for (const Resource& x : out_.resources)
      if (x.kind == r.kind && x.language == r.language && SameName(x.name, r.name))
        return Fail("resource defined twice in one language");
    return true;
  }

  // Nested sources end somewhere: a cycle stops at this depth.
  static constexpr int kMaxIncludeDepth = 8;

  bool Include(const std::vector<Token>& t) {
    if (t.size() != 2 || t[1].type != Token::Quoted || t[1].text.empty()) return Fail("INCLUDE \"<source>\"");
    if (include_ == nullptr || !*include_) return Fail("INCLUDE is not available here");
    // The outermost source has depth 0, so sources at depths 0 to 7 may include another, and one
    // at depth 8 may not.
    if (depth_ >= kMaxIncludeDepth) return Fail("INCLUDE nested too deeply");
    // The nested parser only views this text, so it must be declared here and live until Run
    // returns.
    std::string text;
    std::string why;
    if (!(*include_)(t[1].text, text, why)) return Fail("cannot include '" + t[1].text + "': " + why);
    std::string inner;
    // The included source starts in the current language, but a LANGUAGE line inside it has no
    // effect on this one once it ends.
    Parser nested(WithoutByteOrderMark(text), out_, inner, include_, depth_ + 1, language_);
    if (!nested.Run()) return Fail("in '" + t[1].text + "': " + inner);
    return true;
  }

  bool Language(const std::vector<Token>& t) {
    std::int64_t v;
    if (t.size() != 2 || !Number(t[1], 0, 0xFFFF, v, "language")) return lex_.failed ? false : Fail("LANGUAGE <id>");
    // Applies to the resources that follow, up to the next LANGUAGE line. Those already read keep
    // theirs.
    language_ = static_cast<std::uint16_t>(v);
    return true;
  }

  bool StringTable(const std::vector<Token>& head) {
    if (head.size() != 1) return Fail("STRINGTABLE takes no arguments");
    std::vector<Token> t;
    while (Next(t)) {
      if (IsEnd(t)) return true;
      std::int64_t id;
      if (t.size() != 2 || t[1].type != Token::Quoted) return Fail("expected <id> \"text\"");
      if (!Number(t[0], 0, 0xFFFF, id, "string id")) return false;
      // Each line becomes a resource of its own, so strings are looked up and checked for
      // duplicates one by one. Only the id of the name is set, as in LoadText.
      Resource r;
      r.kind = Kind::String;
      r.name.id = static_cast<std::uint32_t>(id);
      r.language = language_;
      r.text = t[1].text;
      if (!Unique(r)) return false;
      out_.resources.push_back(std::move(r));
    }
    return lex_.failed ? false : Fail("STRINGTABLE without END");
  }

  // Reads entries up to the END of this level. A popup calls it again for its children, and that
  // call uses up the popup's own END.
  bool MenuItems(std::vector<MenuItem>& items) {
    std::vector<Token> t;
    while (Next(t)) {
      if (IsEnd(t)) return true;
      std::string kw = Upper(t[0].text);
      MenuItem m;
      size_t flagsFrom = 0;
      // A separator can be written in two ways, SEPARATOR or MENUITEM SEPARATOR. The second must
      // be tested before the general MENUITEM branch, which wants an id and a text.
      if (kw == "SEPARATOR" || (kw == "MENUITEM" && t.size() == 2 && Upper(t[1].text) == "SEPARATOR")) {
        m.kind = MenuItem::Separator;
        items.push_back(std::move(m));
        continue;
      } else if (kw == "POPUP") {
        if (t.size() < 2 || t[1].type != Token::Quoted) return Fail("POPUP \"text\"");
        m.kind = MenuItem::Popup;
        m.text = t[1].text;
        flagsFrom = 2;
      } else if (kw == "MENUITEM") {
        std::int64_t id;
        if (t.size() < 3 || t[2].type != Token::Quoted) return Fail("MENUITEM <id> \"text\"");
        if (!Number(t[1], 0, 0xFFFF, id, "command id")) return false;
        m.id = static_cast<std::uint32_t>(id);
        m.text = t[2].text;
        flagsFrom = 3;
      } else {
        return Fail("expected MENUITEM, SEPARATOR, POPUP or END");
      }
      for (size_t i = flagsFrom; i < t.size(); ++i) {
        std::string f = Upper(t[i].text);
        std::uint32_t flag = FlagOf(kMenuFlagNames, f == "INACTIVE" ? std::string("DISABLED") : f);
        if (!flag) return Fail("unknown menu flag '" + t[i].text + "'");
        m.flags |= flag;
      }
      // The flags stand on the POPUP line and the children on the lines after it, so the flags are
      // handled first. The item is moved into the list once it is complete.
      if (m.kind == MenuItem::Popup && !MenuItems(m.children)) return false;
      items.push_back(std::move(m));
    }
    return lex_.failed ? false : Fail("menu without END");
  }

  bool Menu(const std::vector<Token>& t) {
    Resource r;
    r.kind = Kind::Menu;
    r.language = language_;
    if (t.size() != 2 || !NameOf(t[1], r.name)) return lex_.failed ? false : Fail("MENU <name>");
    // Checked before the entries are read, so that a duplicate is reported at the line of its MENU
    // statement.
    if (!Unique(r)) return false;
    if (!MenuItems(r.menu)) return false;
    out_.resources.push_back(std::move(r));
    return true;
  }

  // TOOLBAR <name> <image width> <image height>, then BUTTON <command> or
  // SEPARATOR lines, END.
  bool ToolBar(const std::vector<Token>& head) {
    Resource r;
    r.kind = Kind::ToolBar;
    r.language = language_;
    std::int64_t w, h;
    if (head.size() != 4 || !NameOf(head[1], r.name))
      return lex_.failed ? false : Fail("TOOLBAR <name> <width> <height>");
    if (!Number(head[2], 1, 0x7FFF, w, "width") || !Number(head[3], 1, 0x7FFF, h, "height")) return false;
    r.width = static_cast<std::int32_t>(w);
    r.height = static_cast<std::int32_t>(h);
    if (!Unique(r)) return false;
    return Lines(r, "TOOLBAR", [&](const std::vector<Token>& t) {
      // A separator is stored as command 0, which cannot clash with a button because BUTTON
      // accepts commands from 1.
      const std::string kw = Upper(t[0].text);
      std::int64_t id;
      if (kw == "SEPARATOR" && t.size() == 1)
        r.buttons.push_back(0);
      else if (kw == "BUTTON" && t.size() == 2 && Number(t[1], 1, 0xFFFF, id, "command"))
        r.buttons.push_back(static_cast<std::uint32_t>(id));
      else
        return lex_.failed ? false : Fail("expected BUTTON <command> or SEPARATOR");
      return true;
    });
  }

  // The lines of a resource up to its END, each handed to line; at END the
  // resource is kept.
  template <class Line>
  bool Lines(Resource& r, const char* statement, Line line) {
    // The callback handles one line and must have called Fail or Number when it returns false.
    // After success the resource has been moved into the module and the caller must not use it
    // again.
    std::vector<Token> t;
    while (Next(t)) {
      if (IsEnd(t)) {
        out_.resources.push_back(std::move(r));
        return true;
      }
      if (!line(t)) return false;
    }
    return lex_.failed ? false : Fail(std::string(statement) + " without END");
  }

  bool Accelerators(const std::vector<Token>& head) {
    Resource r;
    r.kind = Kind::Accelerators;
    r.language = language_;
    if (head.size() != 2 || !NameOf(head[1], r.name)) return lex_.failed ? false : Fail("ACCELERATORS <name>");
    if (!Unique(r)) return false;
    return Lines(r, "ACCELERATORS", [&](const std::vector<Token>& t) {
      if (t.size() < 2) return Fail("expected <key> <command> [flags]");
      Accel a;
      bool virtKey = false;
      // The flags are read before the key, although they stand after it, because the key's meaning
      // depends on VIRTKEY. If both VIRTKEY and ASCII occur, the last one counts.
      for (size_t i = 2; i < t.size(); ++i) {
        std::string f = Upper(t[i].text);
        if (f == "VIRTKEY")
          virtKey = true;
        else if (f == "ASCII")
          virtKey = false;
        else if (std::uint32_t flag = FlagOf(kAccelFlagNames, f))
          a.fVirt |= static_cast<decltype(a.fVirt)>(flag);
        else
          return Fail("unknown accelerator flag '" + t[i].text + "'");
      }
      if (virtKey) a.fVirt |= 0x01;
      std::int64_t v;
      if (t[0].type == Token::Quoted) {
        const std::string& k = t[0].text;
        if (k.size() == 2 && k[0] == '^' && std::isalpha(static_cast<unsigned char>(k[1])) && !virtKey) {
          // Control characters count from 'A' as 1, so "^C" gives 3.
          a.key = static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(k[1])) - 'A' + 1);
        } else if (k.size() == 1) {
          unsigned char c = static_cast<unsigned char>(k[0]);
          // Virtual key codes of letters equal their capitals: "s" gives 0x53 with VIRTKEY and
          // 0x73 without.
          a.key = virtKey ? static_cast<std::uint16_t>(std::toupper(c)) : c;
        } else {
          return Fail("bad key \"" + k + "\"");
        }
      } else if (KeyNames().count(Upper(t[0].text))) {
        // These names stand for virtual key codes, which would be mistaken for characters without
        // the flag.
        if (!virtKey) return Fail(t[0].text + " needs VIRTKEY");
        a.key = KeyNames().at(Upper(t[0].text));
      } else if (ParseNumber(t[0].text, v) && v >= 0 && v <= 0xFFFF) {
        // An unquoted number is the key code itself, so 5 means code 5 while "5" means the
        // character 0x35. Write uses this form for all keys.
        a.key = static_cast<std::uint16_t>(v);
      } else {
        return Fail("bad key '" + t[0].text + "'");
      }
      if (!Number(t[1], 0, 0xFFFF, v, "command id")) return false;
      a.cmd = static_cast<std::uint16_t>(v);
      r.accels.push_back(a);
      return true;
    });
  }

  // x, y, cx and cy of a dialog or a control from four tokens at from.
  template <class Box>
  bool Coords(const std::vector<Token>& t, size_t from, Box& box) {
    // Works for both dialogs and controls, as long as the four members are std::int16_t. The
    // caller must have checked that four tokens exist from the given position.
    std::int16_t* v[4] = {&box.x, &box.y, &box.cx, &box.cy};
    for (size_t i = 0; i < 4; ++i) {
      std::int64_t n;
      if (!Number(t[from + i], -32768, 32767, n, "coordinate")) return false;
      *v[i] = static_cast<std::int16_t>(n);
    }
    return true;
  }

  bool DialogRes(const std::vector<Token>& head) {
    Resource r;
    r.kind = Kind::Dialog;
    r.language = language_;
    if (head.size() != 6 || !NameOf(head[1], r.name))
      return lex_.failed ? false : Fail("DIALOG <name> <x> <y> <cx> <cy>");
    Dialog& d = r.dialog;
    if (!Coords(head, 2, d)) return false;
    // The style of a dialog without a STYLE line. A STYLE line replaces all of it except the font
    // bit.
    d.style = 0x80000000u | 0x00C00000u | 0x00080000u | 0x80u;  // WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME
    if (!Unique(r)) return false;
    std::vector<Token> t;
    while (Next(t)) {
      if (IsEnd(t)) {
        out_.resources.push_back(std::move(r));
        return true;
      }
      std::string kw = Upper(t[0].text);
      if (kw == "CAPTION") {
        if (t.size() != 2 || t[1].type != Token::Quoted) return Fail("CAPTION \"text\"");
        d.caption = t[1].text;
      } else if (kw == "STYLE" || kw == "EXSTYLE") {
        std::uint32_t s;
        if (t.size() != 2 || !ParseStyle(t[1].text, s)) return Fail("bad " + kw);
        // DS_SETFONT follows the FONT line alone, wherever STYLE stands.
        if (kw == "STYLE")
          d.style = (s & ~0x40u) | (d.style & 0x40u);
        else
          d.exStyle = s;
      } else if (kw == "FONT") {
        std::int64_t size;
        if (t.size() != 3 || t[2].type != Token::Quoted) return Fail("FONT <size> \"face\"");
        if (!Number(t[1], 1, 0xFFFF, size, "font size")) return false;
        d.fontSize = static_cast<std::uint16_t>(size);
        d.fontFace = t[2].text;
        d.style |= 0x40u;  // DS_SETFONT
      } else if (kw == "MENU") {
        if (t.size() != 2) return Fail("MENU <name>");
        // Kept as text even when it is a number. MakeDialog decides later whether it means an id.
        d.menu = t[1].text;
      } else if (kw == "CONTROL") {
        // CONTROL <id> "class" <style> <x> <y> <cx> <cy> ["text"] [EXSTYLE <style>] [HELPID <id>]
        if (t.size() < 8 || t[2].type != Token::Quoted)
          return Fail("CONTROL <id> \"class\" <style> <x> <y> <cx> <cy> [\"text\"] [EXSTYLE <style>] [HELPID <id>]");
        DialogItem it;
        std::int64_t id;
        if (!Number(t[1], -1, 0xFFFF, id, "control id")) return false;
        // An id of -1 is stored as 0xFFFF, and Write turns it back into -1.
        it.id = static_cast<std::uint16_t>(id);
        it.className = t[2].text;
        if (!ParseStyle(t[3].text, it.style)) return Fail("bad control style '" + t[3].text + "'");
        if (!Coords(t, 4, it)) return false;
        // The optional parts are accepted in one order only: text, EXSTYLE, HELPID. Each step
        // moves i past what it has used, so a part out of order is left over and refused below.
        size_t i = 8;
        if (i < t.size() && t[i].type == Token::Quoted) it.text = t[i++].text;
        if (i + 1 < t.size() && Upper(t[i].text) == "EXSTYLE") {
          if (!ParseStyle(t[i + 1].text, it.exStyle)) return Fail("bad EXSTYLE");
          i += 2;
        }
        if (i + 1 < t.size() && Upper(t[i].text) == "HELPID") {
          std::int64_t help;
          if (!Number(t[i + 1], 0, 0xFFFFFFFF, help, "help id")) return false;
          it.helpId = static_cast<std::uint32_t>(help);
          i += 2;
        }
        if (i != t.size()) return Fail("unexpected '" + t[i].text + "' after the control");
        d.items.push_back(std::move(it));
      } else {
        return Fail("expected CAPTION, STYLE, EXSTYLE, FONT, MENU, CONTROL or END");
      }
    }
    return lex_.failed ? false : Fail("DIALOG without END");
  }

  bool Picture(const std::vector<Token>& t, Kind kind) {
    Resource r;
    r.kind = kind;
    r.language = language_;
    std::int64_t w, h;
    // Stays empty unless there are exactly six tokens, so the form tests below can rely on t[4]
    // and t[5] being there.
    const std::string extra = t.size() == 6 && t[4].type == Token::Word ? Upper(t[4].text) : std::string();
    const bool mono = kind == Kind::Bitmap && extra == "MONO";
    const bool colour = kind != Kind::Cursor && (extra == "PIXELS" || (extra == "FILE" && t[5].type == Token::Quoted));
    // MONO is for bitmaps only, PIXELS and FILE are for bitmaps and icons, and a cursor can have
    // only the form with name and size.
    if ((t.size() != 4 && !mono && !colour) || !NameOf(t[1], r.name))
      return lex_.failed ? false : Fail("BITMAP|ICON <name> <width> <height>");
    if (!Number(t[2], 0, 0x7FFF, w, "width") || !Number(t[3], 0, 0x7FFF, h, "height")) return false;
    r.width = static_cast<std::int32_t>(w);
    r.height = static_cast<std::int32_t>(h);
    // The readers compute the expected amount of data from the width and height, so both must be
    // set by now.
    if (mono && !MonoRows(t[5], r)) return false;
    if (extra == "PIXELS" && !PixelRows(t[5], r)) return false;
    if (extra == "FILE" && !PictureFile(t[5].text, r)) return false;
    if (!Unique(r)) return false;
    out_.resources.push_back(std::move(r));
    return true;
  }

  // A .bmp or .ico file of the resource's size, read through the include
  // reader.
  bool PictureFile(const std::string& name, Resource& r) {
    if (!include_ || !*include_) return Fail("FILE \"" + name + "\" needs a source folder");
    std::string bytes, why;
    if (!(*include_)(name, bytes, why)) return Fail("cannot read '" + name + "': " + why);
    fmt::Picture p;
    // The wanted size is passed on for icons. Whatever the decoder returns is still compared with
    // the declared size below.
    const bool ok = r.kind == Kind::Icon ? DecodeIco(bytes, r.width, r.height, p, why) : DecodeBmp(bytes, p, why);
    if (!ok) return Fail("'" + name + "': " + why);
    if (p.width != r.width || p.height != r.height)
      return Fail("'" + name + "' is " + std::to_string(p.width) + " x " + std::to_string(p.height) + ", not " +
                  std::to_string(r.width) + " x " + std::to_string(r.height));
    r.pixels = std::move(p.argb);
    return true;
  }

  // Eight hex digits (AARRGGBB) per pixel, every row whole.
  bool PixelRows(const Token& tok, Resource& r) {
    const std::string& hex = tok.text;
    // A picture of 16 x 16 needs 16 * 16 * 8 = 2048 digits.
    const size_t expected = static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 8;
    if (hex.size() != expected)
      return Fail("PIXELS needs " + std::to_string(expected) + " hex digits for " + std::to_string(r.width) + " x " +
                  std::to_string(r.height) + ", not " + std::to_string(hex.size()));
    r.pixels.assign(expected / 8, 0);
    for (size_t i = 0; i < hex.size(); ++i) {
      const int d = HexDigit(hex[i]);
      if (d < 0) return Fail("bad hex digits in PIXELS");
      // Digits are shifted in from the right, eight to a pixel, so FF336699 becomes 0xFF336699.
      r.pixels[i / 8] = r.pixels[i / 8] << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
  }

  // The hex digits of a monochrome bitmap: every row whole.
  bool MonoRows(const Token& tok, Resource& r) {
    // Rows are padded to whole bytes: 9 x 2 pixels take 2 bytes per row, 4 bytes in all and so 8
    // digits. The count is even, which lets the loop below read digits in pairs.
    const size_t expected = static_cast<size_t>((r.width + 7) / 8) * static_cast<size_t>(r.height) * 2;
    const std::string& hex = tok.text;
    if (hex.size() != expected)
      return Fail("MONO needs " + std::to_string(expected) + " hex digits for " + std::to_string(r.width) + " x " +
                  std::to_string(r.height) + ", not " + std::to_string(hex.size()));
    r.monoBits.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return Fail("bad hex digits in MONO '" + hex + "'");
      r.monoBits.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return true;
  }

  // VERSIONINFO <a.b.c.d> <language> <code page>: a version record whose
  // file and product versions are a.b.c.d, with one translation.
  bool Version(const std::vector<Token>& t) {
    std::int64_t lang, cp;
    if (t.size() != 4) return Fail("VERSIONINFO <a.b.c.d> <language> <code page>");
    const std::string& v = t[1].text;
    int parts = 1;
    for (char c : v) {
      if (c == '.')
        ++parts;
      else if (!std::isdigit(static_cast<unsigned char>(c)))
        return Fail("bad version '" + v + "'");
    }
    // One to four numbers are accepted, so 1.2 is valid and 1.2.3.4.5 is not.
    if (parts > 4 || v.empty() || v.front() == '.' || v.back() == '.') return Fail("bad version '" + v + "'");
    if (!Number(t[2], 0, 0xFFFF, lang, "language") || !Number(t[3], 0, 0xFFFF, cp, "code page")) return false;
    char tr[32];
    // Both values fit in four hex digits, so the text needs 10 bytes with its zero. Language
    // 0x0409 with code page 1200 gives "0409 04B0".
    std::snprintf(tr, sizeof tr, "%04X %04X", static_cast<unsigned>(lang), static_cast<unsigned>(cp));
    // Builds the same text form that a ZELT-VERSION block has, so Write can put it out and Run can
    // read it back. It replaces any version record read earlier.
    out_.version = "ZELT-VERSION 1\nFILEVERSION " + v + "\nPRODUCTVERSION " + v +
                   "\nFILEFLAGSMASK 0x3F\nFILEFLAGS 0\nFILEOS 0x40004\nFILETYPE 2\nFILESUBTYPE 0\nTRANSLATION " + tr +
                   "\nEND\n";
    return true;
  }

  Lexer lex_;
  Module& out_;
  std::string& error_;
  // A null pointer and an empty function both mean that no reader is available, and INCLUDE and
  // FILE are then refused.
  const IncludeReader* include_;
  int depth_;
  std::uint16_t language_;
};

std::string Quote(const std::string& s) {
  std::string o;
  zw::AppendCQuoted(o, s);
  return o;
}

// Text names are always quoted, so a name made of digits does not come back as an id.
std::string NameText(const Name& n) { return n.isId ? std::to_string(n.id) : Quote(n.text); }

std::string Hex(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

void WriteMenu(std::string& o, const std::vector<MenuItem>& items, int depth) {
  // The depth affects only the indentation, which the lexer ignores when the text is read again.
  std::string ind(static_cast<size_t>(depth) * 2, ' ');
  for (const MenuItem& m : items) {
    std::string flags = FlagWords(kMenuFlagNames, m.flags);
    if (m.kind == MenuItem::Separator) {
      o += ind + "SEPARATOR\n";
    } else if (m.kind == MenuItem::Popup) {
      o += ind + "POPUP " + Quote(m.text) + flags + "\n";
      WriteMenu(o, m.children, depth + 1);
      o += ind + "END\n";
    } else {
      o += ind + "MENUITEM " + std::to_string(m.id) + " " + Quote(m.text) + flags + "\n";
    }
  }
}

}  // namespace

bool SameName(const Name& a, const Name& b) {
  // An id and a text name never match, not even 101 and "101". Text names are compared without
  // regard to case.
  if (a.isId != b.isId) return false;
  if (a.isId) return a.id == b.id;
  return Upper(a.text) == Upper(b.text);
}

bool Parse(std::string_view text, Module& out, std::string& error, const IncludeReader& include) {
  // The module is emptied first, so nothing from an earlier parse remains. When the result is
  // false, it may hold the resources read before the error.
  out = Module{};
  error.clear();
  Parser p(WithoutByteOrderMark(text), out, error, &include);
  return p.Run();
}

// Writes a module as one source. Included sources are not separate any more, and pictures read
// from files come out as PIXELS digits.
std::string Write(const Module& module) {
  std::string o = "ZELT-RES 1\n";
  // No 16-bit language equals -1, so the first resource always gets a LANGUAGE line. Later ones
  // get it only when the language changes.
  int language = -1;
  for (const Resource& r : module.resources) {
    if (r.language != language) {
      language = r.language;
      char b[32];
      std::snprintf(b, sizeof b, "LANGUAGE 0x%04X\n", static_cast<unsigned>(language));
      o += b;
    }
    switch (r.kind) {
      case Kind::String:
        // Each string gets its own STRINGTABLE block, since each is a separate resource.
        o += "STRINGTABLE\n  " + std::to_string(r.name.id) + " " + Quote(r.text) + "\nEND\n";
        break;
      case Kind::Menu:
        o += "MENU " + NameText(r.name) + "\n";
        WriteMenu(o, r.menu, 1);
        o += "END\n";
        break;
      case Kind::Accelerators:
        o += "ACCELERATORS " + NameText(r.name) + "\n";
        for (const Accel& a : r.accels) {
          // Keys are written as plain codes, which the parser accepts with and without VIRTKEY.
          o += "  " + std::to_string(a.key) + " " + std::to_string(a.cmd);
          o += (a.fVirt & 0x01) ? " VIRTKEY" : " ASCII";
          o += FlagWords(kAccelFlagNames, a.fVirt);
          o += "\n";
        }
        o += "END\n";
        break;
      case Kind::ToolBar:
        o += "TOOLBAR " + NameText(r.name) + " " + std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
        for (std::uint32_t id : r.buttons) o += id ? "  BUTTON " + std::to_string(id) + "\n" : "  SEPARATOR\n";
        o += "END\n";
        break;
      case Kind::Dialog: {
        const Dialog& d = r.dialog;
        o += "DIALOG " + NameText(r.name) + " " + std::to_string(d.x) + " " + std::to_string(d.y) + " " +
             std::to_string(d.cx) + " " + std::to_string(d.cy) + "\n";
        // The font bit is left out of STYLE, because the FONT line below sets it again on reading.
        o += "  STYLE " + Hex(d.style & ~0x40u) + "\n";
        if (d.exStyle) o += "  EXSTYLE " + Hex(d.exStyle) + "\n";
        if (!d.caption.empty()) o += "  CAPTION " + Quote(d.caption) + "\n";
        if (d.style & 0x40u) o += "  FONT " + std::to_string(d.fontSize) + " " + Quote(d.fontFace) + "\n";
        if (!d.menu.empty()) o += "  MENU " + d.menu + "\n";
        for (const DialogItem& it : d.items) {
          // The stored 0xFFFF is written as -1, the form in which sources give it.
          o += "  CONTROL " + std::to_string(it.id == 0xFFFF ? -1 : static_cast<int>(it.id)) + " " +
               Quote(it.className) + " " + Hex(it.style) + " " + std::to_string(it.x) + " " + std::to_string(it.y) +
               " " + std::to_string(it.cx) + " " + std::to_string(it.cy) + " " + Quote(it.text);
          if (it.exStyle) o += " EXSTYLE " + Hex(it.exStyle);
          if (it.helpId) o += " HELPID " + Hex(it.helpId);
          o += "\n";
        }
        o += "END\n";
        break;
      }
      case Kind::Bitmap:
      case Kind::Icon:
      case Kind::Cursor:
        o += std::string(r.kind == Kind::Bitmap ? "BITMAP "
                         : r.kind == Kind::Icon ? "ICON "
                                                : "CURSOR ") +
             NameText(r.name) + " " + std::to_string(r.width) + " " + std::to_string(r.height);
        if (!r.monoBits.empty()) {
          o += " MONO ";
          for (std::uint8_t b : r.monoBits) {
            // The high half of the byte comes first, so 0xA5 is written as A5, matching MonoRows.
            o += kHexDigits[b >> 4];
            o += kHexDigits[b & 15];
          }
        } else if (!r.pixels.empty()) {
          o += " PIXELS ";
          o.reserve(o.size() + r.pixels.size() * 8 + 1);
          // Starts at the top four bits, so the digits come out as AARRGGBB, in the order
          // PixelRows expects.
          for (std::uint32_t p : r.pixels)
            for (int shift = 28; shift >= 0; shift -= 4) o += kHexDigits[(p >> shift) & 15];
        }
        o += "\n";
        break;
    }
  }
  // Must come last, because reading a ZELT-VERSION line takes in everything after it.
  o += module.version;
  return o;
}

}  // namespace zres::fmt
