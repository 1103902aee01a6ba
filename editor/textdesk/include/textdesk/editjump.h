// The host's find, replace and jump requests in the source and mixed
// views: the four jump kinds TextDesk registers with the host's EditJump
// object (address, bookmark, output-window line, line number) and the
// requests 0 (fill the find text), 1 (perform), 2 (jump page data) and 3
// (next/previous possible); also the include-file jump.
#pragma once

#include <string>

#include "mfc/cstring.h"
#include "oleaut/variant.h"

class CSourceView;
struct IDispatch;

namespace textdesk {

// The host's request message to the active view (wParam the request,
// lParam the EditJump object) and the view's commands of this part.
inline constexpr unsigned kMsgEditJumpRequest = 0x1C01;
inline constexpr unsigned kCmdBookmarkDialog = 39201;
inline constexpr unsigned kCmdIncludeJump = 39250;

enum EditJumpKind { kJumpNone = -1, kJumpAddress = 0, kJumpBookmark, kJumpOutputLine, kJumpLineNumber };

// Registers the four kinds with "Zelt.EditJump", the line number first;
// FALSE without it.
BOOL RegisterJumpKinds();
// The kind the EditJump object names in JumpItem.
EditJumpKind ChosenJumpKind(IDispatch* editJump);
// A request; the view may be null (the source service's event 4116).
LONG HandleEditJumpRequest(CSourceView* view, int type, IDispatch* editJump);
// The host's notification 4116: an array of the request type and the
// EditJump object, handled without a view.
void HandleEditJumpNotify(const VARIANT& value);
// The output window's next (or previous) message line.
void StepOutputMessage(bool previous);
// The selection's first line, cut to 1024 characters on a character
// boundary.
CString FindTextOfSelection(const CString& selected);

// The include-file name of the view: the selection, or the name of the
// include line at the caret; kind 1 for <name>, 0 for "name" or a
// selection.  FALSE when there is none.
BOOL IncludeFileAtCaret(CSourceView* view, CString& name, LONG& kind);
// The file named by an include line ("#include "x"" kind 0, <x> kind 1).
BOOL ParseIncludeLine(const std::string& line, CString& name, LONG& kind);
// Opens the include file through the file view's FindInclude and the
// source service's "Jump".
void JumpToIncludeFile(CSourceView* view);

}  // namespace textdesk
