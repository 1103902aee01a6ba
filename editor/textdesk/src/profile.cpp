#include "textdesk/profile.h"

#include <memory>
#include <vector>

#include "addin/addin.h"
#include "internal.h"
#include "mfc/exception.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/resource.h"
#include "win/profile.h"

IMPLEMENT_DYNCREATE(DozeRuraProFile, CObject)

namespace {

constexpr const char kDozeRura[] = "DozeRURA";
constexpr const char kEditorOption[] = "EditorOption";
constexpr const char kDefaultEditor[] = "\"NOTEPAD\" \"$(Source)\"";
// Long profile values (filters, menu captions).
constexpr DWORD kLongValue = 5199;

const EditorOptionEntry kOptions[EDOPT_COUNT] = {
    {"OUTER_EDITOR_USED", 0},   {"TabSize", 4},      {"AutoIndent", 1},        {"GutterVisible", 1},
    {"AutoReLoad", 0},          {"DragDropEdit", 1}, {"KeepTabs", 1},          {"VerticalScrollBar", 1},
    {"HorizontalScrollBar", 0}, {"WindowRecyle", 1}, {"LineNumberDisplay", 0}, {"ToolBforeSave", 1},
    {"PromptSaveFile", 0},      {"EDITOR", 0},       {"ReadOnly", 0},          {"Parentheses", 1},
};

struct ColorItem {
  const char* name;
  const char* fore;
  const char* back;
  DWORD autoFore;
  DWORD autoBack;
};

// System colour indexes of the automatic colours.
constexpr DWORD kWindowText = 8;
constexpr DWORD kWindow = 5;
constexpr DWORD kScrollBar = 0;

const ColorItem kColors[kEditorColorCount] = {
    {"Text", "Auto", "Auto", kWindowText, kWindow},
    {"ErrorTag", "Auto", "Auto", kWindowText, kWindow},
    {"Bookmark", "Auto", "0,255,255", kWindowText, kWindow},
    {"Gutter", "128,128,128", "128,128,128", kScrollBar, kScrollBar},
    {"Keyword", "0,0,255", "Auto", kWindowText, kWindow},
    {"Comment", "128,128,128", "Auto", kWindowText, kWindow},
    {"Numeric", "Auto", "Auto", kWindowText, kWindow},
    {"String", "Auto", "Auto", kWindowText, kWindow},
    {"Operator", "Auto", "Auto", kWindowText, kWindow},
    {"UserKeyword", "0,0,255", "Auto", kWindowText, kWindow},
    {"Function", "0,128,0", "Auto", kWindowText, kWindow},
    {"Variable", "128,0,0", "Auto", kWindowText, kWindow},
    {"Instruction", "Auto", "Auto", kWindowText, kWindow},
    {"Label", "128,0,0", "Auto", kWindowText, kWindow},
    {"SoftBreakpoint", "Auto", "0,255,0", kWindowText, kWindow},
    {"HardBreakpoint", "Auto", "0,255,0", kWindowText, kWindow},
    {"R-SoftBreakpoint", "Auto", "0,255,0", kWindowText, kWindow},
    {"EventBreak", "Auto", "0,255,0", kWindowText, kWindow},
    {"DisableBreakpoint", "Auto", "128,128,128", kWindowText, kWindow},
    {"InvalidBreakpoint", "Auto", "192,192,192", kWindowText, kWindow},
    {"TemporaryEvent", "Auto", "128,128,128", kWindowText, kWindow},
    {"WriteModify", "255,0,0", "Auto", kWindowText, kWindow},
    {"PairParentheses", "128,0,0", "Auto", kWindowText, kWindow},
};

constexpr COLORREF kAutoColor = static_cast<COLORREF>(-1);

COLORREF DefaultColorOf(const char* text) {
  const CString t(text);
  if (t.IsEmpty() || t == "Auto") return kAutoColor;
  return ScribeConf_GetConvertColorRef(t);
}

// A registry colour: empty = the item's default, exactly "Auto" = -1.
COLORREF RegistryColor(const char* subkey, const char* item, COLORREF defaultColor) {
  const CString text = ScribeConf_GetRegString(subkey, item, "", 0);
  if (text.IsEmpty()) return defaultColor;
  if (text == "Auto") return kAutoColor;
  return ScribeConf_GetConvertColorRef(text);
}

CString ColorText(COLORREF color) {
  if (color == kAutoColor) return CString("Auto");
  CString text;
  text.Format("%d,%d,%d", static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
  return text;
}

DWORD OptionValue(int index) {
  return ScribeConf_GetRegDWord(kEditorOption, kOptions[index].name, kOptions[index].defaultValue, 0);
}

std::unique_ptr<DozeRuraProFile>& ProFileSlot() {
  static std::unique_ptr<DozeRuraProFile> profile;
  return profile;
}

}  // namespace

const EditorOptionEntry& EditorOptionAt(int index) {
  if (index < 0 || index >= EDOPT_COUNT) AfxThrowInvalidArgException();
  return kOptions[index];
}

DozeRuraProFile::DozeRuraProFile() {
  m_szProfilePath[0] = '\0';
  LoadParameters();
}

DozeRuraProFile::~DozeRuraProFile() = default;

void DozeRuraProFile::LoadParameters() {
  ScribeConf_GetDllLangID(m_szProfilePath);
  const char* file = m_szProfilePath;
  std::vector<char> value(kLongValue);
  m_strOpenFilter.Empty();
  m_strInsertFilter.Empty();
  const int filterCount = static_cast<int>(GetPrivateProfileIntA(kDozeRura, "FILE_OPEN_FILTER_COUNT", 0, file));
  for (int i = 0; i < filterCount; ++i) {
    CString key;
    key.Format("FILE_OPEN_FILTER%d", i);
    GetPrivateProfileStringA(kDozeRura, key, "", value.data(), kLongValue, file);
    if (value[0] != '\0') {
      m_strOpenFilter += value.data();
      m_strOpenFilter += "|";
    }
  }
  GetPrivateProfileStringA(kDozeRura, "FILE_INSERT_FILTER", "", value.data(), kLongValue, file);
  m_strInsertFilter = m_strOpenFilter + value.data();
  if (!m_strOpenFilter.IsEmpty()) m_strOpenFilter += "|";

  m_aMenuType.RemoveAll();
  m_aMenuStyle.RemoveAll();
  m_aMenuBitmap.RemoveAll();
  m_aMenuString.RemoveAll();
  m_aMenuCommand.RemoveAll();
  m_aMenuMethod.RemoveAll();
  m_nMenuCount = textdesk::ProfileEntryCount(kDozeRura, "MenuCount", file);
  auto number = [&](const char* stem, int i) {
    CString key;
    key.Format("%s%d", stem, i);
    return static_cast<DWORD>(GetPrivateProfileIntA(kDozeRura, key, -1, file));
  };
  for (int i = 0; i < m_nMenuCount; ++i) {
    m_aMenuType.Add(number("MenuType", i));
    m_aMenuStyle.Add(number("MenuStyle", i));
    m_aMenuBitmap.Add(number("MenuBitmap", i));
    CString key;
    key.Format("MenuString%d", i);
    GetPrivateProfileStringA(kDozeRura, key, "", value.data(), kLongValue, file);
    CString caption(value.data());
    caption.Replace("\\n", "\n");
    m_aMenuString.Add(caption);
    m_aMenuCommand.Add(number("MenuCommand", i));
    m_aMenuMethod.Add(number("MenuMethod", i));
  }
  LoadEditorOption();
}

void DozeRuraProFile::LoadEditorOption() {
  m_nOuterEditorUsed = static_cast<int>(OptionValue(EDOPT_OUTER_EDITOR_USED));
  m_nGutterVisible = static_cast<int>(OptionValue(EDOPT_GUTTER_VISIBLE));
  m_nAutoReLoad = static_cast<int>(OptionValue(EDOPT_AUTO_RELOAD));
  m_nDragDropEdit = static_cast<int>(OptionValue(EDOPT_DRAG_DROP_EDIT));
  m_nVerticalScrollBar = static_cast<int>(OptionValue(EDOPT_VERTICAL_SCROLL_BAR));
  m_nHorizontalScrollBar = static_cast<int>(OptionValue(EDOPT_HORIZONTAL_SCROLL_BAR));
  m_nWindowRecyle = static_cast<int>(OptionValue(EDOPT_WINDOW_RECYCLE));
  m_nLineNumberDisplay = static_cast<int>(OptionValue(EDOPT_LINE_NUMBER_DISPLAY));
  m_nToolBforeSave = static_cast<int>(OptionValue(EDOPT_TOOL_BEFORE_SAVE));
  m_nPromptSaveFile = static_cast<int>(OptionValue(EDOPT_PROMPT_SAVE_FILE));
  m_nReadOnly = static_cast<int>(OptionValue(EDOPT_READ_ONLY));
  m_strEditor = ScribeConf_GetRegString(kEditorOption, "EDITOR", kDefaultEditor, 0);
  m_nParentheses = static_cast<int>(OptionValue(EDOPT_PARENTHESES));
}

void DozeRuraProFile::LoadFontParameters() {
  LoadFontParameter();
  LoadColorParameter();
}

void DozeRuraProFile::WriteFontParameters() {
  WriteFontParameter();
  WriteColorParameter();
}

void DozeRuraProFile::LoadFontParameter() {
  const CString defaultName = TextDeskString(IDS_TD_DEFAULT_FONT);
  m_nMinSize = static_cast<int>(ScribeConf_GetRegDWord("Font", "MinSize", 8, 0));
  m_nMaxSize = static_cast<int>(ScribeConf_GetRegDWord("Font", "MaxSize", 24, 0));
  m_nFixedPitch = static_cast<int>(ScribeConf_GetRegDWord("Font", "FixedPitch", 1, 0));
  m_strFontName = ScribeConf_GetRegString("Font", "Name", defaultName, 0);
  m_nFontSize = static_cast<int>(ScribeConf_GetRegDWord("Font", "Size", 10, 0));
  m_strDefaultFontName = ScribeConf_GetRegString("Font", "DefaultName", defaultName, 0);
  m_nDefaultSize = static_cast<int>(ScribeConf_GetRegDWord("Font", "DefaultSize", 10, 0));
}

void DozeRuraProFile::LoadColorParameter() {
  m_aColorName.RemoveAll();
  m_aForeColor.RemoveAll();
  m_aBackColor.RemoveAll();
  m_aAutoForeColor.RemoveAll();
  m_aAutoBackColor.RemoveAll();
  m_aDefaultForeColor.RemoveAll();
  m_aDefaultBackColor.RemoveAll();
  SplitAtSemicolons(TextDeskString(IDS_TD_COLOR_NAMES), m_aColorName);
  m_nColorCount = kEditorColorCount;
  for (const ColorItem& item : kColors) {
    const COLORREF fore = DefaultColorOf(item.fore);
    const COLORREF back = DefaultColorOf(item.back);
    m_aDefaultForeColor.Add(fore);
    m_aDefaultBackColor.Add(back);
    m_aForeColor.Add(RegistryColor("ForeColor", item.name, fore));
    m_aBackColor.Add(RegistryColor("BackColor", item.name, back));
    m_aAutoForeColor.Add(item.autoFore);
    m_aAutoBackColor.Add(item.autoBack);
  }
}

void DozeRuraProFile::WriteFontParameter() {
  ScribeConf_SetRegDWord("Font", "MinSize", static_cast<DWORD>(m_nMinSize), 0);
  ScribeConf_SetRegDWord("Font", "MaxSize", static_cast<DWORD>(m_nMaxSize), 0);
  ScribeConf_SetRegDWord("Font", "FixedPitch", static_cast<DWORD>(m_nFixedPitch), 0);
  ScribeConf_SetRegString("Font", "Name", m_strFontName, 0);
  ScribeConf_SetRegDWord("Font", "Size", static_cast<DWORD>(m_nFontSize), 0);
  ScribeConf_SetRegString("Font", "DefaultName", m_strDefaultFontName, 0);
  ScribeConf_SetRegDWord("Font", "DefaultSize", static_cast<DWORD>(m_nDefaultSize), 0);
}

void DozeRuraProFile::WriteColorParameter() {
  for (int i = 0; i < kEditorColorCount; ++i) {
    // Before the colours were loaded the lists are empty: nothing to write.
    if (i >= m_aForeColor.GetSize() || i >= m_aBackColor.GetSize()) break;
    ScribeConf_SetRegString("ForeColor", kColors[i].name, ColorText(m_aForeColor[i]), 0);
    ScribeConf_SetRegString("BackColor", kColors[i].name, ColorText(m_aBackColor[i]), 0);
  }
}

void DozeRuraProFile::WriteWindowRecycle(int value) {
  m_nWindowRecyle = value;
  ScribeConf_GetRegDWord(kEditorOption, kOptions[EDOPT_WINDOW_RECYCLE].name, static_cast<DWORD>(value), 0);
}

int DozeRuraProFile::GetTitleFileSize() { return ScribeConf_GetProfileInt("TitleFileSize", 26); }

void DozeRuraProFile::GetDefaultFontAndSize(short* fixedPitch, BSTR* name, int* size) {
  if (fixedPitch) *fixedPitch = m_nFixedPitch != 0 ? -1 : 0;
  if (name) *name = zo::BstrFromAnsi(static_cast<const char*>(m_strDefaultFontName));
  if (size) *size = m_nDefaultSize;
}

void DozeRuraProFile::GetSizeMinMax(long* minimum, long* maximum) {
  if (minimum) *minimum = m_nMinSize;
  if (maximum) *maximum = m_nMaxSize;
}

COLORREF DozeRuraProFile::GetDefaultForeColor(int index) {
  if (index < 0 || index >= kEditorColorCount) AfxThrowInvalidArgException();
  return DefaultColorOf(kColors[index].fore);
}

COLORREF DozeRuraProFile::GetDefaultBackColor(int index) {
  if (index < 0 || index >= kEditorColorCount) AfxThrowInvalidArgException();
  return DefaultColorOf(kColors[index].back);
}

DozeRuraProFile& TheProFile() {
  auto& slot = ProFileSlot();
  if (!slot) slot = std::make_unique<DozeRuraProFile>();
  return *slot;
}

void SetProFile(DozeRuraProFile* profile) { ProFileSlot().reset(profile); }

DWORD ReadEditorOption(int index) {
  const EditorOptionEntry& entry = EditorOptionAt(index);
  return ScribeConf_GetRegDWord(kEditorOption, entry.name, entry.defaultValue, 0);
}

void WriteEditorOption(int index, DWORD value) {
  ScribeConf_SetRegDWord(kEditorOption, EditorOptionAt(index).name, value, 0);
}

CString ReadEditorCommand() { return ScribeConf_GetRegString(kEditorOption, "EDITOR", "", 0); }

void WriteEditorCommand(const CString& command) { ScribeConf_SetRegString(kEditorOption, "EDITOR", command, 0); }

int ReloadEditorProfile() {
  DozeRuraProFile& profile = TheProFile();
  profile.LoadParameters();
  profile.LoadFontParameters();
  return 0;
}

CString TextDeskString(unsigned id) { return CString(zaddin::LoadAddinString(id).c_str()); }

CString TextDeskMessage(unsigned long code, unsigned stringId) {
  CString key;
  key.Format("0x%08x", static_cast<unsigned>(code));
  return ScribeConf_GetProfileMessage(key, TextDeskString(stringId));
}

void SplitAtSemicolons(const CString& text, CStringArray& out) {
  const std::string s(static_cast<const char*>(text));
  size_t start = 0;
  for (;;) {
    const size_t semi = s.find(';', start);
    if (semi == std::string::npos) {
      out.Add(CString(s.substr(start).c_str()));
      return;
    }
    out.Add(CString(s.substr(start, semi - start).c_str()));
    start = semi + 1;
  }
}
