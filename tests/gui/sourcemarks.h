// What the source, mixed and current-PC windows show in the window tree:
// the MDI child of a file, its shown lines and the marks in their gutters.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace gui {

// The marks of the shipped tag styles: the program counter's current
// position (image 0 or, as the selected frame, 1) in gutter column 0, where
// the calling frames show other images; breakpoints and events in column 1.
inline const std::string kPcMark = "pc";
inline const std::string kBreakMark = "break";

// Whether the line shows the mark (the inspection lists a line's marks as
// "image/column").
inline bool HasMark(const Item& line, const std::string& mark) {
  std::istringstream words(line.accel);
  for (std::string w; words >> w;) {
    if (mark == kPcMark && (w == "0/0" || w == "1/0")) return true;
    if (mark == kBreakMark && w.size() > 2 && w.compare(w.size() - 2, 2, "/1") == 0) return true;
  }
  return false;
}

// The MDI child whose title holds the text (the source window's title is
// its path, the current-PC window's "CurrentPC" and the path it shows).
inline const Window* Child(const Tree& t, const std::string& part) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.topLevel() || w.text.find(part) == std::string::npos || w.rect.width() <= 100 ||
        w.rect.height() <= 60)
      continue;
    if (part != "CurrentPC" && w.text.rfind("CurrentPC", 0) == 0) continue;
    return &w;
  }
  return nullptr;
}

// The caption part of an MDI child ("maximize", "restore", "title", ...).
inline std::optional<Item> CaptionPart(const Tree& t, const Window* w, const std::string& part) {
  if (w)
    for (const Item* i : t.itemsOf(w->hwnd))
      if (i->kind == "caption" && i->text == part) return *i;
  return std::nullopt;
}

// The shown lines of the edit view inside the window.
inline std::vector<const Item*> Lines(const Tree& t, const Window* w) {
  std::vector<const Item*> lines;
  if (!w) return lines;
  for (const Item& i : t.items)
    if (i.kind == "editline" && t.isDescendant(w->hwnd, i.window)) lines.push_back(&i);
  return lines;
}

// The numbers of the lines inside the window that carry the mark.
inline std::vector<int> MarkedLines(const Tree& t, const Window* w, const std::string& mark) {
  std::vector<int> marked;
  for (const Item* i : Lines(t, w))
    if (HasMark(*i, mark)) marked.push_back(i->index);
  return marked;
}

// The marked line texts inside the window, for the mixed windows whose line
// numbers are not the source's.
inline std::vector<std::string> MarkedTexts(const Tree& t, const Window* w, const std::string& mark) {
  std::vector<std::string> marked;
  for (const Item* i : Lines(t, w))
    if (HasMark(*i, mark)) marked.push_back(i->text);
  return marked;
}

}  // namespace gui
