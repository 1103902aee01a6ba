// DDE parameters.  WM_DDE_ACK (except the answer to WM_DDE_INITIATE, which
// carries its two atoms in the low and high word), WM_DDE_ADVISE,
// WM_DDE_DATA and WM_DDE_POKE carry a packed pair: a token of the handle
// table that the receiver unpacks and frees.  WM_DDE_EXECUTE carries the
// command block itself; the other codes their two words.
//
// Between processes of one broker scope the DDE messages travel as
// values: atoms as numbers (they are scope-wide, win/atom.h), memory blocks
// as copies in the receiver's memory; a copy that goes back to the process
// it came from arrives as that process's own block again.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"
#include "win/atom.h"

using PUINT_PTR = UINT_PTR*;

LPARAM PackDDElParam(UINT msg, UINT_PTR lo, UINT_PTR hi);
// FALSE (both halves 0) for a packed message whose lParam is no live pair.
BOOL UnpackDDElParam(UINT msg, LPARAM lParam, PUINT_PTR lo, PUINT_PTR hi);
BOOL FreeDDElParam(UINT msg, LPARAM lParam);
// The parameter of msgIn turned into one of msgOut (a pair is reused).
LPARAM ReuseDDElParam(LPARAM lParam, UINT msgIn, UINT msgOut, UINT_PTR lo, UINT_PTR hi);

namespace zui {

// Whether the message carries a packed pair.
bool DdePacked(UINT msg);

}  // namespace zui
