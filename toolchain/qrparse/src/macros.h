// The macro table: -D, -U and -u, #define and #undef, the predefined
// macros, and the expansion of macros in place in a text buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrparse {

struct Front;

// Macro kinds (function-like macros: 0-31, the parameter count).
enum MacroKind : int {
  kMacroDefined = -8,
  kMacroDate = -6,
  kMacroTime = -5,
  kMacroFile = -4,
  kMacroLine = -3,
  kMacroFixed = -2,
  kMacroObject = -1,
};

// Bytes of a function-like body besides the characters themselves.
enum BodyCode : unsigned char {
  kParam0 = 0x80,     // 0x80 + i: parameter i
  kStringize = 0xA0,  // #
  kPaste = 0xA1,      // ##
  kCharLit = 0xA2,    // n, then a character literal of n bytes
  kStrLit = 0xA3,     // n, then a string literal of n bytes; 0xA4-0xA6 add 255 each
  kRawByte = 0xA7,    // the next byte is a character of its own
};

struct Macro {
  std::string name;
  std::uint16_t hash = 0;
  int kind = kMacroObject;
  std::string params;  // parameter names joined by commas
  std::string body;    // text, or the coded form of a function-like body
  bool hasText = true;
};

class Macros {
 public:
  static constexpr std::size_t kNameWarn = 1024;
  static constexpr std::size_t kArgBuffer = 10240;

  explicit Macros(Front& f) : f_(f) {}

  // defined, __DATE__, __TIME__, __FILE__, __LINE__, __Xmsdos__, __VANTORI__.
  void EnterFirstGroup();
  // __STDC__ and __Vorn__, after the options and the source.
  void EnterLateGroup();
  void EnterMacro(int kind, const std::string& name, const std::optional<std::string>& text);
  void DefineOptionMacro(const std::string& arg);
  // -U name (forced) or, for no name and not forced, -u.
  void UndefineOptionMacro(bool forced, const std::optional<std::string>& name);
  void UndefineMacro(std::string_view name, bool forced);
  bool IsMacroDefined(std::string_view name) const;
  const Macro* find(std::string_view name) const;

  void DoDefine();
  void DoUndef();

  // Expands the macros of buffer from pos to its end in place (mode 0).
  // canRead lets a call whose text goes on past the buffer read further
  // lines; ifExpr applies the #if rules (defined, unknown names are 0).
  // Answers the position after the text handled.
  std::size_t ExpandMacros(std::string& buffer, std::size_t pos, std::size_t limit, bool canRead, bool ifExpr = false);

 private:
  struct Region {
    std::size_t start;
    std::size_t end;
    const Macro* macro;
  };
  struct Text {
    std::string& text;
    std::size_t limit;
    bool canRead;
    bool ifExpr;
    std::vector<Region>& regions;
  };

  Macro* findMutable(std::string_view name, std::uint16_t hash);
  Macro& enter(const std::string& name, int kind);
  std::string predefinedText(const Macro& m);
  // Pieces of reading a body: the first character after blanks; a byte
  // appended (a body past its limit is reported); a run of white space
  // as one blank (false, c kept, when c is not white); the two sides of
  // "##", the right one answering the character after it.
  int nextNonBlank();
  void putBody(std::string& body, char c);
  bool bodyWhite(int& c, std::string& body);
  void pasteLeft(std::string& body);
  int pasteRight();
  std::string readObjectBody();
  bool readParameters(std::vector<std::string>& params);
  std::string readFunctionBody(const std::vector<std::string>& params);
  void writeDefineRecord(const std::string& name, const std::string& body);

  std::size_t expand(Text& t, std::size_t pos, std::size_t end, int mode);
  std::size_t expandDefined(Text& t, std::size_t start, std::size_t pos);
  std::size_t expandCall(Text& t, const Macro& m, std::size_t start, std::size_t nameEnd, std::size_t end, int mode);
  void replace(Text& t, std::size_t start, std::size_t oldEnd, const std::string& with,
               const std::vector<Region>& withRegions, const Macro* macro);
  bool insideRegion(const Text& t, std::size_t pos, const Macro* m) const;
  std::size_t skipNumber(const std::string& text, std::size_t pos) const;

  Front& f_;
  std::deque<Macro> store_;  // never freed: a removed macro is only unlinked
  std::array<std::vector<Macro*>, 32> chains_;
  std::optional<std::string> date_, time_;
};

}  // namespace qrparse
