// Debug items dropped on the tuning list: which ones the list takes while
// they are dragged over it, and the address expression and size code a
// taken item is entered with.
#pragma once

#include <string>

#include "oleaut/dispatch.h"

namespace calibview {

struct TuningItemGuess {
  std::string expression;
  SHORT size = 1;
};

// A variable with its scope (kind 0) that can be derived, or an address
// item (kind 3) outside every program section; never the list's own item
// (cookie), register data, or an item larger than the target's sizes.
bool CanDropItem(IDispatch* item, LONG cookie);
// The expression and size code of a kind 0 or kind 3 item: a variable is
// "&" and its name, qualified by module and function where the selected
// frame lies elsewhere; false when a lookup fails.
bool DeriveTuningItem(IDispatch* item, TuningItemGuess& guess);

}  // namespace calibview
