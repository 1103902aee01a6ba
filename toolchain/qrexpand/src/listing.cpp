// The listing: the output read back with its line records, pages, and the
// symbol table with its cross references.
#include <algorithm>
#include <cstring>

#include "keywords.h"
#include "run.h"
#include "toolchain/names.h"

namespace qrexpand {

namespace {

std::uint32_t get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint32_t kEndRecord = 0xFFFFFFFFu;
constexpr std::size_t kMaxXrefs = 20480 / 12;

}  // namespace

std::string Run::listingTitle(const std::string& text) const {
  if (eff_.familySuffix) return " ";
  int width = (eff_.width ? eff_.width : 255) - 61;
  width = std::clamp(width, 0, 127);
  if (!eff_.dbcs) return text.substr(0, static_cast<std::size_t>(width));
  std::size_t i = 0;
  for (int chars = 0; chars < width / 2 && i < text.size(); ++chars) i += isLead(text, i) ? 2 : 1;
  return text.substr(0, i);
}

// Reads fixed-size records from the start of a work file up to and with
// the end record, at most `limit` of them (more is set when others follow).
void Run::readRecords(std::FILE* fp, const std::string& name, std::size_t size, std::vector<std::string>& records,
                      std::size_t limit, bool* more) {
  if (std::fflush(fp) != 0 || std::fseek(fp, 0, SEEK_SET) != 0) throw FatalError{22, name};
  std::string r(size, '\0');
  for (;;) {
    std::size_t n = std::fread(r.data(), 1, size, fp);
    if (n != size) throw FatalError{22, name};  // the end record never came
    if (get32(reinterpret_cast<const unsigned char*>(r.data()) + 4) == kEndRecord)
      return;  // both kinds: line number at 4
    if (records.size() >= limit) {
      if (more) *more = true;
      records.push_back(r);  // the first one left out, for the warning
      return;
    }
    records.push_back(r);
  }
}

void Run::listing() {
  if (xrefFp_) {
    unsigned char end[12] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    if (std::fwrite(end, 1, sizeof end, xrefFp_) != sizeof end) throw FatalError{23, xrefName_};
  }
  std::size_t slash = listingName_.find_last_of("\\/");
  std::string base = slash == std::string::npos ? listingName_ : listingName_.substr(slash + 1);
  std::string title = listingTitle(titleSet_ ? title_ : base);

  // The output as written.
  std::vector<std::string> lines;
  if (output_.isOpen()) {
    const std::string& text = outputText_;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      std::size_t end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
      lines.push_back(text.substr(start, end - start));
      start = nl + 1;
    }
  }
  std::vector<std::string> records;
  readRecords(recFp_, recName_, 20, records, static_cast<std::size_t>(-1), nullptr);

  const int pageLength = eff_.pageLength;
  int counter = pageLength;
  int page = 0;
  auto pageLine = [&](const std::string& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "     [Page %5d]", page);
    return eff_.noTitle ? std::string(buf) + "\n" : std::string(buf) + " " + t + "\n";
  };
  auto header = [&]() {
    ++page;
    if (page == 1)
      listing_ += std::string("\f") + kNoticeLine + "\n" + dateText_ + "\n";
    else
      listing_ += "\f\n";
    listing_ += std::string(kProgramName) + " " + kVersion + pageLine(title);
    if (page == 1) listing_ += "Runtime option : " + optionText_ + "\n";
    listing_ += "\n     Line       Source Statement\n\n";
    counter = page == 1 ? 7 : 5;
  };
  auto put = [&](const std::string& text) {
    if (counter == pageLength) header();
    listing_ += text;
    listing_ += '\n';
    ++counter;
  };

  bool listOn = true;
  std::size_t next = 0;
  for (const auto& r : records) {
    const unsigned char* rec = reinterpret_cast<const unsigned char*>(r.data());
    std::string text = next < lines.size() ? lines[next] : std::string();
    ++next;
    if (rec[0] == 'E') {
      put(text.size() >= 2 ? text.substr(2) : text);
      continue;
    }
    bool message = rec[1] & 0x80;
    if (!message && text.size() >= 2 && text[0] == ';' && text[1] == '+') {
      std::size_t p = skipBlanks(text, 2);
      if (p < text.size() && (text[p] == '?' || text[p] == '@')) {
        std::size_t q = p + 1;
        const Keyword* kw = FindKeyword(tc::lower_text(readWord(text, q)));
        if (kw && kw->kindClass() == 0xC0) {
          switch (kw->number()) {
            case kDirList:
              listOn = true;
              break;
            case kDirNolist:
              listOn = false;
              break;
            case kDirEject:
              if (pageLength > 0) counter = pageLength;
              break;
            case kDirTitle:
              if (!eff_.noTitle) {
                std::string t;
                int error = 0;
                if (parseQuoted(text, q, t, error)) {
                  title = listingTitle(t);
                  if (pageLength > 0) counter = pageLength;
                }
              }
              break;
            default:
              break;
          }
        }
      }
    }
    if (!listOn && !message) continue;
    char num[16];
    std::snprintf(num, sizeof num, "%5u ", get32(rec + 4));
    std::string prefix = rec[2] ? " =" + std::to_string(rec[2]) + " " : std::string(4, ' ');
    prefix += num;
    prefix += rec[0] ? "+" + std::to_string(rec[0]) + "    " : std::string(6, ' ');
    if (!eff_.width) {
      put(prefix + text);
      continue;
    }
    // Tabs to multiples of 8 and folding at the width; a two-byte
    // character is never split.
    std::string cur = prefix;
    int col = 16;
    auto fold = [&]() {
      put(cur);
      cur.assign(16, ' ');
      col = 16;
    };
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '\t') {
        int n = 8 - col % 8;
        for (int k = 0; k < n; ++k) {
          if (col >= eff_.width) fold();
          cur += ' ';
          ++col;
        }
        ++i;
        continue;
      }
      int len = isLead(text, i) ? 2 : 1;
      if (col + len > eff_.width) fold();
      cur.append(text, i, static_cast<std::size_t>(len));
      col += len;
      i += static_cast<std::size_t>(len);
    }
    put(cur);
  }

  if (!eff_.symbolTable) return;

  // Symbol table and cross reference.
  put("");
  std::vector<std::vector<std::pair<std::uint32_t, char>>> refs(symbols_.size());
  if (xrefFp_) {
    std::vector<std::string> xrefs;
    bool more = false;
    readRecords(xrefFp_, xrefName_, 12, xrefs, kMaxXrefs, &more);
    if (more) {
      const unsigned char* x = reinterpret_cast<const unsigned char*>(xrefs.back().data());
      char buf[64];
      std::snprintf(buf, sizeof buf, "*** Warning, XREFs abandond at line #%d", static_cast<int>(get32(x + 4)));
      put(buf);
      xrefs.pop_back();
    }
    for (const auto& r : xrefs) {
      const unsigned char* x = reinterpret_cast<const unsigned char*>(r.data());
      std::uint32_t id = get32(x);
      if (id < refs.size()) refs[id].emplace_back(get32(x + 4), static_cast<char>(x[8]));
    }
  }
  std::string symTitle = listingTitle(base);
  auto symHeader = [&]() {
    ++page;
    listing_ += std::string("\f") + kProgramName + " " + kVersion + pageLine(symTitle);
    listing_ += "\nCross reference & Symbol table listing\n";
    listing_ += "--------------------------------------\n\n";
    listing_ += "Name            Type      Value Reference\n\n";
    counter = 7;
  };
  auto sput = [&](const std::string& text) {
    if (counter == pageLength) symHeader();
    listing_ += text;
    listing_ += '\n';
    ++counter;
  };
  symHeader();

  std::vector<const Symbol*> sorted;
  for (const auto& s : symbols_) sorted.push_back(&s);
  std::sort(sorted.begin(), sorted.end(), [](const Symbol* a, const Symbol* b) { return a->name < b->name; });
  int width = eff_.width ? eff_.width : 256;
  for (const Symbol* s : sorted) {
    char buf[64];
    std::string l;
    if (s->name.size() <= 16) {
      std::snprintf(buf, sizeof buf, "%-16.16s ", s->name.c_str());
      l = buf;
    } else {
      std::snprintf(buf, sizeof buf, "%-32.32s", s->name.c_str());
      sput(buf);
      l.assign(17, ' ');
    }
    if (s->undefined) {
      l += "--- ---------- ";
    } else if (s->kind == kValue) {
      if (eff_.suffixStyle)
        std::snprintf(buf, sizeof buf, "%-5s%08XH ", "VAL", static_cast<unsigned>(s->value));
      else
        std::snprintf(buf, sizeof buf, "%-4s0x%08x ", "VAL", static_cast<unsigned>(s->value));
      l += buf;
    } else {
      std::snprintf(buf, sizeof buf, "%-15s", s->kind == kMacroPlain || s->kind == kMacroArgs ? "MAC" : "STR");
      l += buf;
    }
    int col = 30;
    for (const auto& [lineNo, mark] : refs[static_cast<std::size_t>(s->id)]) {
      if (col >= width - 5) {
        sput(l);
        l.assign(32, ' ');
        col = 30;
      }
      std::snprintf(buf, sizeof buf, "%5d%s", static_cast<int>(lineNo), mark == '#' ? "# " : "  ");
      l += buf;
      col += 7;
    }
    sput(l);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "User defined identifier, %d symbol(s)", static_cast<int>(symbols_.size()));
  sput("");
  sput(buf);
}

}  // namespace qrexpand
