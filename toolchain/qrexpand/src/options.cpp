// Options of the command line, of -f files and of the source head.
#include <cstring>

#include "run.h"
#include "toolchain/names.h"

namespace qrexpand {

namespace {

bool atWordEnd(const std::string& t, std::size_t i) { return i >= t.size() || isBlank(t[i]); }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t wordEnd(const std::string& t, std::size_t i) {
  while (i < t.size() && !isBlank(t[i])) ++i;
  return i;
}

// One word of the option text: up to a blank, or between double quotes.
std::string readWordArg(const std::string& t, std::size_t& i) {
  std::string w;
  if (i < t.size() && t[i] == '"') {
    ++i;
    while (i < t.size() && t[i] != '"') w += t[i++];
    if (i < t.size()) ++i;
    return w;
  }
  while (i < t.size() && !isBlank(t[i])) w += t[i++];
  return w;
}

// A plain decimal number of the option text.  No digit: 106; the forms of
// other radixes: 105.
std::int32_t optionNumber(const std::string& t, std::size_t& i, const std::string& option) {
  std::size_t start = i;
  std::uint32_t v = 0;
  while (i < t.size() && tc::is_digit(t[i])) v = v * 10u + static_cast<std::uint32_t>(t[i++] - '0');
  if (i == start) throw FatalError{106, option};
  if (i < t.size()) {
    char c = tc::upper_char(t[i]);
    if ((i == start + 1 && t[start] == '0' && (c == 'X' || c == 'Y')) || c == 'B' || c == 'D' || c == 'H' || c == 'O' ||
        c == 'Q')
      throw FatalError{105, option};
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace

void Run::optionWarning(int number, const std::string& optionText, Line* line) {
  if (phase_ == 1) {
    showBanner();
    std::fprintf(err_, "QREXPAND-Warning-%d : %s", number, messageText(number));
    if (number == 500) std::fprintf(err_, " \"%s\"", optionText.c_str());
    std::fprintf(err_, "\n");
  } else if (phase_ >= 3 && line) {
    report(*line, number);
  }
}

// Options that the source head may not give: warned there and not applied.
bool Run::headOnly(int warning, const std::string& optionText, Line* line) {
  if (phase_ == 1) return false;
  optionWarning(warning, optionText, line);
  return true;
}

// A file option given before: warned and not applied.
bool Run::givenBefore(bool given, const std::string& optionText, Line* line) {
  if (given) optionWarning(500, optionText, line);
  return given;
}

void Run::parseOptions(const std::string& text, OptionScan& scan, Line* line, int fileDepth) {
  std::size_t i = 0;
  auto nameArg = [&](std::size_t& p, const std::string& option) {
    std::string name;
    if (p < text.size() && text[p] == ',') {
      ++p;
      name = readWordArg(text, p);
      if (name.empty()) throw FatalError{101, option};
      return name;
    }
    if (p >= text.size()) throw FatalError{106, option};
    if (!isBlank(text[p])) throw FatalError{113, option};
    while (p < text.size() && isBlank(text[p])) ++p;
    if (p >= text.size() || text[p] == '-') throw FatalError{106, option};
    bool quoted = text[p] == '"';
    name = readWordArg(text, p);
    if (name.empty()) throw FatalError{101, quoted ? std::string("\"\"") : option};
    return name;
  };
  auto sourceWord = [&](const std::string& name) {
    if (opt_.sourceNamed) {
      optionWarning(501, name, line);
      return;
    }
    opt_.source = storeName(name, true);
    opt_.sourceNamed = true;
  };

  for (;;) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    if (text[i] != '-') {
      sourceWord(readWordArg(text, i));
      continue;
    }
    std::size_t start = i;
    std::string option = text.substr(start, wordEnd(text, start) - start);
    auto flag = [&](std::size_t end) {
      if (!atWordEnd(text, end)) throw FatalError{113, option};
      i = end;
    };
    char c = start + 1 < text.size() ? text[start + 1] : '\0';
    scan.sawOption = true;
    switch (c) {
      case '-': {
        if (start + 2 >= text.size() || !isBlank(text[start + 2])) throw FatalError{113, option};
        i = start + 2;
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size()) throw FatalError{106, option};
        sourceWord(readWordArg(text, i));
        break;
      }
      case 'e': {
        i = start + 2;
        std::string name = nameArg(i, option);
        if (!givenBefore(opt_.errorFile, option, line)) {
          opt_.errorName = storeName(name, false);
          opt_.errorFile = true;
        }
        break;
      }
      case 'f': {
        i = start + 2;
        std::string name = nameArg(i, option);
        if (headOnly(503, option, line)) break;
        if (fileDepth >= 8) throw FatalError{105, name};  // -f files that name each other
        std::FILE* fp = tc::open_input(native(name));
        if (!fp) throw FatalError{20, name};
        std::string joined, piece;
        int ch;
        while ((ch = std::fgetc(fp)) != EOF) {
          if (ch == '\n') {
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            joined += piece.substr(0, kMaxLine) + ' ';
            piece.clear();
          } else {
            piece += static_cast<char>(ch);
          }
        }
        bool failed = std::ferror(fp);
        std::fclose(fp);
        if (failed) throw FatalError{22, name};
        if (!piece.empty()) joined += piece.substr(0, kMaxLine);
        parseOptions(joined, scan, line, fileDepth + 1);
        break;
      }
      case 'G': {
        if (start + 2 >= text.size() || text[start + 2] != 'N') throw FatalError{113, option};
        i = start + 3;
        std::string name = nameArg(i, option);
        if (opt_.gnGiven) {
          optionWarning(500, option, line);
        } else {
          if (tc::has_illegal_file_chars(name.c_str())) throw FatalError{101, name};
          opt_.gnName = name;
          opt_.gnGiven = true;
        }
        break;
      }
      case 'H':
        flag(start + 2);
        opt_.suffixStyle = true;
        break;
      case 'I': {
        i = start + 2;
        std::string name = nameArg(i, option);
        if (includeDirs_.size() >= static_cast<std::size_t>(kMaxIncludeDirs)) {
          if (!opt_.warned502) optionWarning(502, option, line);
          opt_.warned502 = true;
          break;
        }
        std::string dir = tc::lower_text(name);
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == ';' || dir.back() == '\\')) dir.pop_back();
        includeDirs_.push_back(dir);
        break;
      }
      case 'J':
        flag(start + 2);
        opt_.dbcs = true;
        break;
      case 'z':
        if (start + 2 < text.size() && text[start + 2] == 'r') {
          flag(start + 3);
          opt_.keepOnError = true;
          break;
        }
        [[fallthrough]];  // "-z" with other letters is "-l" with them
      case 'l': {
        std::size_t p = start + 2;
        opt_.listing = true;
        if (atWordEnd(text, p)) {
          opt_.symbolTable = true;
          i = p;
          break;
        }
        auto chainGoesOn = [&](std::size_t q) {
          if (atWordEnd(text, q)) return;
          if (std::strchr("nsxpwf-", text[q]) == nullptr) throw FatalError{111, option};
        };
        bool done = false;
        while (!done && !atWordEnd(text, p)) {
          switch (text[p]) {
            case 'n':
              opt_.echo = kEchoGen;
              scan.statementOption = true;
              ++p;
              break;
            case 's':
              opt_.symbolTable = false;
              opt_.xref = false;
              ++p;
              break;
            case 'x':
              opt_.symbolTable = true;
              opt_.xref = true;
              ++p;
              while (p < text.size() && tc::is_digit(text[p])) ++p;
              break;
            case 'p': {
              ++p;
              std::int32_t n = optionNumber(text, p, option);
              chainGoesOn(p);
              opt_.pageLength = n < 33 ? 33 : n;
              break;
            }
            case 'w': {
              ++p;
              std::int32_t n = optionNumber(text, p, option);
              chainGoesOn(p);
              opt_.width = n < 72 ? 72 : (n > 256 ? 256 : n);
              break;
            }
            case 'f': {
              ++p;
              if (p >= text.size() || !isBlank(text[p])) throw FatalError{113, option};
              std::string name = nameArg(p, option);
              if (!givenBefore(opt_.listingNamed, option, line)) {
                opt_.listingName = storeName(name, false);
                opt_.listingNamed = true;
              }
              done = true;
              break;
            }
            case '-':
              p = wordEnd(text, p);
              done = true;
              break;
            default:
              throw FatalError{113, option};
          }
        }
        i = p;
        break;
      }
      case 'M': {
        if (start + 2 >= text.size() || text[start + 2] != 's') throw FatalError{113, option};
        if (atWordEnd(text, start + 3)) throw FatalError{106, option};
        char skip = text[start + 3];
        flag(start + 4);
        scan.statementOption = true;
        if (headOnly(504, option, line)) break;
        if (skip == '?') throw FatalError{113, option};
        if (opt_.headSkipGiven) {
          optionWarning(500, option, line);
        } else {
          opt_.headSkip = skip;
          opt_.headSkipGiven = true;
        }
        break;
      }
      case 'o': {
        i = start + 2;
        std::string name = nameArg(i, option);
        if (!givenBefore(opt_.outputNamed || opt_.xtGiven, option, line)) {
          opt_.output = storeName(name, false);
          opt_.outputNamed = true;
        }
        break;
      }
      case 's': {
        std::size_t p = start + 2;
        while (p < text.size() && isBlank(text[p])) ++p;
        if (p >= text.size()) throw FatalError{106, option};
        std::size_t n0 = p;
        if (isAlpha(text[p]) || text[p] == '_')
          while (p < text.size() && (isAlpha(text[p]) || tc::is_digit(text[p]) || text[p] == '_')) ++p;
        std::string name = text.substr(n0, p - n0);
        if (name.empty() || name.size() > static_cast<std::size_t>(kMaxNameLength)) throw FatalError{105, option};
        std::int32_t value = -1;
        if (p < text.size() && text[p] == '=') {
          ++p;
          bool negative = p < text.size() && text[p] == '-';
          if (negative) ++p;
          std::int32_t n = optionNumber(text, p, option);
          value = negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(n)) : n;
        }
        if (!atWordEnd(text, p)) throw FatalError{111, option};
        i = p;
        scan.statementOption = true;
        if (phase_ == 1) {
          defineValue(name, value, false);
        } else if (phase_ >= 3) {
          Symbol* s = findSymbol(name);
          if (s && !s->undefined && s->kind != kValue) {
            if (line) report(*line, 206);
          } else {
            defineValue(name, value, true);
          }
        }
        break;
      }
      case 'T': {
        std::size_t p = start + 2;
        while (p < text.size() && (isAlpha(text[p]) || tc::is_digit(text[p]))) ++p;
        if (!atWordEnd(text, p)) throw FatalError{113, option};
        i = p;
        if (p == start + 2) {
          opt_.noTitle = true;
        } else if (opt_.familySuffix) {
          optionWarning(500, option, line);
        } else {
          opt_.familySuffix = true;
          opt_.suffix = text.substr(start + 2, p - start - 2);
        }
        break;
      }
      case 'V':
        flag(start + 2);
        if (headOnly(503, option, line)) break;
        opt_.bannerV = true;
        opt_.banner = 1;
        break;
      case '$':
        flag(start + 2);
        if (headOnly(503, option, line)) break;
        if (!opt_.bannerV) opt_.banner = 0;
        break;
      case 'X':
        if (start + 2 >= text.size() || text[start + 2] != 't') throw FatalError{113, option};
        flag(start + 3);
        if (opt_.outputNamed || opt_.xtGiven) {
          optionWarning(500, option, line);
        } else {
          opt_.keepOutput = false;
          opt_.xtGiven = true;
        }
        break;
      default:
        throw FatalError{113, option};
    }
  }
}

}  // namespace qrexpand
