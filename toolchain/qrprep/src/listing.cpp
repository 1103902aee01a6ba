#include "listing.h"

#include <algorithm>
#include <cstdio>

#include "lexer.h"
#include "toolchain/names.h"

namespace qrprep {

namespace {

std::string expandTabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out.append(8 - out.size() % 8, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Listing::Listing(AtomicOutput& out, ListingLayout layout, std::string titleBase, std::string dateText)
    : out_(out), layout_(layout), titleBase_(std::move(titleBase)), dateText_(std::move(dateText)) {
  header();
}

void Listing::header() {
  ++page_;
  linesOnPage_ = 0;
  int width = layout_.width > 0 ? layout_.width : kDefaultListingWidth;
  std::string first = "\f";
  if (page_ == 1) {
    std::string notice = kNoticeLine;
    int gap = width - static_cast<int>(notice.size() + dateText_.size());
    first += notice + std::string(static_cast<std::size_t>(std::max(gap, 1)), ' ') + dateText_;
    out_.write(first + "\r\n");
    ++linesOnPage_;
    first.clear();
  }
  std::string title = "Preprocessor V2.0j  " + tc::upper_text(titleBase_);
  std::size_t titleWidth = static_cast<std::size_t>(std::max(width - 11, 0));
  title.resize(titleWidth, ' ');
  char page[16];
  std::snprintf(page, sizeof page, "  Page%5d", page_);
  std::string lines[] = {first + title + page, "",
                         macroHeading_ ? "Macro definition list" : "line   isn      source text",
                         macroHeading_ ? std::string(21, '-') : std::string(), ""};
  std::size_t count = macroHeading_ ? 5 : 4;
  for (std::size_t i = 0; i < count; ++i) {
    out_.write(lines[i] + "\r\n");
    ++linesOnPage_;
  }
}

void Listing::line(const std::string& text) {
  if (layout_.pageLength > 0 && linesOnPage_ >= layout_.pageLength) header();
  out_.write(text);
  out_.write("\r\n");
  ++linesOnPage_;
}

void Listing::folded(const std::string& prefix, std::string_view text) {
  if (layout_.width <= 0) {
    line(prefix + std::string(text));
    return;
  }
  std::size_t room = static_cast<std::size_t>(std::max(layout_.width - static_cast<int>(prefix.size()), 1));
  std::string lead = prefix;
  std::size_t pos = 0;
  do {
    std::size_t end = pos;
    while (end < text.size()) {
      std::size_t n = CharLen(text, end);
      if (end + n - pos > room && end > pos) break;
      end += n;
    }
    line(lead + std::string(text.substr(pos, end - pos)));
    lead.assign(prefix.size(), ' ');
    pos = end;
  } while (pos < text.size());
}

void Listing::sourceLine(const std::string& prefix, std::string_view text) { folded(prefix, expandTabs(text)); }

void Listing::message(const std::string& prefix, const std::string& text) { folded(prefix, text); }

void Listing::macroList(const MacroTable& macros, bool withIncludes) {
  macroHeading_ = true;
  if (layout_.pageLength > 0) header();
  bool any = false;
  for (const auto& [key, m] : macros.entries()) {
    if (m.depth > 0 && !withIncludes) continue;
    any = true;
    std::string text = m.name;
    if (text.size() > 16)
      text.append(20, ' ');
    else
      text.resize(20, ' ');
    if (m.kind == MacroKind::Undefined)
      text += "(Undef)";
    else if (m.body.empty())
      text += "(Null)";
    else
      text += m.body;
    line(text);
  }
  if (!any) line("No macro definition");
}

void Listing::finish() { out_.write("\x1A"); }

}  // namespace qrprep
