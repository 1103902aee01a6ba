// What the add-in shell hands to the watch manager and its pages, which
// implement this link: items to add, the notifications for the refreshed
// pages, redraws, and the RAM-trace release asked for by another window.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace exprview {

class WatchManagerLink {
 public:
  virtual ~WatchManagerLink() = default;
  // The expressions, in order, added to a page (-1: the current page).
  virtual void AddItems(int page, const std::vector<std::string>& expressions) = 0;
  // A notification for the list of refreshed pages.
  virtual void Notify(LONG id, const VARIANT& v1, const VARIANT& v2) = 0;
  // The current watch page and the auto-variable window drawn again.
  virtual void Redraw() = 0;
  // The font and colours of the font-and-colour object applied to every
  // window again (after they were changed).
  virtual void ApplyFonts() = 0;
  // The watch window's RAM-trace items released (asking the user when
  // ask); false when the user refused.
  virtual bool ReleaseRamTrace(bool ask) = 0;
};

}  // namespace exprview
