#include "listing.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "assembler.h"
#include "toolchain/notice.h"

namespace qrtrans {

namespace {

std::string format(const char* fmt, long v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string hexByte(std::uint8_t b) { return format("%02X", b); }

bool isRepeat(int code) { return code == kStmtDfb || code == kStmtDfw || code == kStmtDfp || code == kStmtDfl; }

bool showsLocationOnly(const Statement& st) {
  switch (st.code) {
    case kStmtOrg:
    case kStmtAlign:
    case kStmtDsb:
    case kStmtDsw:
    case kStmtDsp:
    case kStmtDsl:
      return true;
    default:
      return st.code == 0 && !st.instruction && st.label() && !(st.flags & kRecError);
  }
}

bool showsBytes(const Statement& st) {
  if (st.instruction) return true;
  switch (st.code) {
    case kStmtDb:
    case kStmtDw:
    case kStmtDp:
    case kStmtDl:
    case kStmtDfb:
    case kStmtDfw:
    case kStmtDfp:
    case kStmtDfl:
    case kStmtFdatas:
    case kStmtFdatad:
    case kStmtFdatax:
      return true;
    default:
      return false;
  }
}

// The source text as listed: a comment after two semicolons is left out.
std::string listedSource(const std::string& text) {
  std::string out;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\x1A' || c == '\xFF') break;
    if (c == '"') inString = !inString;
    if (!inString && c == ';' && i + 1 < text.size() && text[i + 1] == ';') break;
    out += c;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  if (out.size() > 1023) out.resize(1023);
  return out;
}

}  // namespace

std::string Listing::title() const {
  std::string t = a_.titleText;
  if (a_.settings.pageWidthSet && a_.settings.pageWidth > 58 &&
      t.size() > static_cast<std::size_t>(a_.settings.pageWidth - 58))
    t.resize(static_cast<std::size_t>(a_.settings.pageWidth - 58));
  return t;
}

void Listing::headings() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-10s%-27s", "Location", "Object");
  out_ += buf;
  out_ += "Ins   Line Source Statement\r\n\r\n";
  lineOnPage_ += 3;
}

void Listing::symbolHeading() {
  out_ += a_.settings.xref ? "Symbol           Category         Value     Attribute   Cross_reference\r\n"
                           : "Symbol           Category         Value     Attribute\r\n";
  out_ += "\r\n";
  lineOnPage_ += 2;
}

void Listing::firstHeader() {
  firstDone_ = true;
  page_ = 1;
  out_ += "\f";
  out_ += tc::kNoticeLine;
  out_ += "\r\n";
  std::time_t t = static_cast<std::time_t>(a_.startTime);
  char when[64] = "";
  std::tm tm{};
  if (localtime_r(&t, &tm)) std::strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y\n", &tm);
  out_ += when;
  out_ += "\r\n";
  out_ += std::string(kTitle) + " " + kVersion + "  " + format("[Page %5d]  ", page_) + title() + "\r\n";
  a_.titleChanged = false;
  std::string options = a_.commandLineText;
  std::size_t blank = options.find(' ');
  options = blank == std::string::npos ? std::string() : options.substr(blank + 1);
  lineOnPage_ = 3;
  if (a_.settings.pageWidthSet && a_.settings.pageWidth > 18) {
    std::size_t piece = static_cast<std::size_t>(a_.settings.pageWidth - 18);
    for (std::size_t at = 0; at == 0 || at < options.size(); at += piece) {
      out_ += at == 0 ? "Runtime option : " : std::string(17, ' ');
      out_ += options.substr(at, piece) + "\n";
      if (at > 0) ++lineOnPage_;
    }
  } else {
    out_ += "Runtime option : " + options + "\r\n";
  }
  a_.flushLeadingMessages();
  out_ += "\r\n";
  headings();
}

void Listing::pageCheck(bool eject) {
  if (!firstDone_) firstHeader();
  bool newPage = lineOnPage_ >= a_.settings.pageLength - 1 || force_ || eject;
  if (newPage) {
    ++page_;
    lineOnPage_ = 0;
    force_ = false;
  }
  if (a_.titleChanged && !a_.settings.noTitlePage) {
    if (!newPage) ++page_;
    lineOnPage_ = 0;
  }
  if (a_.ejectPending) {
    a_.ejectPending = false;
    force_ = true;
  }
  if (lineOnPage_++ == 0) {
    out_ += "\f" + std::string(kTitle) + " " + kVersion + "  " + format("[Page %5d]  ", page_) + title() + "\r\n\r\n";
    a_.titleChanged = false;
    if (!eject) {
      ++lineOnPage_;
      if (!quietHeadings_) {
        if (inTable_)
          symbolHeading();
        else
          headings();
      }
    }
  }
}

void Listing::put(const std::string& line, bool eject) {
  pageCheck(eject);
  out_ += line;
  out_ += "\r\n";
}

void Listing::message(const std::string& line) { put(line); }

void Listing::fillLine() {
  Assembler::PendingFill& f = a_.pendingFill;
  if (!f.pending) return;
  f.pending = false;
  if (lineOnPage_ >= a_.settings.pageLength - 1) pageCheck();
  std::string line = format("%08lX  ", static_cast<long>(f.address));
  if (f.count <= 10) {
    for (std::uint32_t i = 0; i < f.count; ++i) line += hexByte(f.value);
    out_ += line + "\n";
    ++lineOnPage_;
  } else {
    out_ += line + hexByte(f.value) + "\n";
    out_ += std::string(10, ' ') + format("(repeat %ld)\n", static_cast<long>(f.count));
    lineOnPage_ += 2;
  }
}

void Listing::statement(const Statement& st, std::uint32_t location, bool hasLocation,
                        const std::vector<std::uint8_t>& bytes, bool relocation, const StatementPlace& place) {
  if (!firstDone_) firstHeader();
  if (st.code != kStmtAlign) fillLine();
  std::string head;
  std::vector<std::uint8_t> shown = bytes;
  long repeat = 0;
  if (isRepeat(st.code) && !bytes.empty()) {
    std::size_t unit = bytes[0];
    shown.assign(bytes.begin() + 1, bytes.begin() + 1 + std::min(unit, bytes.size() - 1));
    repeat = unit ? static_cast<long>(st.length / unit) : 0;
  }
  if (st.code == kStmtEqu) {
    const SymbolEntry* sym = a_.symbols.lookupSymbol(st.parts().str);
    head = (st.flags & kRecError) || !sym
               ? std::string(11, ' ')
               : format("  %08lX ", static_cast<long>(static_cast<std::uint32_t>(sym->value)));
    head += std::string(20, ' ');
    shown.clear();
  } else if (showsLocationOnly(st) || showsBytes(st)) {
    head = hasLocation ? format("%08lX  ", static_cast<long>(location)) : std::string(10, ' ');
    if (!showsBytes(st) || !hasLocation) shown.clear();
  } else {
    head = std::string(10, ' ');
    shown.clear();
  }
  auto objectField = [&](std::size_t from) {
    std::string f;
    for (std::size_t i = from; i < shown.size() && i < from + 10; ++i) f += hexByte(shown[i]);
    f.resize(21, ' ');
    return f;
  };
  if (st.code != kStmtEqu) head += objectField(0);
  head += relocation ? 'R' : ' ';
  head += ' ';
  head += format("+%d ", place.depth);
  head += format("%4ld  ", place.line);
  head += format("%5ld ", a_.overallLine);
  std::vector<std::string> source = sourcePieces(listedSource(st.text()));
  head += source.front();
  bool eject = st.code == kStmtEject;
  put(head, eject);
  // Further object bytes and source pieces share the lines that follow.
  std::vector<std::string> object;
  for (std::size_t at = 10; at < shown.size(); at += 10) object.push_back(objectField(at));
  if (repeat > 0) object.push_back(format("(repeat %ld) ", repeat));
  for (std::size_t i = 0; i < object.size() || i + 1 < source.size(); ++i) {
    std::string line = std::string(10, ' ') + (i < object.size() ? object[i] : std::string());
    if (i + 1 < source.size()) {
      line.resize(48, ' ');
      line += source[i + 1];
    }
    put(line);
  }
  if (st.code == kStmtAlign) fillLine();
  if (eject && a_.listingOn) force_ = true;
}

std::vector<std::string> Listing::sourcePieces(const std::string& text) const {
  if (!a_.settings.pageWidthSet) return {text};
  std::size_t room = a_.settings.pageWidth > 49 ? static_cast<std::size_t>(a_.settings.pageWidth - 49) : 1;
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool lead = (c >= 0x81 && c <= 0x84) || (c >= 0x88 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEA);
    std::size_t width = lead && i + 1 < text.size() ? 2 : 1;
    std::string unit = c == '\t' ? std::string(8 - pieces.back().size() % 8, ' ') : text.substr(i, width);
    if (pieces.back().size() + unit.size() > room) {
      pieces.emplace_back();
      if (c == '\t') unit = std::string(8, ' ');
    }
    pieces.back() += unit.substr(0, room);
    i += width - 1;
  }
  return pieces;
}

void Listing::summary() {
  long e = a_.errorCount, w = a_.warningCount;
  int need = e && w ? 3 : 2;
  if (!firstDone_) firstHeader();
  if (lineOnPage_ + need > a_.settings.pageLength - 1) {
    force_ = true;
    pageCheck();
    --lineOnPage_;
  } else if (lineOnPage_ != 1) {
    out_ += "\r\n";
    ++lineOnPage_;
  }
  char buf[128];
  if (e && w) {
    std::snprintf(buf, sizeof buf, "%s %5ld %s\r\n                   %5ld %s\r\n", "Assembly complete,", e, "error(s)",
                  w, "warning error(s)");
  } else if (e) {
    std::snprintf(buf, sizeof buf, "%s %5ld %s\r\n", "Assembly complete,", e, "error(s)");
  } else if (w) {
    std::snprintf(buf, sizeof buf, "%s %5ld %s\r\n", "Assembly complete,", w, "warning error(s)");
  } else {
    std::snprintf(buf, sizeof buf, "%s %s\r\n", "Assembly complete,", "No error");
  }
  out_ += buf;
  lineOnPage_ += need - 1;
}

void Listing::symbolTable() {
  if (!a_.settings.symbolTable) return;
  struct Entry {
    std::string name;
    SymbolEntry* symbol = nullptr;
    SectionEntry* section = nullptr;
    bool module = false;
  };
  std::vector<Entry> entries;
  // The count of user symbols takes the section names in too.
  long count = 0;
  for (auto& sec : a_.symbols.sections())
    if (sec.attributes != 0) {
      entries.push_back({sec.name, nullptr, &sec});
      ++count;
    }
  for (SymbolEntry* s : a_.symbols.chainOrder()) {
    if (s->kind == kSymDeleted || s->kind == kSymLocation || s->kind == kSymPublicDeclared ||
        s->kind == kSymReferenced || (s->kind == kSymExtern && !s->referenced))
      continue;
    entries.push_back({s->name, s, nullptr});
    ++count;
  }
  entries.push_back({a_.moduleNameSet ? a_.moduleName : a_.defaultModuleName, nullptr, nullptr, true});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    return std::lexicographical_compare(x.name.begin(), x.name.end(), y.name.begin(), y.name.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  bool xref = a_.settings.xref;
  if (lineOnPage_ > 1) force_ = true;
  quietHeadings_ = true;
  pageCheck();
  quietHeadings_ = false;
  inTable_ = true;
  --lineOnPage_;
  if (xref) {
    out_ += "Cross reference & Symbol table listing\r\n--------------------------------------\r\n\r\n";
  } else {
    out_ += "Symbol table listing\r\n--------------------\r\n\r\n";
  }
  lineOnPage_ += 2;
  symbolHeading();
  auto endLine = [&](std::string line) { put(line); };
  // With -lw the fields after column 56 are set off by blanks, and a field
  // that would pass the line width starts a new line after 56 blanks.
  const bool wrap = a_.settings.pageWidthSet;
  const std::size_t width = static_cast<std::size_t>(a_.settings.pageWidth);
  auto column = [](const std::string& line) {
    std::size_t nl = line.rfind('\n');
    return nl == std::string::npos ? line.size() : line.size() - nl - 1;
  };
  auto tabStop = [&](const std::string& line) {
    std::size_t col = column(line);
    std::size_t stop = col < 56 ? 56 : 56 + ((col - 56) / 8 + 1) * 8;
    return std::string(stop - col, ' ');
  };
  auto addField = [&](std::string& line, const std::string& separator, const std::string& field) {
    if (column(line) + separator.size() + field.size() > width) {
      endLine(line);
      line = std::string(56, ' ') + field;
    } else {
      line += separator + field;
    }
  };
  for (const Entry& e : entries) {
    if (e.module) {
      std::string line = e.name;
      if (line.size() > 16)
        line += "\r\n" + std::string(25, ' ');
      else
        line.resize(25, ' ');
      line += "MOD";
      if (xref && a_.moduleLine > 0) {
        line.resize(line.size() + 28, ' ');
        line += format("%5ld#", a_.moduleLine);
      }
      endLine(line);
      continue;
    }
    if (e.section) {
      const SectionEntry& sec = *e.section;
      std::string line = e.name;
      if (line.size() >= 16)
        line += "\r\n" + std::string(16, ' ');
      else
        line.resize(16, ' ');
      line += (sec.attributes & kSecCode)      ? " C "
              : (sec.attributes & kSecData)    ? " D "
              : (sec.attributes & kSecRomdata) ? " R "
                                               : "   ";
      line += sec.absolute() ? "  " : sec.sizeClass == 8 ? "S " : sec.sizeClass == 16 ? "M " : "L ";
      line += "    SEC      ";
      line += format("%08lX  ", static_cast<long>(sec.start));
      line += sec.absolute() ? "A " : "R ";
      line += format("%-8lX  ", static_cast<long>(sec.size));
      if (xref && wrap) {
        std::vector<long> refs = a_.readReferences(sec.references);
        for (long l : refs) addField(line, "", format("%5ld", l));
        addField(line, "   ", format("%5ld#", sec.overallLine));
      } else {
        if (xref) {
          std::string refsText;
          for (long l : a_.readReferences(sec.references)) refsText += format("%5ld", l);
          line += refsText + "\t";
        }
        line += format("%5ld#", sec.overallLine);
      }
      endLine(line);
      continue;
    }
    const SymbolEntry& s = *e.symbol;
    std::string line = e.name;
    if (line.size() > 15)
      line += "\r\n" + std::string(17, ' ');
    else
      line.resize(17, ' ');
    bool equ = s.kind == kSymEqu || s.kind == kSymPublicEqu;
    const SectionEntry* sec = equ || s.kind == kSymExtern ? nullptr : s.section;
    line += !sec                              ? "  "
            : (sec->attributes & kSecCode)    ? "C "
            : (sec->attributes & kSecData)    ? "D "
            : (sec->attributes & kSecRomdata) ? "R "
                                              : "  ";
    line += !sec || sec->absolute() ? "  " : sec->sizeClass == 8 ? "S " : sec->sizeClass == 16 ? "M " : "L ";
    line += "    ";
    std::string category = "   ";
    if (equ) {
      category = "NUM";
    } else if (s.kind == kSymLabel) {
      unsigned mask = sec && (sec->attributes & kSecCode) ? 0x770 : 0x70;
      category = (s.dataFlags & mask) ? "VAR" : "LAB";
    } else if (s.kind == kSymPublicLabelColon) {
      category = "LAB";
    } else if (s.kind == kSymPublicLabel || s.kind == kSymPublicAfter) {
      category = s.kind == kSymPublicLabel ? "VAR" : ((s.dataFlags & 0x770) ? "VAR" : "LAB");
    }
    line += category + "      ";
    line += format("%08lX  ", s.kind == kSymExtern ? 0L : static_cast<long>(static_cast<std::uint32_t>(s.value)));
    line += equ || (sec && sec->absolute()) ? "A " : "R ";
    std::string attr;
    if (s.kind == kSymPublicLabelColon || s.kind == kSymPublicLabel || s.kind == kSymPublicAfter ||
        s.kind == kSymPublicEqu)
      attr = "PUB";
    else if (s.kind == kSymExtern)
      attr = "EXT";
    attr.resize(10, ' ');
    line += attr;
    if (sec && !sec->absolute()) line += sec->name;
    if (xref && wrap) {
      std::vector<long> lines = a_.readReferences(s.references);
      for (std::size_t i = 0; i < lines.size(); ++i)
        addField(line, i == 0 ? tabStop(line) : "", format("%5ld", lines[i]));
      if (s.overallLine > 0 && s.kind != kSymExtern)
        addField(line, lines.empty() ? tabStop(line) : "   ", format("%5ld#", s.overallLine));
    } else if (xref) {
      std::vector<long> lines = a_.readReferences(s.references);
      if (!lines.empty()) {
        line += "\t";
        for (std::size_t i = 0; i < lines.size(); ++i) line += format("%5ld", lines[i]);
      }
      if (s.overallLine > 0 && s.kind != kSymExtern) line += "\t" + format("%5ld#", s.overallLine);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    endLine(line);
  }
  if (lineOnPage_ + 2 > a_.settings.pageLength - 1) {
    force_ = true;
    pageCheck();
    --lineOnPage_;
  } else if (lineOnPage_ != 1) {
    out_ += "\r\n\r\nTOTAL\r\n";
  }
  out_ += format("%5ld user defined symbol(s)\r\n", count + 1);
  if (a_.externsDropped > 0) out_ += format("%5ld unreferenced external symbol(s)\r\n", a_.externsDropped);
  lineOnPage_ += 3;
}

}  // namespace qrtrans
