#include "textdesk/optionauto.h"

#include <string>

#include "oleaut/bstr.h"
#include "scribeprefs/scribeprefs.h"
#include "textdesk/debugoption.h"
#include "textdesk/profile.h"
#include "textdesk/sourceoption.h"
#include "textdesk/textdoc.h"
#include "win/text.h"

namespace textdesk {

namespace {

// The editor option a script word names; any other word names the
// external-editor switch.
int EditorOptionOfWord(BSTR word) {
  struct Entry {
    const char* word;
    int option;
  };
  static const Entry kWords[] = {
      {"VerticalBar", EDOPT_VERTICAL_SCROLL_BAR},
      {"HorizontalBar", EDOPT_HORIZONTAL_SCROLL_BAR},
      {"AutoRecycle", EDOPT_WINDOW_RECYCLE},
      {"GutterArea", EDOPT_GUTTER_VISIBLE},
      {"DragDrop", EDOPT_DRAG_DROP_EDIT},
      {"LineNumber", EDOPT_LINE_NUMBER_DISPLAY},
      {"ReadOnly", EDOPT_READ_ONLY},
      {"HighlightArc", EDOPT_PARENTHESES},
      {"SaveDocument", EDOPT_TOOL_BEFORE_SAVE},
      {"ShowSaveMessage", EDOPT_PROMPT_SAVE_FILE},
      {"ShowReviewMessage", EDOPT_AUTO_RELOAD},
  };
  const std::string text = zo::AnsiFromBstr(word);
  for (const Entry& e : kWords)
    if (zw::EqualNoCase(text, e.word)) return e.option;
  return EDOPT_OUTER_EDITOR_USED;
}

// The tab table's row of a file-type word; an unknown word is row 0.
int TabRowOfWord(BSTR fileType) {
  static const char* const kTypes[] = {"Default", "C", "Asm", "Lcf"};
  const std::string text = zo::AnsiFromBstr(fileType);
  for (int row = 0; row < 4; ++row)
    if (zw::EqualNoCase(text, kTypes[row])) return row;
  return 0;
}

enum TabItem { kAutoIndent = 0, kTabSize = 1, kIndentSize = 2, kKeepTabs = 3, kSmartIndent = 4 };

// A changed editor setting reaches the profile object and every open
// source, mixed and current-PC document.
void ReloadAndApply() {
  ReloadEditorProfile();
  ApplyTabSettingsToAll(TRUE);
}

void SetTabItem(BSTR fileType, int item, DWORD value) {
  ScribePrefs_SetTab(TabRowOfWord(fileType), item, value);
  ReloadAndApply();
}

VARIANT_BOOL AsBool(DWORD value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
DWORD AsFlag(VARIANT_BOOL value) { return value ? 1 : 0; }

template <class T>
HRESULT Out(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT OutText(BSTR* out, const char* text) {
  if (!out) return E_POINTER;
  *out = text ? zo::BstrFromAnsi(text) : nullptr;
  return S_OK;
}

const char* const kWidthWords[] = {"Smart", "Normal", "Bold"};  // widths 1, 2, 3

}  // namespace

// --- editor options ---

HRESULT CEditorOptionAuto::put_Option(BSTR word, VARIANT_BOOL value) {
  const int option = EditorOptionOfWord(word);
  if ((ReadEditorOption(option) != 0) == (value != 0)) return S_OK;
  WriteEditorOption(option, AsFlag(value));
  ReloadAndApply();
  return S_OK;
}

HRESULT CEditorOptionAuto::get_Option(BSTR word, VARIANT_BOOL* value) {
  return Out(value, AsBool(ReadEditorOption(EditorOptionOfWord(word))));
}

HRESULT CEditorOptionAuto::put_TabSize(BSTR fileType, SHORT size) {
  const SHORT clamped = size < 1 ? 1 : size > 64 ? 64 : size;
  SetTabItem(fileType, kTabSize, static_cast<DWORD>(clamped));
  return S_OK;
}

HRESULT CEditorOptionAuto::get_TabSize(BSTR fileType, SHORT* size) {
  return Out(size, static_cast<SHORT>(ScribePrefs_GetTab(TabRowOfWord(fileType), kTabSize)));
}

HRESULT CEditorOptionAuto::put_IndentSize(BSTR fileType, SHORT size) {
  SetTabItem(fileType, kIndentSize, static_cast<DWORD>(static_cast<USHORT>(size)));
  return S_OK;
}

HRESULT CEditorOptionAuto::get_IndentSize(BSTR fileType, SHORT* size) {
  return Out(size, static_cast<SHORT>(ScribePrefs_GetTab(TabRowOfWord(fileType), kIndentSize)));
}

HRESULT CEditorOptionAuto::put_KeepTabs(BSTR fileType, VARIANT_BOOL keep) {
  SetTabItem(fileType, kKeepTabs, AsFlag(keep));
  return S_OK;
}

HRESULT CEditorOptionAuto::get_KeepTabs(BSTR fileType, VARIANT_BOOL* keep) {
  return Out(keep, AsBool(ScribePrefs_GetTab(TabRowOfWord(fileType), kKeepTabs)));
}

HRESULT CEditorOptionAuto::put_IndentMode(BSTR fileType, BSTR mode) {
  const std::string text = zo::AnsiFromBstr(mode);
  SetTabItem(fileType, kAutoIndent, zw::EqualNoCase(text, "Auto") ? 1 : 0);
  SetTabItem(fileType, kSmartIndent, zw::EqualNoCase(text, "Smart") ? 1 : 0);
  return S_OK;
}

HRESULT CEditorOptionAuto::get_IndentMode(BSTR fileType, BSTR* mode) {
  // A row with both items set is smart indent, as the documents read it.
  const int row = TabRowOfWord(fileType);
  const char* word = ScribePrefs_GetTab(row, kSmartIndent)  ? "Smart"
                     : ScribePrefs_GetTab(row, kAutoIndent) ? "Auto"
                                                            : "None";
  return OutText(mode, word);
}

HRESULT CEditorOptionAuto::put_ExternalEditor(VARIANT_BOOL use) {
  WriteEditorOption(EDOPT_OUTER_EDITOR_USED, AsFlag(use));
  return S_OK;
}

HRESULT CEditorOptionAuto::get_ExternalEditor(VARIANT_BOOL* use) {
  return Out(use, AsBool(ReadEditorOption(EDOPT_OUTER_EDITOR_USED)));
}

HRESULT CEditorOptionAuto::put_ExternalEditorCommand(BSTR command) {
  WriteEditorCommand(CString(zo::AnsiFromBstr(command).c_str()));
  return S_OK;
}

HRESULT CEditorOptionAuto::get_ExternalEditorCommand(BSTR* command) {
  return OutText(command, static_cast<const char*>(ReadEditorCommand()));
}

const zo::DispatchTable& DispatchTableOf(CEditorOptionAuto*) {
  using C = CEditorOptionAuto;
  static const zo::DispatchTable table(
      "IEditorOptionAuto", IID_IDispatch,
      {
          zo::PropPut<&C::put_Option, VT_BSTR, VT_BOOL>("Option", {"word"}),
          zo::PropGet<&C::get_Option, VT_BSTR, VT_BOOL | VT_BYREF>("Option", {"word"}),
          zo::PropPut<&C::put_Value, VT_BSTR, VT_BOOL>("Value", {"word"}),
          zo::PropGet<&C::get_Value, VT_BSTR, VT_BOOL | VT_BYREF>("Value", {"word"}),
          zo::PropPut<&C::put_TabSize, VT_BSTR, VT_I2>("TabSize", {"fileType"}),
          zo::PropGet<&C::get_TabSize, VT_BSTR, VT_I2 | VT_BYREF>("TabSize", {"fileType"}),
          zo::PropPut<&C::put_IndentSize, VT_BSTR, VT_I2>("IndentSize", {"fileType"}),
          zo::PropGet<&C::get_IndentSize, VT_BSTR, VT_I2 | VT_BYREF>("IndentSize", {"fileType"}),
          zo::PropPut<&C::put_KeepTabs, VT_BSTR, VT_BOOL>("KeepTabs", {"fileType"}),
          zo::PropGet<&C::get_KeepTabs, VT_BSTR, VT_BOOL | VT_BYREF>("KeepTabs", {"fileType"}),
          zo::PropPut<&C::put_IndentMode, VT_BSTR, VT_BSTR>("IndentMode", {"fileType"}),
          zo::PropGet<&C::get_IndentMode, VT_BSTR, VT_BSTR | VT_BYREF>("IndentMode", {"fileType"}),
          zo::PropPut<&C::put_ExternalEditor, VT_BOOL>("ExternalEditor"),
          zo::PropGet<&C::get_ExternalEditor, VT_BOOL | VT_BYREF>("ExternalEditor"),
          zo::PropPut<&C::put_ExternalEditorCommand, VT_BSTR>("ExternalEditorCommand"),
          zo::PropGet<&C::get_ExternalEditorCommand, VT_BSTR | VT_BYREF>("ExternalEditorCommand"),
      });
  return table;
}

// --- the source windows' debugger options ---

HRESULT CDebuggerOptionSourceAuto::put_DisplayDataTips(VARIANT_BOOL on) {
  SetDisplayDataTips(AsFlag(on));
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_DisplayDataTips(VARIANT_BOOL* on) {
  return Out(on, AsBool(GetDisplayDataTips()));
}

HRESULT CDebuggerOptionSourceAuto::put_DisplayRadix(SHORT radix) {
  if (!GetDisplayDataTips()) return S_OK;
  SetDisplayRadix(radix >= 1 && radix <= 5 ? static_cast<DWORD>(radix) : 1);
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_DisplayRadix(SHORT* radix) {
  return Out(radix, static_cast<SHORT>(GetDisplayDataTips() ? GetDisplayRadix() : 1));
}

HRESULT CDebuggerOptionSourceAuto::put_DisplayUnderLine(VARIANT_BOOL on) {
  SetDisplayUnderLine(AsFlag(on));
  RefreshAllFrameTags();
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_DisplayUnderLine(VARIANT_BOOL* on) {
  return Out(on, AsBool(GetDisplayUnderLine()));
}

HRESULT CDebuggerOptionSourceAuto::put_UnderLineWidth(BSTR word) {
  if (!GetDisplayUnderLine()) return S_OK;
  const std::string text = zo::AnsiFromBstr(word);
  DWORD width = 2;
  for (DWORD n = 1; n <= 3; ++n)
    if (zw::EqualNoCase(text, kWidthWords[n - 1])) width = n;
  SetUnderLineWidth(width);
  RefreshAllFrameTags();
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_UnderLineWidth(BSTR* word) {
  // A stored width outside the three words (or underlining off) reads as
  // a null string.
  const DWORD width = GetDisplayUnderLine() ? GetUnderLineWidth() : 0;
  return OutText(word, width >= 1 && width <= 3 ? kWidthWords[width - 1] : nullptr);
}

HRESULT CDebuggerOptionSourceAuto::PutColourByte(int shift, BYTE value) {
  if (!GetDisplayUnderLine()) return S_OK;
  DWORD colour = GetUnderLineColor() & 0x00FFFFFFu;
  colour = (colour & ~(0xFFu << shift)) | (static_cast<DWORD>(value) << shift);
  SetUnderLineColor(colour);
  RefreshAllFrameTags();
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::GetColourByte(int shift, BYTE* value) {
  return Out(value, static_cast<BYTE>(GetDisplayUnderLine() ? (GetUnderLineColor() >> shift) & 0xFF : 0));
}

HRESULT CDebuggerOptionSourceAuto::put_WindowRecylceFunction(VARIANT_BOOL on) {
  if (!ReadEditorOption(EDOPT_WINDOW_RECYCLE)) SetWindowRecylceFunction(AsFlag(on));
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_WindowRecylceFunction(VARIANT_BOOL* on) {
  return Out(on, ReadEditorOption(EDOPT_WINDOW_RECYCLE) ? VARIANT_FALSE : AsBool(GetWindowRecylceFunction()));
}

HRESULT CDebuggerOptionSourceAuto::put_DisplayMachineCode(VARIANT_BOOL on) {
  SetDisplayMachineCode(AsFlag(on));
  RefreshAllMixedViews();
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_DisplayMachineCode(VARIANT_BOOL* on) {
  return Out(on, AsBool(GetDisplayMachineCode()));
}

// The accessors answer 0 and store nothing on a device of two instruction sets.
HRESULT CDebuggerOptionSourceAuto::put_CheckMachineCodeLength(VARIANT_BOOL on) {
  SetCheckMachineCodeLength(AsFlag(on));
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_CheckMachineCodeLength(VARIANT_BOOL* on) {
  return Out(on, AsBool(GetCheckMachineCodeLength()));
}

HRESULT CDebuggerOptionSourceAuto::put_BrowseMix(VARIANT_BOOL on) {
  SetBrowseMix(AsFlag(on));
  return S_OK;
}

HRESULT CDebuggerOptionSourceAuto::get_BrowseMix(VARIANT_BOOL* on) { return Out(on, AsBool(GetBrowseMix())); }

const zo::DispatchTable& DispatchTableOf(CDebuggerOptionSourceAuto*) {
  using C = CDebuggerOptionSourceAuto;
  static const zo::DispatchTable table(
      "IDebuggerOptionSourceAuto", IID_IDispatch,
      {
          zo::PropPut<&C::put_DisplayDataTips, VT_BOOL>("DisplayDataTips"),
          zo::PropGet<&C::get_DisplayDataTips, VT_BOOL | VT_BYREF>("DisplayDataTips"),
          zo::PropPut<&C::put_DisplayRadix, VT_I2>("DisplayRadix"),
          zo::PropGet<&C::get_DisplayRadix, VT_I2 | VT_BYREF>("DisplayRadix"),
          zo::PropPut<&C::put_DisplayUnderLine, VT_BOOL>("DisplayUnderLine"),
          zo::PropGet<&C::get_DisplayUnderLine, VT_BOOL | VT_BYREF>("DisplayUnderLine"),
          zo::PropPut<&C::put_UnderLineWidth, VT_BSTR>("UnderLineWidth"),
          zo::PropGet<&C::get_UnderLineWidth, VT_BSTR | VT_BYREF>("UnderLineWidth"),
          zo::PropPut<&C::put_UnderLineColorRed, VT_UI1>("UnderLineColorRed"),
          zo::PropGet<&C::get_UnderLineColorRed, VT_UI1 | VT_BYREF>("UnderLineColorRed"),
          zo::PropPut<&C::put_UnderLineColorGreen, VT_UI1>("UnderLineColorGreen"),
          zo::PropGet<&C::get_UnderLineColorGreen, VT_UI1 | VT_BYREF>("UnderLineColorGreen"),
          zo::PropPut<&C::put_UnderLineColorBlue, VT_UI1>("UnderLineColorBlue"),
          zo::PropGet<&C::get_UnderLineColorBlue, VT_UI1 | VT_BYREF>("UnderLineColorBlue"),
          zo::PropPut<&C::put_WindowRecylceFunction, VT_BOOL>("WindowRecylceFunction"),
          zo::PropGet<&C::get_WindowRecylceFunction, VT_BOOL | VT_BYREF>("WindowRecylceFunction"),
          zo::PropPut<&C::put_DisplayMachineCode, VT_BOOL>("DisplayMachineCode"),
          zo::PropGet<&C::get_DisplayMachineCode, VT_BOOL | VT_BYREF>("DisplayMachineCode"),
          zo::PropPut<&C::put_CheckMachineCodeLength, VT_BOOL>("CheckMachineCodeLength"),
          zo::PropGet<&C::get_CheckMachineCodeLength, VT_BOOL | VT_BYREF>("CheckMachineCodeLength"),
          zo::PropPut<&C::put_BrowseMix, VT_BOOL>("BrowseMix"),
          zo::PropGet<&C::get_BrowseMix, VT_BOOL | VT_BYREF>("BrowseMix"),
      });
  return table;
}

}  // namespace textdesk
