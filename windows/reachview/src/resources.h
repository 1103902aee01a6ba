// ReachView's resource numbers (texts, menus, dialogs, bitmaps in
// ReachViewRES) and its command ids.
#pragma once

#include <string>

#include "addin/addin.h"

namespace reachview {

// Strings.
inline constexpr unsigned kTextCommand = 11207;
// These numbers select entries of the string table in the add-in's resources, so a number changed
// here must change there as well.
inline constexpr unsigned kTextFilterLines = 11208, kTextFilterLinesMin = 11209, kTextFilterLinesMax = 11210,
                          kTextFilterRate = 11211, kTextFilterRateMin = 11212, kTextFilterRateMax = 11213;
// kTextTotal fills the file column of the summary's last row. kTextSummaryProgress travels as a
// plain number through Reports::Progress::begin, and the window loads its text only when it makes
// the dialog.
inline constexpr unsigned kTextColumnFile = 11214, kTextColumnFunction = 11215, kTextColumnLines = 11216,
                          kTextColumnExecuted = 11217, kTextColumnRate = 11218, kTextResult = 11219,
                          kTextCodeNode = 11221, kTextBuiltinFilter0 = 11223, kTextColumnAddress = 11227,
                          kTextColumnCode = 11228, kTextTotal = 11229, kTextSummaryProgress = 11230,
                          kTextSummaryCancelled = 11231, kTextSaveAsFilter = 11232, kTextFileFilter = 11233,
                          kTextKind2 = 11234, kTextKind0 = 11235, kTextKind3 = 11236, kTextKind1 = 11237,
                          kTextCloseQuestion = 11239, kTextListingProgress = 11255, kTextViewMenu = 11256,
                          kTextClearQuestion = 11264, kTextOpenQuestion = 11265, kTextKindQuestion = 11266,
                          kTextFilterEmpty = 11269, kTextItem0 = 11296, kTextColumnSource = 11351,
                          kTextWriteError = 11362, kTextNoLines = 11363, kTextKindError = 11369,
                          kTextSourceError = 11370, kTextFunctionError = 11371, kTextAddressError = 11372,
                          kTextItem1 = 11444, kTextNotCoverageFile = 11445, kTextNoDataToSave = 11446;
// kTextDataNode captions the tree's data node, which exists only while the server enables the
// image display.
inline constexpr unsigned kTextToolTip = 17361, kTextCategory = 17364, kTextCommandCategory = 17371,
                          kTextDataNode = 17727, kTextColumnData = 17731, kTextKind4 = 17732, kTextKind5 = 17733,
                          kTextDataProgress = 17734, kTextFilterLabel = 17775;

// Windows, menus, dialogs, bitmaps.
inline constexpr unsigned kBarId = 9036, kMenuId = 9036, kToolBarId = 39170, kSmallBitmap = 8250, kLargeBitmap = 8251;
inline constexpr unsigned kDialogSelectFilter = 9148, kDialogFilterEdit = 9149, kDialogSettings = 9150,
                          kDialogBusCycle = 9152, kDialogClearWarning = 9281;
// The tree is created with kTreeId, and the view's WM_NOTIFY handler recognises its selection
// changes by that number.
inline constexpr unsigned kTreeId = 10324, kListId = 10325, kChildId = 0xE900;

// Commands.
inline constexpr long kCmdWindow = 39407, kCmdFilterCombo = 39408, kCmdOpenSource = 39409, kCmdNextMarked = 39410,
                      kCmdPreviousMarked = 39411, kCmdJump = 39412, kCmdFilterSelect = 39413, kCmdClear = 39414,
                      kCmdFilterEdit = 39470, kCmdRecord = 39581, kCmdRefresh = 54000, kCmdSettings = 54002,
                      kCmdClearKey = 54003, kCmdSaveResult = 54005, kCmdSaveAs = 57604, kCmdPrint = 57607,
                      kCmdPrintPreview = 57609, kCmdOpenSourceKey = 39181, kCmdJumpKey = 39176, kCmdClearAlias = 39182;

// Returns the text by value, so a pointer from c_str() on the result lasts only to the end of the
// full expression; keep the string when the pointer is needed longer. Strings and menus are
// numbered separately, which lets kBarId name the window's caption while kMenuId has the same
// value.
inline std::string AddinText(unsigned id) { return zaddin::LoadAddinString(id); }

}  // namespace reachview
