#include "qrbind/linkmap.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qrbind/layout.h"
#include "qrbind/files.h"
#include "qrbind/library.h"
#include "qrbind/run.h"
#include "qrbind/symtab.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/pathforms.h"

namespace qrbind {

namespace {

constexpr const char* kMapTitle = "Vantori Unified Linker (32)";
constexpr const char* kNoOwner = "----------";
constexpr std::size_t kEchoPiece = 254;

std::string fmt(const char* form, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* form, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, form);
  std::vsnprintf(buf, sizeof buf, form, ap);
  va_end(ap);
  return buf;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string hex8(std::uint32_t v) { return fmt("%8lX", static_cast<unsigned long>(v)); }

// Names in byte order over at most 1024 characters.
bool nameLess(const char* a, const char* b) { return std::strncmp(a ? a : "", b ? b : "", kNameCompareLimit) < 0; }

// Day of the week (0 Sunday) of a date of the proleptic Gregorian calendar.
int weekday(int year, int month, int day) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  if (month < 3) --year;
  return ((year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7 + 7) % 7;
}

class MapWriter {
 public:
  explicit MapWriter(LinkRun& run) : run_(run), set_(run.settings), map_(run.settings.map) {}

  std::string write() {
    head();
    commandFiles();
    messages();
    if (map_.inputs) inputFiles();
    if (map_.linkMap) linkMap();
    multiplyDefined();
    unresolved();
    if (map_.globals || map_.locals || map_.crossReferenceGiven) symbolTable();
    piece("\r\n", 0, 1);
    piece("Linker end,", 0, 0);
    piece(run_.reporter.errors ? "With error" : run_.reporter.warnings ? "With warning" : "No error", 0, 0);
    piece("\r\n", 0, 1);
    return text_;
  }

 private:
  static unsigned lineEnds(const std::string& s) {
    unsigned n = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '\r' && s[i + 1] == '\n') ++n;
    return n;
  }

  void piece(const std::string& s, unsigned room, unsigned lines) {
    if (map_.pageGiven && lines_ + room > map_.pageLength) {
      lines_ = 0;
      pageHeader();
    }
    text_ += s;
    lines_ += lines;
  }
  // A piece that adds a line for each CR LF it holds.
  void text(const std::string& s) { piece(s, 0, lineEnds(s)); }

  void pageHeader() {
    piece(page_ == 1 ? "\r\n" : "\x0C", 0, 1);
    piece(fmt("%s%s V%d.%d%c", "\r\n", kMapTitle, 2, 0, 'l'), 0, 1);
    std::string third = "     " + fmt("[Page %5d]     ", page_++);
    if (!set_.mapWithoutFileName) third += fmt("%-.29s", set_.mapName.c_str());
    piece(third, 0, 0);
    piece("\r\n", 0, 1);
  }

  void head() {
    if (!set_.bannerSuppressed || set_.bannerForced) piece("\x0C", 0, 1);
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const StartTime& t = run_.startTime;
    const char* month = (t.month >= 1 && t.month <= 12) ? kMonths[t.month - 1] : "???";
    piece(fmt("%s%3s %3s %02d %02d:%02d:%02d %04d", "\r\n", kDays[weekday(t.year, t.month, t.day)], month, t.day,
              t.hour, t.minute, t.second, t.year),
          0, 1);
    pageHeader();
    std::string line = "Runtime option : " + tc::own_program_path(run_.programName).longForm + " ";
    for (const std::string& a : run_.args) line += a + " ";
    piece(line, 0, 0);
    piece("\r\n", 0, 1);
  }

  // Pieces of at most 254 characters up to each line feed.
  static std::vector<std::string> echoLines(std::FILE* f) {
    std::vector<std::string> lines;
    std::string cur;
    bool any = false;
    for (int c; (c = std::getc(f)) != EOF;) {
      any = true;
      if (c == '\n') {
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        lines.push_back(cur);
        cur.clear();
        any = false;
        continue;
      }
      cur += static_cast<char>(c);
      if (cur.size() == kEchoPiece) {
        lines.push_back(cur);
        cur.clear();
        any = false;
      }
    }
    if (any) {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
    }
    return lines;
  }

  void commandFiles() {
    for (InputFile* f = run_.inputs.commandFiles.first(); f; f = f->next) {
      piece("\r\n  Command file : " + f->name + "\r\n", 10, 2);
      std::FILE* in = openFile(f->path.empty() ? f->name : f->path, "rb");
      if (!in) continue;
      for (const std::string& l : echoLines(in)) text("    " + l + "\r\n");
      std::fclose(in);
    }
  }

  void messages() {
    if (!run_.reporter.errors && !run_.reporter.warnings) return;
    std::FILE* f = run_.temps.messages.file;
    if (!f) return;
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) run_.reporter.fatal(24, "Temporary");
    text("\r\n");
    for (const std::string& l : echoLines(f)) text("  " + l + "\r\n");
    run_.temps.closeAndRemove(run_.temps.messages);
  }

  void inputFiles() {
    piece("\r\n  Input files (modules)\r\n", 5, 2);
    for (InputFile* f = run_.inputs.objects.first(); f; f = f->next)
      text("    " + f->name + " (" + (f->module && f->module->name ? f->module->name : "") + ")\r\n");
    for (InputFile* f = run_.inputs.libraries.first(); f; f = f->next) {
      const LibraryIndex* lib = f->library;
      if (!lib) continue;
      bool linked = false;
      for (std::uint32_t i = 0; i < lib->memberCount; ++i) linked = linked || lib->members[i].module;
      if (!linked) continue;
      std::string line = "    " + f->name + " (";
      for (std::uint32_t i = 0; i < lib->memberCount; ++i) {
        const LinkModule* m = lib->members[i].module;
        if (!m) continue;
        line += m->name ? m->name : "";
        if (i + 1 != lib->memberCount) line += ' ';
      }
      piece(line, 0, 0);
      piece(")", 0, 1);
      piece("\r\n", 0, 1);
    }
  }

  // Link map proper.

  static std::string kindWord(const OutputSection& s) {
    const char* w = "???????";
    if (s.typeFlags & kTypeS2) w = "STACK  ";
    if (s.typeFlags & kTypeP) w = "CODE   ";
    if (s.typeFlags & kTypeD) w = "DATA   ";
    if (s.typeFlags & kTypeR) w = "ROMDATA";
    if (s.typeFlags & kTypeM) w = "COMMON ";
    if (s.typeFlags & kTypeE) w = "COMMON ";
    return w;
  }

  static std::string column(const std::string& value, std::size_t width, std::size_t blanksAfterBreak) {
    if (value.size() > width) return value + "\r\n" + std::string(blanksAfterBreak, ' ');
    return padded(value, width);
  }

  void tableLine(const std::string& memory, const std::string& section, const std::string& kind, std::uint32_t start,
                 std::uint32_t length, const std::string& input, const std::string& info) {
    std::string l = "    " + column(memory, 10, 14) + " " + column(section, 10, 25) + " " + padded(kind, 7) + " " +
                    "  " + hex8(start) + "   " + hex8(length) + " " + column(input, 22, 78) + " " + info + "\r\n";
    text(l);
  }

  void gapLine(const MemoryArea& area, std::uint32_t start, std::uint32_t end) {
    std::string l = "    " + column(area.fullName ? area.fullName : "", 10, 14) + std::string(22, ' ') + hex8(start);
    if (start == 0 && end == 0xFFFFFFFFu)
      l += "  100000000";
    else
      l += "   " + hex8(end - start + 1);
    l += std::string(24, ' ') + "*** Gap ***\r\n";
    text(l);
  }

  void gaps(std::uint32_t a, std::uint32_t b) {
    std::uint32_t p = a;
    for (const MemoryArea* area = run_.layout.areas; area; area = area->next) {
      if (p > b) return;
      if (area->origin > p) {
        if (area->origin > b) return;
        p = area->origin;
      }
      if (p > area->end) continue;
      gapLine(*area, p, std::min(b, area->end));
      if (area->end == 0xFFFFFFFFu) return;
      const MemoryArea* next = area->next;
      const std::uint32_t after = area->end + 1;
      if (!(next && next->origin <= after && after <= next->end)) p = after;
    }
  }

  static std::string ownerOf(const OutputSection& s) { return s.ownerText ? s.ownerText : kNoOwner; }

  static std::string information(const OutputSection& s) {
    switch (s.type) {
      case kSectionDsect:
        return "DUMMY";
      case kSectionCopy:
        return "COPY";
      case kSectionNoload:
        return "NOLOAD";
      case kSectionOverlay:
        return "OVERLAY";
      default:
        return (s.typeFlags & kTypeC) ? "NORMAL" : "NORMAL:A";
    }
  }

  void sectionLines(const OutputSection& s) {
    const std::string kind = kindWord(s);
    const std::string name = s.name ? s.name : "";
    for (const AllocationPiece* p = s.pieces; p; p = p->nextInSection) {
      if (const InputSection* in = p->inputSection) {
        if (p->start != in->address)
          tableLine(ownerOf(s), name, kind, p->start, in->address - p->start, std::string(22, ' '), "*** Gap ***");
        const char* file = in->module && in->module->inputFile ? in->module->inputFile->name.c_str() : "";
        tableLine(set_.relocatable ? kNoOwner : ownerOf(s), name, kind, in->address, in->size,
                  padded(in->name ? in->name : "", 8) + "(" + file + ")", information(s));
      } else {
        tableLine(ownerOf(s), name, kind, p->start, p->end - p->start + 1, std::string(22, ' '),
                  p->fill ? "*** Padding ***" : "*** Gap ***");
      }
    }
  }

  void linkMap() {
    piece("\r\n  Link map\r\n", 7, 2);
    piece("    Memory     Out-sec    Attri   Base       Length     In-sec(In-file)        Information", 0, 0);
    piece("\r\n", 0, 1);
    piece("    ---------- ---------- ------- ---------- ---------- ---------------------- ---------------", 0, 1);
    piece("\r\n", 0, 1);
    std::uint32_t e = 0;
    const OutputSection* last = nullptr;
    for (SectionStatement* st = run_.layout.sortedSections.first; st; st = st->next) {
      const OutputSection* s = st->section;
      if (!s) continue;
      if (e < s->orgAddress) gaps(e, s->orgAddress - 1);
      sectionLines(*s);
      const std::uint32_t end = s->orgAddress + s->size;
      if (end > e) e = end;
      last = s;
    }
    if (set_.relocatable) return;
    if (last && last->orgAddress != 0 && std::uint64_t{last->orgAddress} + last->size >= (std::uint64_t{1} << 32))
      return;
    gaps(e, 0xFFFFFFFFu);
  }

  // Multiply defined and unresolved names.

  void multiplyDefined() {
    std::vector<std::pair<const char*, std::vector<std::string>>> list;
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      for (PublicSymbol* p = m->publics; p; p = p->next) {
        if (!p->previousDefinition || !p->outputSection) continue;
        auto at = std::lower_bound(list.begin(), list.end(), p->name,
                                   [](const auto& entry, const char* n) { return nameLess(entry.first, n); });
        if (at == list.end() || nameLess(p->name, at->first)) at = list.insert(at, {p->name, {}});
        at->second.push_back(m->inputFile ? m->inputFile->name : "");
      }
    }
    if (list.empty()) return;
    piece("\r\n", 0, 1);
    piece("  Multiply defined symbols", 0, 0);
    piece("\r\n", 5, 1);
    for (const auto& [name, files] : list) {
      std::string l = fmt("    %-12s : ", name);
      for (const std::string& f : files) l += fmt("%-8s ", f.c_str());
      text(l + "\r\n");
    }
  }

  void unresolved() {
    std::vector<const ExternalSymbol*> list;
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      for (ExternalSymbol* e = m->externals; e; e = e->next) {
        if (e->kind == kRefResolved) continue;
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const ExternalSymbol* x) { return !nameLess(x->name, e->name); });
        list.insert(at, e);
      }
    }
    if (list.empty() || set_.relocatable) return;
    piece("\r\n", 0, 1);
    piece("  Unresolved external symbols", 5, 2);
    piece("\r\n", 5, 1);
    for (const ExternalSymbol* e : list) {
      if (!e->name || !e->module || !e->module->inputFile) continue;
      text(fmt("    %-12s : %-8s%s", e->name, e->module->inputFile->name.c_str(), "\r\n"));
    }
  }

  // Symbol table.

  void nameField(const char* name) {
    if (std::strlen(name) > 12)
      piece(fmt("      %s%s                   ", name, "\r\n"), 2, 1);
    else
      text(fmt("      %-12s ", name));
  }

  static std::string baseName(const BaseRef& b) {
    switch (b.kind) {
      case BaseKind::Section:
        return b.section()->name ? b.section()->name : "";
      case BaseKind::Public:
        return static_cast<const PublicSymbol*>(b.record)->name;
      case BaseKind::External:
        return static_cast<const ExternalSymbol*>(b.record)->name;
      case BaseKind::Local:
        return static_cast<const LocalName*>(b.record)->name;
      default:
        return "";
    }
  }

  void valueFields(std::uint32_t value, const BaseRef& base) {
    if (base.kind == BaseKind::None)
      text(fmt("%8lX          ", static_cast<unsigned long>(value)));
    else
      text(fmt("%8lX %-8s ", static_cast<unsigned long>(value), baseName(base).c_str()));
  }

  const PublicSymbol* valueSource(const PublicSymbol* d) const {
    const PublicSymbol* p = d->previousDefinition;
    if (!p) return d;
    if (p->module || !set_.relocatable) return p;
    for (LinkModule* m = run_.modules.first; m && m != d->module; m = m->next)
      for (PublicSymbol* q = m->publics; q; q = q->next)
        if (sameName(q->name, d->name)) return q;
    return d;
  }

  void symbolLine(const PublicSymbol* d) {
    const PublicSymbol* src = valueSource(d);
    if (src->base.kind != BaseKind::None && !d->outputSection) return;
    nameField(d->name ? d->name : "");
    valueFields(src->value, src->base);
    if (map_.crossReference) {
      for (const ExternalSymbol* e = d->lastReference; e; e = e->nameChain)
        if (e->definition == d && e->module) text(fmt("%-8s ", e->module->name ? e->module->name : ""));
    }
    text("\r\n");
  }

  void localLine(const LinkModule& m, const LocalName* n) {
    std::string name = n->name ? n->name : "";
    if (map_.blocks && n->blockType >= 10) {
      for (const LocalName* f = m.functionNames; f; f = f->next) {
        if (f->value == n->value) {
          name = fmt("%s(%s:%s)", name.c_str(), f->blockName ? f->blockName : "", f->name ? f->name : "");
          break;
        }
      }
    }
    nameField(name.c_str());
    valueFields(n->value, n->base);
    text("\r\n");
  }

  template <typename T>
  static void sortByName(std::vector<T*>& v) {
    std::stable_sort(v.begin(), v.end(), [](const T* a, const T* b) { return nameLess(a->name, b->name); });
  }

  static void keepAttributeThree(LocalName*& head) {
    LocalName** link = &head;
    while (*link) {
      if ((*link)->attribute != 3)
        *link = (*link)->next;
      else
        link = &(*link)->next;
    }
  }

  void localList(const LinkModule& m, const LocalName* head, bool needName) {
    std::vector<const LocalName*> v;
    for (const LocalName* n = head; n; n = n->next)
      if (!needName || (n->name && *n->name)) v.push_back(n);
    sortByName(v);
    for (const LocalName* n : v) localLine(m, n);
  }

  void symbolTable() {
    piece("\r\n", 0, 1);
    piece(fmt("  Symbol table for %s", set_.outputName.c_str()), 0, 0);
    piece("\r\n", 7, 1);
    piece("      Symbol       Address  In-sec   Cross-reference", 0, 0);
    piece("\r\n", 0, 1);
    piece("      ------------ -------- -------- --------------------------------------", 0, 0);
    piece("\r\n", 0, 1);
    for (LinkModule* m = run_.modules.first; m; m = m->next) {
      text(fmt("    Input module : %s%s", m->name ? m->name : "", "\r\n"));
      std::vector<const PublicSymbol*> publics;
      for (const PublicSymbol* p = m->publics; p; p = p->next) publics.push_back(p);
      sortByName(publics);
      for (const PublicSymbol* p : publics) symbolLine(p);
      if (map_.locals) {
        if (map_.blocks) {
          keepAttributeThree(m->moduleScopeNames);
          localList(*m, m->moduleScopeNames, false);
          keepAttributeThree(m->functionNames);
        }
        localList(*m, m->localNames, true);
      }
    }
    std::vector<const PublicSymbol*> own;
    for (const PublicSymbol* chain : run_.symbols.definitions)
      for (const PublicSymbol* p = chain; p; p = p->nameChain)
        if (!p->module && p->lastReference) own.push_back(p);
    if (own.empty()) return;
    text(fmt("    Input module : %s", "\r\n"));
    sortByName(own);
    for (const PublicSymbol* p : own) symbolLine(p);
  }

  LinkRun& run_;
  const Settings& set_;
  const MapOptions& map_;
  std::string text_;
  unsigned lines_ = 0;
  int page_ = 1;
};

}  // namespace

std::string linkMapText(LinkRun& run) { return MapWriter(run).write(); }

void writeLinkMap(LinkRun& run) {
  const std::string text = linkMapText(run);
  tc::AtomicOutput out;
  if (!out.open(run.settings.mapName, "TM")) run.reporter.fatal(20, run.settings.mapName.c_str());
  out.write(text);
  if (!out.commit()) run.reporter.fatal(23, run.settings.mapName.c_str());
}

}  // namespace qrbind
