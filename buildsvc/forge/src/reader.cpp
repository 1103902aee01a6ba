// Reading a makefile of the engine's dialect: physical and logical lines,
// comments, macro definitions and expansion, conditionals, target rules,
// suffix rules and pattern rules.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine.h"
#include "win/atomicfile.h"
#include "win/env.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/process.h"
#include "win/error.h"

namespace forge {

namespace {

// Turns makefile text into the tables of a Level: macros, suffix rules, target rules and an index
// of their words. ReadMakefile loads the file and hands it to a Reader, which cleans one physical
// line at a time, joins the continuations of assignments, and sends each logical line to the
// conditional, assignment, rule or command handling. Macro references go through Expand while
// reading, so a macro must be set above the line that uses it. Rule objects keep their addresses,
// because the index and the pattern lists point at them. After reading, StateOf, DefaultGoal and
// Stem answer questions about targets from the same tables.
char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string trimLeft(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

// ELF hash over the exact characters, each taken as a signed byte.
unsigned bucketOf(const std::string& name) {
  std::uint32_t h = 0;
  for (char c : name) {
    // The cast through a signed type makes bytes above 0x7F subtract: 0xE9 adds 0xFFFFFFE9, which
    // is -23. For "ab", h goes from 0x61 to 0x610 + 0x62 = 0x672.
    h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    std::uint32_t g = h & 0xF0000000u;
    // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by four
    // loses nothing.
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h % kIndexBuckets;
}

// Entries of one bucket are chained by position in the order they were added, with indexLast
// making the append direct. The entry keeps the address of the word, so the rule's word list must
// not grow or move afterwards.
void addToIndex(Level& level, const std::string& word, TargetRule* rule) {
  if (level.indexFirst.empty()) {
    level.indexFirst.assign(kIndexBuckets, -1);
    level.indexLast.assign(kIndexBuckets, -1);
  }
  const unsigned bucket = bucketOf(word);
  const int at = static_cast<int>(level.index.size());
  level.index.push_back({&word, rule, -1, {}});
  if (level.indexLast[bucket] < 0)
    level.indexFirst[bucket] = at;
  else
    level.index[level.indexLast[bucket]].next = at;
  level.indexLast[bucket] = at;
}

// The view returned still points into the caller's characters and must not outlive them.
std::string_view trimRightView(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trimLeftView(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The text between the blanks around it.
std::string trimmed(std::string_view s) { return std::string(trimRightView(trimLeftView(s))); }

// A blank line ends a rule's block, while a skipped one, holding only a comment or blanks, leaves
// the block open. That is why the two are told apart.
struct Physical {
  std::string text;
  bool blank = false;    // empty to begin with
  bool skipped = false;  // became empty
};

Physical physical(std::string_view raw) {
  Physical p;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  // Decided after the carriage return is dropped but before trimming: an empty line with a CR LF
  // ending is blank, while a line of spaces is only skipped.
  p.blank = raw.empty();
  std::string_view s = trimRightView(raw);
  // With a tab anywhere in the line the leading blanks stay, since a tab in first place is what
  // later marks a command line.
  if (s.find('\t') == std::string_view::npos) s = trimLeftView(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "#" starts a comment unless a quote, "-" or backslash stands right before it. "a '# b # c"
    // is cut at the second "#", and the loop below drops the quote, giving "a # b".
    if (s[i] == '#' && (i == 0 || (s[i - 1] != '\'' && s[i - 1] != '-' && s[i - 1] != '\\'))) {
      s = trimRightView(s.substr(0, i));
      break;
    }
  }
  if (s.find('\'') == std::string_view::npos) {
    p.text.assign(s);
  } else {
    p.text.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '#') continue;
      p.text += s[i];
    }
  }
  p.skipped = !p.blank && p.text.empty();
  return p;
}

enum class LineKind { Assignment, BadAssignment, Rule };

// A ":" not followed by a backslash, or a "#" not after "-", marks the
// line; the first "=" then makes it an assignment (unmarked) or an error.
LineKind classify(const std::string& t) {
  bool marked = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == ':' && !(i + 1 < t.size() && t[i + 1] == '\\')) marked = true;
    if (c == '#' && !(i > 0 && t[i - 1] == '-')) marked = true;
    if (c == '=') return marked ? LineKind::BadAssignment : LineKind::Assignment;
  }
  return LineKind::Rule;
}

template <std::size_t N>
bool startsWith(const std::string& s, const char (&p)[N]) {
  // N counts the literal's closing zero, hence N - 1. The size test comes first so that the
  // comparison stays inside the string.
  return s.size() >= N - 1 && std::memcmp(s.data(), p, N - 1) == 0;
}

bool isConditional(const std::string& t) {
  return startsWith(t, "ifeq") || startsWith(t, "ifneq") || startsWith(t, "ifdef") || startsWith(t, "ifndef");
}

// The first call asks for the size, which includes the closing zero; the second fills the buffer
// and answers the length without it.
bool envValue(const std::string& name, std::string& value) {
  DWORD n = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (n == 0) {
    // Set but empty answers 0 with no error.
    if (GetLastError() != 0) return false;
    value.clear();
    return true;
  }
  std::string buf(n, '\0');
  DWORD got = GetEnvironmentVariableA(name.c_str(), buf.data(), n);
  // If the variable grew between the two calls, the answer is the size now needed, not a length,
  // and the value is left empty.
  value.assign(buf.data(), got < n ? got : 0);
  return true;
}

// Words without repeats (letter case ignored), each followed by a space.
std::string uniqueWords(const std::vector<std::string>& words, const std::vector<bool>* keep) {
  std::string out;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A word is recorded as seen before the keep test, so its first occurrence decides for all
    // repeats. "a.c A.C b.c" gives "a.c b.c ".
    if (!seen.insert(UpperKey(words[i])).second) continue;
    if (keep && !(*keep)[i]) continue;
    out += words[i] + " ";
  }
  return out;
}

std::string unquote(const std::string& w) {
  std::string out;
  for (char c : w)
    if (c != '"') out += c;
  return out;
}

bool special(Run& run, Level& level, char name, std::string& value) {
  // Quotes are kept on the words, so that names with blanks go into a command still quoted; the
  // time lookup for "?" takes them off again.
  std::vector<std::string> deps = Words(level.depText, false);
  switch (name) {
    case '@':
      value = level.target;
      return true;
    case '*': {
      std::size_t dot = level.target.rfind('.');
      std::size_t sep = level.target.find_last_of("\\/");
      // A dot before the last separator belongs to a folder name: "out.d\app" gives an empty text,
      // while "src\app.rel" gives "src\app".
      value = dot == std::string::npos || (sep != std::string::npos && dot < sep) ? std::string()
                                                                                  : level.target.substr(0, dot);
      return true;
    }
    case '<':
      value = deps.empty() ? std::string() : deps[0];
      return true;
    case '^':
      value = uniqueWords(deps, nullptr);
      return true;
    case '+':
      value.clear();
      for (const auto& d : deps) value += d + " ";
      return true;
    case '?': {
      FileTime t = TimeOf(run, level.target);
      std::vector<bool> newer;
      for (const auto& d : deps) {
        FileTime dt = TimeOf(run, unquote(d));
        // When the target does not exist, every dependency counts as newer.
        newer.push_back(!t.exists || Newer(dt, t));
      }
      value = uniqueWords(deps, &newer);
      return true;
    }
    default:
      return false;
  }
}

// The order sets precedence: cmdMacros win over macros set by the makefile, then come the
// one-character specials, and the environment is asked last. A false answer means that the name is
// unknown everywhere.
bool lookup(Run& run, Level& level, const std::string& name, bool specials, std::string& value) {
  if (const Macro* m = level.cmdMacros.find(name)) {
    value = m->value;
    return true;
  }
  if (const Macro* m = level.macros.find(name)) {
    value = m->value;
    return true;
  }
  if (specials && name.size() == 1 && special(run, level, name[0], value)) return true;
  return envValue(name, value);
}

// ifeq(A,B): A and B split at the first "," outside nested brackets.
bool splitCondition(const std::string& t, std::string& a, std::string& b) {
  std::size_t open = t.find('(');
  std::size_t close = t.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return false;
  // The text runs from the first "(" to the last ")", so brackets of references inside it stay
  // whole. In "ifeq($(A),x)" it is "$(A),x", split into "$(A)" and "x". Blanks around the comma
  // remain part of the two sides.
  std::string inner = t.substr(open + 1, close - open - 1);
  int depth = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '(' || c == '{') ++depth;
    if ((c == ')' || c == '}') && depth > 0) --depth;
    if (c == ',' && depth == 0) {
      a = inner.substr(0, i);
      b = inner.substr(i + 1);
      return true;
    }
  }
  return false;
}

// The rule separator: the first ":" not followed by a backslash and not
// inside a $(...) or ${...} reference.
std::size_t ruleSeparator(const std::string& t) {
  // A stack of awaited closers lets references nest. In "C:\x: y" the colon at 1 is passed over
  // because of the backslash, and the one at 4 is returned.
  std::vector<char> closers;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '$' && i + 1 < t.size() && (t[i + 1] == '(' || t[i + 1] == '{')) {
      closers.push_back(t[i + 1] == '(' ? ')' : '}');
      ++i;
      continue;
    }
    if (!closers.empty()) {
      if (c == closers.back()) closers.pop_back();
      continue;
    }
    if (c == ':' && !(i + 1 < t.size() && t[i + 1] == '\\')) return i;
  }
  return std::string::npos;
}

// Answers 0 for no "%", 1 for one in first place as in "%.rel", and 2 for one further on as in
// "lib%.rel".
int percentPosition(const std::string& text) {
  std::size_t p = text.find('%');
  return p == std::string::npos ? 0 : (p == 0 ? 1 : 2);
}

// State carried from line to line during one read. At most one of rule and suffix is set, and both
// are null when a suffix line defines nothing, in which case its commands are read and dropped.
struct Reader {
  Run& run;
  Level& level;
  int cond = 0;  // 0 outside, 1 taking, 2 skipping
  TargetRule* rule = nullptr;
  SuffixRule* suffix = nullptr;
  bool suffixBlock = false;  // a suffix-rule line (defined or not) takes the commands that follow

  // Leaves no conditional open and gives the -1 that read passes up, which ends the reading at the
  // first error.
  int fail() {
    cond = 0;
    return -1;
  }

  bool inBlock() const { return rule || suffixBlock; }

  void endBlock() {
    rule = nullptr;
    suffix = nullptr;
    suffixBlock = false;
  }

  int assignment(const std::string& t) {
    std::size_t eq = t.find('=');
    // A name must stand before the "=", and "+=" is refused: there is no appending form.
    if (eq == 0 || t[eq - 1] == '+' || t[eq - 1] == ':') {
      Message(run, 304, std::to_string(level.line));
      return fail();
    }
    std::string name = trimmed(std::string_view(t).substr(0, eq));
    std::string value = trimmed(std::string_view(t).substr(eq + 1));
    // Expanded now, not at use: with A=1, then B=$(A), then A=2, B stays "1". The name itself is
    // not expanded.
    if (value.find('$') != std::string::npos) value = Expand(run, level, value, true);
    level.macros.set(name, value);
    return 0;
  }

  int conditional(const std::string& t) {
    // Conditionals do not nest. This holds inside a part being skipped too, since read comes here
    // before it tests for skipping.
    if (cond != 0) {
      Message(run, 300, std::to_string(level.line));
      return fail();
    }
    bool truth;
    if (startsWith(t, "ifdef") || startsWith(t, "ifndef")) {
      bool negate = startsWith(t, "ifndef");
      std::string name = Trim(t.substr(negate ? 6 : 5));
      bool defined;
      // The three sources differ on empty values: a macro from cmdMacros is defined even when
      // empty, one from the makefile only when it has a value, and an environment variable
      // whenever envValue finds it.
      if (level.cmdMacros.find(name)) {
        defined = true;
      } else if (const Macro* m = level.macros.find(name)) {
        defined = !m->value.empty();
      } else {
        std::string v;
        defined = envValue(name, v);
      }
      truth = defined != negate;
    } else {
      bool negate = startsWith(t, "ifneq");
      std::string a, b;
      if (!splitCondition(t, a, b)) return fail();
      bool equal = EqualNoCase(Expand(run, level, a, true), Expand(run, level, b, true));
      truth = equal != negate;
    }
    cond = truth ? 1 : 2;
    return 0;
  }

  int ruleLine(const std::string& t) {
    std::size_t sep = ruleSeparator(t);
    if (sep == std::string::npos || sep == 0) {
      Message(run, 200, t);
      return fail();
    }
    std::string targets = trimmed(std::string_view(t).substr(0, sep));
    std::string deps = trimmed(std::string_view(t).substr(sep + 1));
    // A name such as ".c.rel" starts a suffix rule, while "..\x" and ".\x" stay ordinary targets.
    // The test is made before expansion, so a reference cannot produce a suffix rule.
    if (targets.size() > 1 && targets[0] == '.' && targets[1] != '.' && targets[1] != '\\') {
      suffixBlock = true;
      suffix = nullptr;
      // ".c.rel" splits into source ".c" and target ".rel". With no second dot, or with both
      // halves equal, nothing is defined, but suffixBlock still takes the command lines that
      // follow.
      std::size_t second = targets.find('.', 1);
      if (second == std::string::npos) return 0;
      std::string source = targets.substr(0, second), target = targets.substr(second);
      if (EqualNoCase(source, target)) return 0;
      Expand(run, level, deps, true);  // read and not used
      for (SuffixRule& s : level.suffixRules) {
        if (EqualNoCase(s.target, target) && EqualNoCase(s.source, source)) {
          // A pair already in the list, built-in or not, is redefined in place: it keeps its
          // position and loses its old command.
          s.command.clear();
          s.line = level.line;
          suffix = &s;
          return 0;
        }
      }
      level.suffixRules.push_back({target, source, std::string(), level.line});
      suffix = &level.suffixRules.back();
      return 0;
    }
    targets = Expand(run, level, targets, true);
    deps = Expand(run, level, deps, true);
    std::string texts;
    if (level.replaceRules) {
      // With replaceRules, a rule whose expanded target and dependency texts match an earlier one
      // without case takes over that rule object, and its commands start afresh. The newline keeps
      // the two texts apart in the key.
      texts = UpperKey(targets) + '\n' + UpperKey(deps);
      if (const auto same = level.rulesByTexts.find(texts); same != level.rulesByTexts.end()) {
        same->second->commands.clear();
        rule = same->second;
        return 0;
      }
    }
    TargetRule* r = AddRule(level);
    r->targets = targets;
    r->deps = deps;
    // Room for a word at each blank of the two texts at once.
    const auto blanks = [](const std::string& text) {
      return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isBlank));
    };
    // One list holds the targets first and the dependencies after them, with targetCount as the
    // border. "a.rel b.rel" and "c.h" reserve 1 + 0 + 2 = 3 places.
    r->words.reserve(blanks(targets) + blanks(deps) + 2);
    zw::AppendQuotedWords(targets, true, r->words);
    r->targetCount = r->words.size();
    zw::AppendQuotedWords(deps, true, r->words);
    r->targetPct = percentPosition(targets);
    r->depPct = percentPosition(deps);
    r->line = level.line;
    // Done only once both texts are in the list, because the index keeps the addresses of these
    // words and a later append could move them.
    for (const auto& w : r->targetWords()) addToIndex(level, w, r);
    if (r->targetPct == 1) level.patternsFirst.push_back(r);
    if (r->targetPct == 2) level.patternsLater.push_back(r);
    rule = r;
    if (level.replaceRules) level.rulesByTexts.try_emplace(texts, rule);
    return 0;
  }

  void command(const std::string& text) {
    std::string c = Trim(text);
    // Specials are off, so "$@" and its like stay in the stored command until a target is known,
    // while ordinary macros are replaced at once.
    if (c.find('$') != std::string::npos) c = Expand(run, level, c, false);
    if (rule) {
      rule->commands.push_back({c, level.line});
    } else if (suffix) {
      // A suffix rule holds one command, so a later command line replaces the earlier one. A
      // target rule collects all of its lines.
      suffix->command = c;
    }
  }

  int read(const std::string& content) {
    // The physical lines are taken one by one from the text in place.
    std::size_t pos = 0, i = 0;
    const auto more = [&] { return pos < content.size(); };
    const auto nextLine = [&] {
      std::size_t nl = content.find('\n', pos);
      if (nl == std::string::npos) nl = content.size();
      const std::string_view line = std::string_view(content).substr(pos, nl - pos);
      // Without a final newline this ends one past the size, which more() also takes as the end. A
      // final newline gives no extra empty line.
      pos = nl + 1;
      ++i;
      return line;
    };
    level.line = 0;
    while (more()) {
      Physical p = physical(nextLine());
      level.line = static_cast<int>(i);
      if (p.skipped) continue;
      if (p.blank) {
        endBlock();
        continue;
      }
      std::string text = std::move(p.text);
      // The first character can be read because blank and skipped lines, the ones with empty text,
      // have already been dealt with.
      if (inBlock() && text[0] == '\t') {
        if (cond != 2) command(text);
        continue;
      }
      std::string t = trimLeft(text);
      // A line of none of the directives is classified once (again after
      // its continuation lines are joined).
      const bool directive = isConditional(t) || startsWith(t, "else") || startsWith(t, "endif");
      LineKind kind = directive ? LineKind::Rule : classify(t);
      if (!directive && kind == LineKind::Assignment) {
        // Only assignments continue over a final backslash. "A=b \" followed by "c" becomes "A=b
        // c", and level.line ends at the last line joined. This happens in skipped parts as well,
        // so that a continuation there is not taken for a directive.
        while (!text.empty() && text.back() == '\\' && more()) {
          text.pop_back();
          Physical q = physical(nextLine());
          level.line = static_cast<int>(i);
          text += q.text;
        }
        t = trimLeft(text);
        kind = classify(t);
      }
      // Once a block is open it accepts tab lines only. An empty line must end it before the next
      // rule, assignment or directive, "endif" included; a comment line does not end it.
      if (inBlock() && cond != 2) {
        Message(run, 200, t);
        return fail();
      }
      endBlock();
      if (startsWith(t, "else")) {
        if (cond == 0) {
          Message(run, 301, std::to_string(level.line));
          return fail();
        }
        cond = cond == 1 ? 2 : 1;
        continue;
      }
      if (startsWith(t, "endif")) {
        if (cond == 0) {
          Message(run, 302, std::to_string(level.line));
          return fail();
        }
        cond = 0;
        continue;
      }
      if (isConditional(t)) {
        if (conditional(t) < 0) return -1;
        continue;
      }
      // Placed after the directives, since a skipped part must still see its own "else" and
      // "endif". Everything below acts only on lines that are taken.
      if (cond == 2) continue;
      if (startsWith(t, ".SUFFIXES")) {
        std::size_t colon = t.find(':');
        if (colon == std::string::npos) {
          Message(run, 200, t);
          return fail();
        }
        std::string list = Trim(t.substr(colon + 1));
        // An empty list clears the suffixes and any other is added to them: ".rel .c" followed by
        // ".SUFFIXES: .x" gives ".rel .c .x". The text is cut at 8192 characters.
        if (list.empty())
          level.suffixes.clear();
        else
          level.suffixes += (level.suffixes.empty() ? "" : " ") + list;
        if (level.suffixes.size() > 8192) level.suffixes.resize(8192);
        continue;
      }
      if (kind == LineKind::BadAssignment) {
        Message(run, 304, std::to_string(level.line));
        return fail();
      }
      int r = kind == LineKind::Assignment ? assignment(t) : ruleLine(t);
      if (r < 0) return r;
    }
    // The file ended inside a conditional; the line reported is the last one read.
    if (cond != 0) {
      Message(run, 303, std::to_string(level.line));
      return fail();
    }
    return 0;
  }
};

}  // namespace

std::string Trim(const std::string& s) { return trimmed(s); }

std::vector<std::string> Words(const std::string& text, bool removeQuotes) {
  return zw::SplitQuotedWords(text, removeQuotes);
}

std::string UpperKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Names match without case through the upper-case key. The map holds positions in the list, not
// addresses, so the list can grow.
const Macro* MacroList::find(const std::string& name) const {
  const auto at = index_.find(UpperKey(name));
  return at == index_.end() ? nullptr : &list_[at->second];
}

// Setting a known name changes only its value; its place in the list and its first spelling stay.
void MacroList::set(const std::string& name, const std::string& value) {
  const auto [at, added] = index_.try_emplace(UpperKey(name), list_.size());
  if (added)
    list_.push_back({name, value});
  else
    list_[at->second].value = value;
}

// One pass from left to right: a value put in is not scanned for further references, and an
// unknown name gives nothing. With CC=cc, "$(CC) -c" becomes "cc -c". With specials off, pairs
// such as "$@" are copied unchanged for a later call.
std::string Expand(Run& run, Level& level, const std::string& text, bool specials) {
  if (text.find('$') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A "$" at the end of the text or before a blank is an ordinary character.
    if (c != '$' || i + 1 >= text.size() || isBlank(text[i + 1])) {
      out += c;
      continue;
    }
    char n = text[i + 1];
    std::string name;
    std::size_t end;
    if (n == '(' || n == '{') {
      char closer = n == '(' ? ')' : '}';
      std::size_t close = text.find(closer, i + 2);
      if (close == std::string::npos) {
        // An unclosed reference names the rest of the text.
        close = text.size();
      }
      name = text.substr(i + 2, close - i - 2);
      end = close;
    } else {
      if (!specials && std::strchr("@*<?^+", n)) {
        out += c;
        out += n;
        ++i;
        continue;
      }
      name = std::string(1, n);
      end = i + 1;
    }
    std::string value;
    if (lookup(run, level, name, specials, value)) out += value;
    // Stops on the closing bracket, or on the single name character, and the loop's own step moves
    // past it.
    i = end;
  }
  return out;
}

namespace {

// Searches only the bucket of the name's exact spelling, comparing without case inside it. Chains
// are in order of adding, so among several rules for a word the earliest is found.
Level::IndexEntry* findEntry(Level& level, const std::string& name) {
  if (level.indexFirst.empty()) return nullptr;
  for (int at = level.indexFirst[bucketOf(name)]; at >= 0; at = level.index[at].next)
    if (EqualNoCase(*level.index[at].word, name)) return &level.index[at];
  return nullptr;
}

}  // namespace

// Sets rule to the indexed rule or to null, and returns the state to be read or changed in place.
// That state lives in the index entry for an ASCII name found there, otherwise in level.targets,
// where a new one is made if needed. A reference into the index may not survive further additions
// to it.
Level::TargetState& StateOf(Level& level, const std::string& name, const TargetRule*& rule) {
  // Letters of ASCII names are alike without case both by the upper-case
  // key and by the index's comparison; a name of other characters is
  // looked at by its key alone, as its bytes may not be letters.
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  Level::IndexEntry* entry = findEntry(level, name);
  rule = entry ? entry->rule : nullptr;
  if (entry && ascii) return entry->state;
  return level.targets[UpperKey(name)];
}

// The first target of the first rule that is not a pattern and has a target word; empty when there
// is none.
std::string DefaultGoal(Level& level) {
  for (const auto& r : level.rules)
    if (!r->pattern() && !r->targetWords().empty()) return r->targetWords()[0];
  return {};
}

// Matching ignores case, but the stem is cut from the target as spelled: "App.REL" against "%.rel"
// gives "App". Lowering goes byte by byte, so positions in the lowered copy fit the target.
bool Stem(const std::string& target, const std::string& pattern, std::string& stem) {
  std::size_t pct = pattern.find('%');
  if (pct == std::string::npos) return false;
  std::string prefix = pattern.substr(0, pct), suffix = pattern.substr(pct + 1);
  std::string lt, lp, ls;
  for (char c : target) lt += lowerChar(c);
  for (char c : prefix) lp += lowerChar(c);
  for (char c : suffix) ls += lowerChar(c);
  std::size_t start = 0;
  if (!prefix.empty()) {
    std::size_t at = lt.find(lp);
    if (at == std::string::npos) return false;
    // The prefix is searched for, so a folder may precede it. For "out\libfoo.rel" and "lib%.rel"
    // it is found at 4, the stem starts at 7, the suffix is found at 10, and the stem is "foo".
    start = at + prefix.size();
  }
  std::size_t stop = target.size();
  if (!suffix.empty()) {
    std::size_t at = lt.find(ls, start);
    if (at == std::string::npos) return false;
    stop = at;
  }
  stem = target.substr(start, stop - start);
  return true;
}

// Puts the stem in place of every "%", so "%.c" with "app" gives "app.c".
std::string ReplacePercent(const std::string& text, const std::string& stem) {
  std::string out;
  for (char c : text) {
    if (c == '%')
      out += stem;
    else
      out += c;
  }
  return out;
}

// A SUFFIXES variable in the environment replaces the default list, and the macro is set to the
// same text. Rules are appended without looking for equal pairs, so a second call on the same
// level would add them twice.
void InstallBuiltinSuffixes(Level& level) {
  std::string env;
  level.suffixes = envValue("SUFFIXES", env) ? env : ".rel .c";
  level.macros.set("SUFFIXES", level.suffixes);
  struct Builtin {
    const char* target;
    std::vector<const char*> sources;
    const char* command;
  };
  // Commands are stored with their references unexpanded, unlike those read from a makefile, so
  // macros set later still reach them. The line number 0 sets them apart from rules read from a
  // file, whose lines count from 1.
  const Builtin table[] = {
      {".rel", {".c", ".cpp", ".cxx", ".cc"}, "$(CC) -c $(CFLAGS) $<"},
      {".i", {".c", ".cpp", ".cxx", ".cc"}, "$(CC) -P $(CFLAGS) $<"},
      {".blt", {".c", ".cpp", ".cxx", ".cc"}, "$(CC) -Xb $(CFLAGS) $<"},
      {".rel", {".cl", ".src"}, "$(CCL) -c $(CCLFLAGS) $<"},
      {".rel", {".asm"}, "$(AS) $(ASFLAGS) $<"},
      {".rel", {".mac"}, "$(MAC) $(MACFLAGS) $<"},
      {".app", {".mac"}, "$(MPL) $(MPLFLAGS) $<"},
      {".asm", {".app"}, "$(APP) $(APPFLAGS) $<"},
      {".lib", {".rel"}, "$(AR) -r $@ $< $(ARFLAGS)"},
      {".abs", {".rel"}, "$(CC) $(CFLAGS) $<"},
  };
  for (const Builtin& b : table)
    for (const char* s : b.sources) level.suffixRules.push_back({b.target, s, b.command, 0});
}

// Rules are made in blocks of 64 that never move, so pointers to them stay good as more are added.
// With 64 rules present a second block is made, and the new rule is its element 0.
TargetRule* AddRule(Level& level) {
  constexpr std::size_t kBlock = 64;
  const std::size_t n = level.rules.size();
  if (n == level.ruleBlocks.size() * kBlock) level.ruleBlocks.push_back(std::make_unique<TargetRule[]>(kBlock));
  TargetRule* r = &level.ruleBlocks[n / kBlock][n % kBlock];
  level.rules.push_back(r);
  return r;
}

// No makefile name means nothing to read and counts as success. Otherwise the result is 0, or -1
// after an error; what was stored before the error stays in the level.
int ReadMakefile(Run& run, Level& level) {
  if (level.makefile.empty()) return 0;
  // A regular file of bounded size: a device, FIFO or folder is refused
  // at once, as a missing file is.
  std::string content;
  const std::string native = zw::ToNative(level.makefile);
  if (native.empty() || !zw::ReadWholeFile(native, content)) {
    Message(run, 120, level.makefile);
    return -1;
  }
  // Room in the index for a rule on every line: grown a step at a time it
  // would leave its smaller tables behind.
  level.index.reserve(level.index.size() + static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) +
                      1);
  Reader reader{run, level};
  return reader.read(content);
}

}  // namespace forge
