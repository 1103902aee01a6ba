// The editor option and debugger option script objects, called by name
// with what a script passes.
#include "textdesk/optionauto.h"

#include "textdesk/fontcolorauto.h"

#include <gtest/gtest.h>

#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "scribeprefs/scribeprefs.h"
#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/profile.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

CComVariant Word(const char* text) { return CComVariant(text); }
CComVariant Bool(bool on) {
  CComVariant v;
  v.vt = VT_BOOL;
  v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
CComVariant Short(SHORT n) {
  CComVariant v;
  v.vt = VT_I2;
  v.iVal = n;
  return v;
}

class OptionAutoTest : public TextDeskTest {
 protected:
  void SetUp() override {
    TextDeskTest::SetUp();
    ASSERT_EQ(textdesk::CEditorOptionAuto::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&editor)),
              S_OK);
    ASSERT_EQ(textdesk::CDebuggerOptionSourceAuto::CreateComObject(nullptr, IID_IDispatch,
                                                                   reinterpret_cast<void**>(&debugger)),
              S_OK);
  }
  void TearDown() override {
    textdesk::Partners().Clear();
    TextDeskTest::TearDown();
  }
  static HRESULT Put(IDispatch* o, const char* name, std::initializer_list<VARIANT> args) {
    return zo::Invoke(o, name, DISPATCH_PROPERTYPUT, args);
  }
  static CComVariant Get(IDispatch* o, const char* name, std::initializer_list<VARIANT> args = {}) {
    CComVariant r;
    EXPECT_EQ(zo::Invoke(o, name, DISPATCH_PROPERTYGET, args, &r), S_OK) << name;
    return r;
  }
  static std::string Text(const CComVariant& v) {
    return v.vt == VT_BSTR && v.bstrVal ? zo::AnsiFromBstr(v.bstrVal) : v.vt == VT_BSTR ? "<null>" : "<not text>";
  }

  zc::ComPtr<IDispatch> editor, debugger;
};

TEST_F(OptionAutoTest, OptionWritesAChangedSettingAndReappliesTheProfile) {
  ASSERT_EQ(ReadEditorOption(EDOPT_VERTICAL_SCROLL_BAR), 1u);  // fresh profile
  EXPECT_EQ(Put(editor.Get(), "Option", {Word("verticalbar"), Bool(false)}), S_OK);
  EXPECT_EQ(ReadEditorOption(EDOPT_VERTICAL_SCROLL_BAR), 0u);
  EXPECT_EQ(TheProFile().m_nVerticalScrollBar, 0);  // reloaded
  // An identical put writes and reloads nothing: a value stored behind the
  // profile's back stays unread.
  WriteEditorOption(EDOPT_LINE_NUMBER_DISPLAY, 1);
  EXPECT_EQ(Put(editor.Get(), "Value", {Word("VERTICALBAR"), Bool(false)}), S_OK);
  EXPECT_EQ(TheProFile().m_nLineNumberDisplay, 0);

  struct Case {
    const char* word;
    int option;
  };
  const Case cases[] = {{"ShowReviewMessage", EDOPT_AUTO_RELOAD},
                        {"highlightarc", EDOPT_PARENTHESES},
                        {"AutoRecycle", EDOPT_WINDOW_RECYCLE},
                        {"no such word", EDOPT_OUTER_EDITOR_USED}};
  for (const Case& c : cases) {
    const bool was = ReadEditorOption(c.option) != 0;
    EXPECT_EQ(Get(editor.Get(), "Option", {Word(c.word)}).boolVal, was ? VARIANT_TRUE : VARIANT_FALSE) << c.word;
    EXPECT_EQ(Put(editor.Get(), "Option", {Word(c.word), Bool(!was)}), S_OK);
    EXPECT_EQ(ReadEditorOption(c.option), was ? 0u : 1u) << c.word;
  }
  // The external editor and its command.
  EXPECT_EQ(Put(editor.Get(), "ExternalEditorCommand", {Word("vi %s")}), S_OK);
  EXPECT_EQ(Text(Get(editor.Get(), "ExternalEditorCommand")), "vi %s");
  EXPECT_EQ(Put(editor.Get(), "ExternalEditor", {Bool(false)}), S_OK);
  EXPECT_EQ(Get(editor.Get(), "ExternalEditor").boolVal, VARIANT_FALSE);
}

TEST_F(OptionAutoTest, TabMembersByFileType) {
  struct Case {
    const char* type;
    SHORT size;
    int row;
    DWORD stored;
  };
  const Case cases[] = {{"C", 0, 1, 1}, {"lcf", 100, 3, 64}, {"Pascal", 5, 0, 5}, {"ASM", 8, 2, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(Put(editor.Get(), "TabSize", {Word(c.type), Short(c.size)}), S_OK);
    EXPECT_EQ(ScribePrefs_GetTab(c.row, 1), c.stored) << c.type;
    EXPECT_EQ(Get(editor.Get(), "TabSize", {Word(c.type)}).iVal, static_cast<SHORT>(c.stored)) << c.type;
  }
  EXPECT_EQ(Put(editor.Get(), "IndentSize", {Word("C"), Short(3)}), S_OK);
  EXPECT_EQ(ScribePrefs_GetTab(1, 2), 3u);
  EXPECT_EQ(Put(editor.Get(), "KeepTabs", {Word("C"), Bool(true)}), S_OK);
  EXPECT_EQ(ScribePrefs_GetTab(1, 3), 1u);
  EXPECT_EQ(Get(editor.Get(), "KeepTabs", {Word("c")}).boolVal, VARIANT_TRUE);

  struct Mode {
    const char* put;
    DWORD autoItem, smartItem;
    const char* get;
  };
  const Mode modes[] = {
      {"smart", 0, 1, "Smart"}, {"Auto", 1, 0, "Auto"}, {"None", 0, 0, "None"}, {"odd", 0, 0, "None"}};
  for (const Mode& m : modes) {
    EXPECT_EQ(Put(editor.Get(), "IndentMode", {Word("Asm"), Word(m.put)}), S_OK);
    EXPECT_EQ(ScribePrefs_GetTab(2, 0), m.autoItem) << m.put;
    EXPECT_EQ(ScribePrefs_GetTab(2, 4), m.smartItem) << m.put;
    EXPECT_EQ(Text(Get(editor.Get(), "IndentMode", {Word("Asm")})), m.get) << m.put;
  }
  // A row with both items on (as documents create them) reads as smart.
  ScribePrefs_SetTab(2, 0, 1);
  ScribePrefs_SetTab(2, 4, 1);
  EXPECT_EQ(Text(Get(editor.Get(), "IndentMode", {Word("Asm")})), "Smart");
}

TEST_F(OptionAutoTest, RadixOnlyWhileDataTipsAreOn) {
  textdesk::SetDisplayDataTips(1);
  EXPECT_EQ(Put(debugger.Get(), "DisplayRadix", {Short(7)}), S_OK);
  EXPECT_EQ(textdesk::GetDisplayRadix(), 1u);
  EXPECT_EQ(Put(debugger.Get(), "DisplayRadix", {Short(4)}), S_OK);
  EXPECT_EQ(Get(debugger.Get(), "DisplayRadix").iVal, 4);
  EXPECT_EQ(Put(debugger.Get(), "DisplayDataTips", {Bool(false)}), S_OK);
  EXPECT_EQ(textdesk::GetDisplayDataTips(), 0u);
  EXPECT_EQ(Put(debugger.Get(), "DisplayRadix", {Short(2)}), S_OK);
  EXPECT_EQ(textdesk::GetDisplayRadix(), 4u);  // nothing stored
  EXPECT_EQ(Get(debugger.Get(), "DisplayRadix").iVal, 1);
  EXPECT_EQ(Get(debugger.Get(), "DisplayDataTips").boolVal, VARIANT_FALSE);
}

TEST_F(OptionAutoTest, UnderlineWidthAndColourBytesOnlyWhileUnderlining) {
  textdesk::SetDisplayUnderLine(1);
  textdesk::SetUnderLineColor(0x5F0000FF);  // bits 24 to 31 go with the next put
  EXPECT_EQ(Put(debugger.Get(), "UnderLineColorGreen", {CComVariant(static_cast<BYTE>(0x80))}), S_OK);
  EXPECT_EQ(textdesk::GetUnderLineColor(), 0x0080FFu);
  EXPECT_EQ(Put(debugger.Get(), "UnderLineColorBlue", {Short(0x12)}), S_OK);  // a script's number
  EXPECT_EQ(textdesk::GetUnderLineColor(), 0x1280FFu);
  EXPECT_EQ(Get(debugger.Get(), "UnderLineColorRed").bVal, 0xFF);
  struct Width {
    const char* word;
    DWORD stored;
    const char* read;
  };
  for (const Width& w : {Width{"bold", 3, "Bold"}, Width{"thin", 2, "Normal"}, Width{"SMART", 1, "Smart"}}) {
    EXPECT_EQ(Put(debugger.Get(), "UnderLineWidth", {Word(w.word)}), S_OK);
    EXPECT_EQ(textdesk::GetUnderLineWidth(), w.stored) << w.word;
    EXPECT_EQ(Text(Get(debugger.Get(), "UnderLineWidth")), w.read) << w.word;
  }
  // A stored width outside the words reads as a null string.
  textdesk::SetUnderLineWidth(0);
  EXPECT_EQ(Text(Get(debugger.Get(), "UnderLineWidth")), "<null>");

  EXPECT_EQ(Put(debugger.Get(), "DisplayUnderLine", {Bool(false)}), S_OK);
  EXPECT_EQ(Put(debugger.Get(), "UnderLineWidth", {Word("bold")}), S_OK);
  EXPECT_EQ(Put(debugger.Get(), "UnderLineColorRed", {Short(0)}), S_OK);
  EXPECT_EQ(textdesk::GetUnderLineWidth(), 0u);
  EXPECT_EQ(textdesk::GetUnderLineColor(), 0x1280FFu);
  EXPECT_EQ(Text(Get(debugger.Get(), "UnderLineWidth")), "<null>");
  EXPECT_EQ(Get(debugger.Get(), "UnderLineColorGreen").bVal, 0);
}

TEST_F(OptionAutoTest, OptionsThatOtherSettingsOverride) {
  // Window recycling of the editor profile hides the debugger's own.
  WriteEditorOption(EDOPT_WINDOW_RECYCLE, 1);
  textdesk::SetWindowRecylceFunction(1);
  EXPECT_EQ(Get(debugger.Get(), "WindowRecylceFunction").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Put(debugger.Get(), "WindowRecylceFunction", {Bool(false)}), S_OK);
  EXPECT_EQ(textdesk::GetWindowRecylceFunction(), 1u);
  WriteEditorOption(EDOPT_WINDOW_RECYCLE, 0);
  EXPECT_EQ(Get(debugger.Get(), "WindowRecylceFunction").boolVal, VARIANT_TRUE);
  EXPECT_EQ(Put(debugger.Get(), "WindowRecylceFunction", {Bool(false)}), S_OK);
  EXPECT_EQ(textdesk::GetWindowRecylceFunction(), 0u);

  // The length check does not exist on a device of two instruction sets.
  auto manager = NewScripted();
  manager->AnswerLong("GetConfigInt", 0);
  textdesk::Partners().manager = manager.Get();
  EXPECT_EQ(Put(debugger.Get(), "CheckMachineCodeLength", {Bool(true)}), S_OK);
  EXPECT_EQ(Get(debugger.Get(), "CheckMachineCodeLength").boolVal, VARIANT_TRUE);
  manager->AnswerLong("GetConfigInt", 3);
  EXPECT_EQ(Get(debugger.Get(), "CheckMachineCodeLength").boolVal, VARIANT_FALSE);
  EXPECT_EQ(Put(debugger.Get(), "CheckMachineCodeLength", {Bool(false)}), S_OK);
  manager->AnswerLong("GetConfigInt", 0);
  EXPECT_EQ(Get(debugger.Get(), "CheckMachineCodeLength").boolVal, VARIANT_TRUE);  // the put was ignored

  EXPECT_EQ(Put(debugger.Get(), "DisplayMachineCode", {Bool(true)}), S_OK);
  EXPECT_EQ(textdesk::GetDisplayMachineCode(), 1u);
  EXPECT_EQ(Put(debugger.Get(), "BrowseMix", {Bool(true)}), S_OK);
  EXPECT_EQ(Get(debugger.Get(), "BrowseMix").boolVal, VARIANT_TRUE);
}

}  // namespace
}  // namespace textdesk_test

namespace textdesk_test {
namespace {

TEST_F(OptionAutoTest, FontColorItemsAreTheEditorProfilesAndApplyStoresThem) {
  zc::ComPtr<zaddin::IFontColor> colours;
  ASSERT_EQ(
      textdesk::CTextFontColor::CreateComObject(nullptr, zaddin::IID_IFontColor, reinterpret_cast<void**>(&colours)),
      S_OK);
  TheProFile().LoadFontParameters();
  LONG count = 0;
  colours->GetItemCount(&count);
  EXPECT_EQ(count, 23);
  LONG r = 0, g = 0, b = 0;
  for (LONG bad : {23L, -1L}) {
    EXPECT_EQ(colours->GetForeColor(&r, &g, &b, bad), E_INVALIDARG) << bad;
    EXPECT_EQ(colours->SetBackColor(1, 2, 3, bad), E_INVALIDARG) << bad;
    EXPECT_EQ(colours->GetDefaultForeColor(&r, &g, &b, bad), E_INVALIDARG) << bad;
    BSTR name = nullptr;
    EXPECT_EQ(colours->GetItemName(bad, &name), E_INVALIDARG) << bad;
  }
  // Keyword (item 4) is blue by default; Text (0) automatic.
  ASSERT_EQ(colours->GetForeColor(&r, &g, &b, 4), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({0, 0, 255}));
  ASSERT_EQ(colours->GetForeColor(&r, &g, &b, 0), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({-1, -1, -1}));
  // Any automatic component stores automatic; Apply writes the profile.
  EXPECT_EQ(colours->SetForeColor(10, 20, 30, 4), S_OK);
  EXPECT_EQ(colours->SetBackColor(10, -1, 30, 4), S_OK);
  EXPECT_EQ(colours->SetFontAndSize(CComBSTR("Courier New").m_str, 12), S_OK);
  EXPECT_EQ(colours->Apply(), S_OK);
  TheProFile().LoadFontParameters();
  ASSERT_EQ(colours->GetForeColor(&r, &g, &b, 4), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({10, 20, 30}));
  ASSERT_EQ(colours->GetBackColor(&r, &g, &b, 4), S_OK);
  EXPECT_EQ(r, -1);
  VARIANT_BOOL fixed = VARIANT_FALSE;
  BSTR face = nullptr;
  LONG size = 0;
  ASSERT_EQ(colours->GetFontAndSize(&fixed, &face, &size), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(face), "Courier New");
  EXPECT_EQ(size, 12);
  SysFreeString(face);
  // The default is unchanged by the stored colour.
  ASSERT_EQ(colours->GetDefaultForeColor(&r, &g, &b, 4), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({0, 0, 255}));
}

}  // namespace
}  // namespace textdesk_test
