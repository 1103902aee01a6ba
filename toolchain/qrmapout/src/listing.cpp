// The ".FAL" listings: page layout, source rows with addresses and object
// bytes, included files and symbol tables.
#include <algorithm>
#include <ctime>

#include "mapout.h"
#include "toolchain/names.h"
#include "toolchain/programtime.h"
#include "win/text.h"

namespace qrmapout {

namespace {

std::string baseName(const std::string& path) {
  std::string b(path.size() + 1, '\0');
  tc::base_name(path.c_str(), b.data());
  b.resize(std::char_traits<char>::length(b.c_str()));
  return tc::upper_text(b);
}

bool startsNoCase(const std::string& text, std::size_t at, const char* word) {
  const std::size_t n = std::char_traits<char>::length(word);
  return text.size() >= at + n && tc::equal_nocase(std::string_view(text).substr(at, n), word);
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// "$INCLUDE", "$IC" or "#" [blanks] "include", then white space.
bool isIncludeLine(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  auto followedByWhite = [&](std::size_t at) { return at < line.size() && isWhite(line[at]); };
  if (startsNoCase(line, i, "$INCLUDE") && followedByWhite(i + 8)) return true;
  if (startsNoCase(line, i, "$IC") && followedByWhite(i + 3)) return true;
  if (i < line.size() && line[i] == '#') {
    std::size_t j = i + 1;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (line.compare(j, 7, "include") == 0 && followedByWhite(j + 7)) return true;
  }
  return false;
}

// Lines of a source file, cut into rows of at most width characters when
// a width is given.
class SourceReader {
 public:
  SourceReader(std::string text, long width) : text_(std::move(text)), width_(width) {
    const std::size_t stop = text_.find('\x1A');
    if (stop != std::string::npos) text_.resize(stop);
  }
  // The next line's rows; false at the end of the file.
  bool next(std::vector<std::string>& rows, std::string& raw) {
    rows.clear();
    if (pos_ >= text_.size()) return false;
    std::size_t lf = text_.find('\n', pos_);
    const std::size_t end = lf == std::string::npos ? text_.size() : lf;
    raw = text_.substr(pos_, end - pos_);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    pos_ = lf == std::string::npos ? text_.size() : lf + 1;
    if (width_ <= 0) {
      rows.push_back(raw);
      return true;
    }
    const std::size_t room = static_cast<std::size_t>(width_ - 48);
    std::string row;
    std::size_t i = 0;
    while (i < raw.size()) {
      const char c = raw[i];
      if (c == '\t') {
        std::size_t to = (row.size() / 8 + 1) * 8;
        if (to > room) to = room;
        if (row.size() >= room) {
          rows.push_back(row);
          row.clear();
          to = 8 > room ? room : 8;
        }
        row.append(to - row.size(), ' ');
        ++i;
        continue;
      }
      const char* p = raw.c_str() + i;
      std::size_t n = static_cast<std::size_t>(CharNextExA(CP_ACP, p, 0) - p);
      if (n == 0) n = 1;
      if (n > raw.size() - i) n = raw.size() - i;
      if (row.size() + n > room) {
        rows.push_back(row);
        row.clear();
      }
      row.append(raw, i, n);
      i += n;
    }
    if (!row.empty() || rows.empty()) rows.push_back(row);
    return true;
  }

 private:
  std::string text_;
  long width_;
  std::size_t pos_ = 0;
};

class Lister {
 public:
  Lister(const Settings& s, Module& m, Messages& msg, FileAccess& files, const std::vector<std::string>& check)
      : s_(s), m_(m), msg_(msg), files_(files), check_(check) {
    const std::tm tm = tc::program_local_time();
    char buf[64];
    std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y", &tm);
    date_ = buf;
    for (std::size_t i = 0; i < m.lines().size(); ++i) {
      const LineRecord& r = m.lines()[i];
      if (r.level == 0 || s.listIncluded) order_.push_back(i);
    }
    position_.assign(m.lines().size(), -1);
    for (std::size_t k = 0; k < order_.size(); ++k) position_[order_[k]] = static_cast<long>(k);
    msg_.setListingSink([this](const std::string& line) {
      if (open_) row(line);
    });
  }
  ~Lister() { msg_.setListingSink(nullptr); }

  void run();

 private:
  struct FileState {
    SourceReader reader;
    int level;
    long lineNo = 0;
    long target = 0;
  };
  struct Bytes {
    bool valid = false;
    std::uint32_t section = 0, address = 0, remaining = 0;
  };

  // Files and pages.
  void openListing(const std::string& name) {
    name_ = name;
    text_.clear();
    page_ = 0;
    count_ = 0;
    open_ = true;
  }
  std::string title() {
    char head[96];
    std::snprintf(head, sizeof head, "%sV%d.%d%s     [Page %5d]     ", kBanner, 1, 2, "p", ++page_);
    std::string t = head;
    if (!s_.noTitleName)
      t += s_.lineWidth > 0 ? name_.substr(0, static_cast<std::size_t>(std::max(0L, s_.lineWidth - 69))) : name_;
    return t + "\n";
  }
  void firstHeader(bool columnHeading) {
    text_ += "\f" + date_ + "\n\n";
    count_ = 2;
    for (const std::string& line : check_) {
      text_ += line + "\n";
      ++count_;
    }
    text_ += title();
    ++count_;
    const std::string& opt = s_.runtimeOption;
    if (s_.lineWidth > 0) {
      const std::size_t piece = static_cast<std::size_t>(s_.lineWidth - 17);
      text_ += "Runtime option : " + opt.substr(0, piece) + "\n";
      ++count_;
      for (std::size_t at = piece; at < opt.size(); at += piece) {
        text_ += std::string(17, ' ') + opt.substr(at, piece) + "\n";
        ++count_;
      }
    } else {
      text_ += "Runtime option : " + opt + "\n";
      ++count_;
    }
    if (columnHeading) {
      text_ += "\n";
      ++count_;
      heading();
    }
  }
  void heading() {
    text_ += "Location  Object                     Ins   Line Source Statement\n\n";
    count_ += 2;
  }
  void newPage() {
    text_ += "\n\f" + title();
    count_ = 2;
  }
  void row(const std::string& line) {
    if (s_.pageLength > 0) {
      if (count_ == s_.pageLength) {
        text_ += "\f" + title() + "\n";
        count_ = 3;
      } else {
        ++count_;
      }
    }
    text_ += line + "\n";
  }
  void endListing() {
    text_ += "\nFixed Address Lister end\n";
    open_ = false;
    if (!files_.writeListing(name_, text_)) fatal(23, name_);
  }

  // Source rows.
  // Location and object of a row; a row after the first of a line shows
  // bytes only while the load data has them.
  std::string objectColumns(Bytes& b, bool first) {
    if (!b.valid || b.remaining == 0) return std::string(33, ' ');
    const int n = static_cast<int>(std::min<std::uint32_t>(10, b.remaining));
    std::string hex;
    bool reloc = false;
    m_.objectBytes(b.section, b.address, n, hex, reloc);
    if (hex.empty() && !first) {
      b.remaining = 0;
      return std::string(33, ' ');
    }
    char cols[64];
    std::snprintf(cols, sizeof cols, "%0*lX  %-*s %c ", 8, static_cast<unsigned long>(b.address), 20, hex.c_str(),
                  reloc ? 'R' : ' ');
    b.address += static_cast<std::uint32_t>(n);
    b.remaining -= static_cast<std::uint32_t>(n);
    return cols;
  }
  bool printLine(FileState& f, Bytes b) {
    std::vector<std::string> rows;
    std::string raw;
    if (!f.reader.next(rows, raw)) return false;
    ++f.lineNo;
    ++running_;
    char mid[32];
    std::snprintf(mid, sizeof mid, "+%1d %*ld  %*ld ", f.level, 4, f.lineNo, 5, running_);
    for (std::size_t i = 0; i < rows.size(); ++i)
      row(objectColumns(b, i == 0) + (i == 0 ? std::string(mid) : std::string(15, ' ')) + rows[i]);
    ownRows(b);
    lastRaw_ = raw;
    return true;
  }
  void ownRows(Bytes& b) {
    while (b.valid && b.remaining > 0) {
      const std::string cols = objectColumns(b, false);
      if (b.remaining == 0 && cols == std::string(33, ' ')) break;
      row(cols);
    }
  }
  void printUpTo(FileState& f, long line) {
    while (f.lineNo < line && printLine(f, Bytes())) {
    }
  }

  void lineRecord(FileState& f, std::size_t index) {
    const LineRecord& r = m_.lines()[index];
    f.target = std::max(f.target, r.line);
    const long at = position_[index];
    if (at >= 0 && static_cast<std::size_t>(at) + 1 < order_.size()) {
      const LineRecord& n = m_.lines()[order_[static_cast<std::size_t>(at) + 1]];
      if (n.section == r.section && n.offset == r.offset) {
        if (n.line == f.target || n.level != r.level) return;
        printUpTo(f, f.target);
        return;
      }
    }
    printUpTo(f, f.target - 1);
    Bytes b;
    std::string probe;
    bool reloc = false;
    const std::optional<std::uint32_t> count = m_.lineBytes(r.section, r.offset);
    const Section* sec = m_.section(r.section);
    const std::uint32_t absolute = (sec ? sec->base : 0) + r.offset;
    if (count && m_.objectBytes(r.section, absolute, 0, probe, reloc)) {
      b.valid = true;
      b.section = r.section;
      b.address = absolute;
      b.remaining = *count;
    }
    if (f.lineNo < f.target && printLine(f, b)) return;
    ownRows(b);
  }

  void listBlock(int id, int level) {
    const SourceBlock& blk = m_.blocks()[static_cast<std::size_t>(id)];
    if (blk.strange) fatal(12, m_.fileName());
    std::optional<std::string> text = files_.read(blk.name);
    if (!text) fatal(20, blk.name);
    FileState f{SourceReader(std::move(*text), s_.lineWidth), level};
    for (const SourceBlock::Item& item : blk.items) {
      if (!item.nested) {
        lineRecord(f, static_cast<std::size_t>(item.index));
        continue;
      }
      if (!s_.listIncluded) continue;
      while (printLine(f, Bytes()) && !isIncludeLine(lastRaw_)) {
      }
      listBlock(item.index, level + 1);
    }
    while (printLine(f, Bytes())) {
    }
  }

  // Symbol tables.
  void symbolHeading(const char* title, const char* rule) {
    text_ += std::string("\n") + title + "\n" + rule + "\n\nSymbol           Category         Value     Attribute\n\n";
    count_ += 5;
  }
  void nameRows(const std::string& name, const std::string& rest) {
    if (name.size() <= 16) {
      char n[24];
      std::snprintf(n, sizeof n, "%-16s ", name.c_str());
      row(n + rest);
      return;
    }
    if (s_.lineWidth > 0) {
      for (std::size_t at = 0; at < name.size(); at += static_cast<std::size_t>(s_.lineWidth))
        row(name.substr(at, static_cast<std::size_t>(s_.lineWidth)));
    } else {
      row(name);
    }
    row(std::string(17, ' ') + rest);
  }
  void symbolRow(const Symbol& y) {
    std::string r;
    auto letter = [&](char c) { r += c ? std::string(1, c) + " " : std::string("  "); };
    letter(y.cat1);
    letter(y.cat2);
    static const char* const kMemory[] = {"BK", "L0", "L1", "C0", "C1"};
    r += (y.memoryKind >= 1 && y.memoryKind <= 5) ? std::string(kMemory[y.memoryKind - 1]) + "  " : "    ";
    char field[48];
    if (y.cls == Symbol::kLocal) {
      r += "    ";
    } else {
      std::snprintf(field, sizeof field, "%3s ", y.kind.c_str());
      r += field;
    }
    r += "     ";
    if (!y.text.empty())
      std::snprintf(field, sizeof field, "%-8s  ", y.text.c_str());
    else
      std::snprintf(field, sizeof field, "%08lX  ", static_cast<unsigned long>(y.value));
    r += field;
    letter(y.attribute);
    if (y.cls == Symbol::kSection) {
      std::snprintf(field, sizeof field, "%-8lX", static_cast<unsigned long>(y.second));
      r += field;
    } else if (y.cls != Symbol::kLocal) {
      std::snprintf(field, sizeof field, "%-8s", y.group.c_str());
      r += field;
    }
    nameRows(y.name, r);
  }
  void publicTable(bool pageFirst) {
    if (pageFirst) newPage();
    symbolHeading("Public symbol table listing", "---------------------------");
    const std::string& mod = m_.moduleName();
    if (mod.size() <= 16) {
      char line[48];
      std::snprintf(line, sizeof line, "%-16s         MOD", mod.c_str());
      row(line);
    } else {
      row(mod);
      row(std::string(25, ' ') + "MOD");
    }
    for (Symbol::Class c : {Symbol::kSection, Symbol::kPublic, Symbol::kExternal})
      for (const Symbol& y : m_.symbols())
        if (y.cls == c) symbolRow(y);
  }
  void localTable(const std::string& group, bool pageFirst) {
    if (pageFirst) newPage();
    symbolHeading("Local symbol table listing", "--------------------------");
    for (const Symbol& y : m_.symbols())
      if (y.cls == Symbol::kLocal && y.group == group) symbolRow(y);
  }

  // Which named file a module name matches: its index, -1 none.
  int namedMatch(const std::string& name) {
    for (std::size_t i = 0; i < s_.sources.size(); ++i)
      if (sameSource(s_.sources[i], name, files_)) return static_cast<int>(i);
    return -1;
  }

  const Settings& s_;
  Module& m_;
  Messages& msg_;
  FileAccess& files_;
  const std::vector<std::string>& check_;
  std::string date_;
  std::vector<std::size_t> order_;
  std::vector<long> position_;
  std::string name_, text_, lastRaw_;
  int page_ = 0;
  long count_ = 0;
  long running_ = 0;
  bool open_ = false;
};

void Lister::run() {
  const bool named = !s_.sources.empty();
  std::vector<int> top;
  for (std::size_t i = 0; i < m_.blocks().size(); ++i)
    if (m_.blocks()[i].level == 0) top.push_back(static_cast<int>(i));
  std::vector<std::string> lineless;
  for (const std::string& t : m_.toolNames())
    if (std::find(m_.sourceNames().begin(), m_.sourceNames().end(), t) == m_.sourceNames().end() &&
        std::find(lineless.begin(), lineless.end(), t) == lineless.end())
      lineless.push_back(t);

  if (named) {
    for (const std::string& t : lineless) {
      const int match = namedMatch(t);
      if (match < 0) continue;
      openListing(baseName(t) + ".FAL");
      firstHeader(false);
      if (!s_.noSymbols) {
        if (match == 0) publicTable(false);
        localTable(t, match == 0);
      }
      endListing();
    }
    for (int id : top) {
      const SourceBlock& b = m_.blocks()[static_cast<std::size_t>(id)];
      const int match = namedMatch(b.name);
      if (match < 0) continue;
      openListing(baseName(b.name) + ".FAL");
      firstHeader(true);
      running_ = 0;
      listBlock(id, 0);
      if (!s_.noSymbols) {
        if (match == 0) publicTable(true);
        localTable(b.upper, true);
      }
      endListing();
    }
    return;
  }

  openListing(baseName(m_.fileName()) + ".FAL");
  if (top.empty()) {
    firstHeader(false);
    if (!s_.noSymbols) {
      publicTable(false);
      for (const std::string& t : lineless) localTable(t, true);
    }
    endListing();
    return;
  }
  firstHeader(true);
  for (std::size_t k = 0; k < top.size(); ++k) {
    const SourceBlock& b = m_.blocks()[static_cast<std::size_t>(top[k])];
    if (k > 0 && !s_.noSymbols) {
      newPage();
      row("");
      heading();
    }
    running_ = 0;
    listBlock(top[k], 0);
    if (!s_.noSymbols) {
      if (k == 0) publicTable(true);
      localTable(b.upper, true);
    }
  }
  if (!s_.noSymbols)
    for (const std::string& t : lineless) localTable(t, true);
  endListing();
}

}  // namespace

void writeListings(const Settings& s, Module& m, Messages& msg, FileAccess& files,
                   const std::vector<std::string>& checkMessages) {
  Lister l(s, m, msg, files, checkMessages);
  l.run();
}

}  // namespace qrmapout
