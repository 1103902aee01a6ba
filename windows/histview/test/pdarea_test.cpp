// The PD recording-area dialogs: the size rule, the address check through
// the evaluator, the enabled-area limit of the trace MCU mode, merging an
// overlapping area, and the dialog opened alone for an entered item.
#include "../src/pdareadlg.h"
#include "../src/pdpatterndlg.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"
#include "debuggerfakes/scripted.h"
#include "debuggerfakes/tracemodules.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "gdi/raster.h"
#include "ui/snapshot.h"

namespace hvtest {
namespace {

using histview::CPDRecAddressDialog;
using histview::CPDTraceRecording;

// Sizes go up to the next power of two between 8 and 0x800000: 9 gives 16, 100 gives 128, and
// 0x900000 is held at the upper limit. Text that is not wholly a number gives 8, as "12ab" shows,
// since 12 would have become 16.
TEST(PdAreaRules, SizesRoundUpToPowersOfTwoAndAreasOverlapByTheirRanges) {
  struct Case {
    const char* text;
    DWORD size;
  } sizes[] = {{"5", 8}, {"100", 128}, {"0x900000", 0x800000}, {"12ab", 8}, {"", 8},
               {"8", 8}, {"9", 16},    {"0x800000", 0x800000}};
  for (const Case& c : sizes) EXPECT_EQ(c.size, histview::AreaSizeOfText(c.text)) << c.text;
  // Sixteen bytes from 0x1000 end at 0x100F, so an area starting there shares one byte, while one
  // starting at 0x1010 merely adjoins.
  EXPECT_TRUE(histview::AreasOverlap(0x1000, 16, 0x100F, 8));
  EXPECT_TRUE(histview::AreasOverlap(0x1000, 0x100, 0x1010, 8));
  EXPECT_TRUE(histview::AreasOverlap(0x1010, 8, 0x1000, 0x100));
  EXPECT_FALSE(histview::AreasOverlap(0x1000, 16, 0x1010, 8));
  // The first area ends exactly at the top of the 32-bit range, where start plus size wraps to 0.
  // It must not be taken to reach the area at address 0.
  EXPECT_FALSE(histview::AreasOverlap(0xFFFFFFF8u, 8, 0, 8));
  // An entry of size 0 is dropped from the text, so "gone" does not appear.
  EXPECT_EQ("0x1000,a,16,1;0x2000,b,8,0;",
            histview::FormatAreas({{"a", 0x1000, 16, TRUE}, {"gone", 0x3000, 0, TRUE}, {"b", 0x2000, 8, FALSE}}));
  // Addresses are given here without the 0x that FormatAreas writes. Blanks around the name are
  // trimmed, and the size 0x10 is read as 16.
  const histview::PdAreas read = histview::ParseAreas("1000, main ,16,1;2000,x,0x10,0;");
  ASSERT_EQ(2u, read.size());
  EXPECT_EQ("main", read[0].text);
  EXPECT_EQ(16u, read[1].size);
  EXPECT_FALSE(read[1].enabled);
}

// Fixture with a fake PD module that holds the areas and an evaluator that answers from symbols_.
// A test sets pd_.areas or symbols_ before it opens a dialog, and afterwards reads the outcome
// from the dialog or from pd_.AreaText().
class PdAreaTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    trace_->configInts["Trace/OCDQuorAH"] = 1;
    pd_.Install(*trace_);
    evaluator_->members["EvaluateValue"] = [this](dbgfake::ScriptArgs& a) {
      const std::string text = dbgfake::ScriptedObject::Text(*a[0]);
      auto it = symbols_.find(text);
      // Plain addresses are not in the map and fail here as well. The merge test's 0x1008 is
      // accepted all the same, so the dialog does not depend on the evaluator for those.
      if (it == symbols_.end()) return E_FAIL;
      auto result = zc::MakeObject<dbgfake::ScriptedObject>();
      result->AnswerLong("GetKind", it->second.first);
      result->AnswerLong("GetAddress", it->second.second);
      result->AnswerLong("GetInteger", it->second.second);
      dbgfake::ScriptedObject::PutObject(*a[1], result.Get());
      return S_OK;
    };
    host_->SetObject("SymStore.Evaluate", evaluator_.Get());
    ASSERT_EQ(S_OK, Connect());
  }
  // The area dialog's answer: address and size texts, then OK (and Cancel
  // when it stays open).
  static zui::ModalHook Area(const char* address, const char* size, bool* stayed = nullptr) {
    // Windows without the address field are ignored, which lets the hook stay installed while
    // other boxes appear. The captures are plain pointers, so the texts and the flag must outlive
    // the hook.
    return [=](HWND shown) {
      if (::GetDlgItem(shown, CPDRecAddressDialog::kAddress) == HWND()) return;
      ::SetDlgItemTextA(shown, CPDRecAddressDialog::kAddress, address);
      ::SetDlgItemTextA(shown, CPDRecAddressDialog::kSize, size);
      zui::PressDialogButton(shown, IDOK);
      // Passed when OK is expected to be refused. The flag shows that the hook got this far; the
      // refusal itself shows in DoModal returning IDCANCEL, because an accepted OK would have
      // ended the dialog first.
      if (stayed) {
        *stayed = true;
        zui::PressDialogButton(shown, IDCANCEL);
      }
    };
  }
  dbgfake::FakePdModule pd_;
  zc::ComPtr<zc::ComObject<dbgfake::ScriptedObject>> evaluator_ = zc::MakeObject<dbgfake::ScriptedObject>();
  std::map<std::string, std::pair<LONG, LONG>> symbols_;  // text: kind, value
};

TEST_F(PdAreaTest, EachPdDialogAnswersF1WithItsTopic) {
  auto tree = zc::MakeObject<dbgfake::ScriptedObject>();
  dbgfake::ScriptedObject* raw = tree.Get();
  // Captures the bare pointer, since a counted one stored in the object's own handler would keep
  // the object alive for good.
  tree->members["GetCPUName"] = [raw](dbgfake::ScriptArgs&) {
    raw->result->vt = VT_BSTR;
    raw->result->bstrVal = zo::BstrFromAnsi("Quor");
    return S_OK;
  };
  host_->SetObject("TreeDesk.Service", tree.Get());
  zsh::ClearHtmlHelpLog();
  // Sends the F1 message and then Cancel, so one hook serves the five dialogs in turn and the log
  // keeps their order.
  auto helpThenCancel = [](HWND shown) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    ::SendMessageA(shown, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ::SendMessageA(shown, WM_COMMAND, IDCANCEL, 0);
  };
  {
    zt::ModalHookScope hook(helpThenCancel);
    histview::CPDTraceRecording list;
    list.DoModal();
    CPDRecAddressDialog area;
    area.DoModal();
    histview::CPDTraceSettings settings;
    settings.DoModal();
    histview::CPDPatternDialog address(histview::CPDPatternDialog::kAddressTemplate, nullptr);
    address.DoModal();
    histview::CPDPatternDialog data(histview::CPDPatternDialog::kDataTemplate, nullptr);
    data.DoModal();
  }
  std::vector<std::string> topics;
  for (const zsh::HtmlHelpCall& call : zsh::HtmlHelpLog()) {
    const std::size_t at = call.topic.find("::");
    // Skips the two colons and keeps the topic path; an entry without them is kept whole, so it
    // would show up in the comparison.
    topics.push_back(at == std::string::npos ? call.topic : call.topic.substr(at + 2));
  }
  EXPECT_EQ((std::vector<std::string>{"\\html\\DBG_DLG_TracePdSaveData.htm", "\\html\\DBG_DLG_TracePdSaveArea.htm",
                                      "\\html\\DBG_DLG_TracePdTraceSet.htm", "\\html\\DBG_DLG_TracePdAddressSet.htm",
                                      "\\html\\DBG_DLG_TracePdDataSet.htm"}),
            topics);
}

// The add or edit and delete buttons of the PD dialogs are drawn with the
// add-in's pictures, up and pressed.
TEST_F(PdAreaTest, ThePdDialogsButtonsShowTheirPictures) {
  // The low four style bits hold the button type. The second argument has to match the pressed
  // picture exactly: passing false requires that there is none, as for the list's delete button.
  const auto drawn = [](CBitmapButton& button, bool pressed) {
    const LONG style = ::GetWindowLongA(button.GetSafeHwnd(), GWL_STYLE);
    return (style & 0x0F) == BS_OWNERDRAW && zgdi::BitmapHasPixels(button.m_bitmap.GetSafeHandle()) &&
           pressed == (button.m_bitmapSel.GetSafeHandle() && zgdi::BitmapHasPixels(button.m_bitmapSel.GetSafeHandle()));
  };
  CPDTraceRecording list;
  {
    zt::ModalHookScope hook([&](HWND shown) {
      if (shown != list.GetSafeHwnd()) return;
      EXPECT_TRUE(drawn(list.m_addButton, true));
      EXPECT_TRUE(drawn(list.m_deleteButton, false));
      ::SendMessageA(shown, WM_COMMAND, IDCANCEL, 0);
    });
    list.DoModal();
  }
  histview::CPDTraceSettings settings;
  {
    zt::ModalHookScope hook([&](HWND shown) {
      if (shown != settings.GetSafeHwnd()) return;
      for (CBitmapButton& button : settings.m_buttons) EXPECT_TRUE(drawn(button, true));
      ::SendMessageA(shown, WM_COMMAND, IDCANCEL, 0);
    });
    settings.DoModal();
  }
}

TEST_F(PdAreaTest, AnAddressFromASymbolLosesBitZeroAPlainOneMustBeAligned) {
  // The symbol's odd value 0x1003 is accepted and becomes 0x1002, and the size 5 becomes 8.
  symbols_["buffer"] = {5, 0x1003};
  CPDRecAddressDialog dialog;
  {
    zt::ModalHookScope hook(Area("buffer", "5"));
    EXPECT_EQ(IDOK, dialog.DoModal());
  }
  EXPECT_TRUE(dialog.m_bNewArea);
  EXPECT_EQ(0x1002u, dialog.m_newArea.address);
  EXPECT_EQ(8u, dialog.m_newArea.size);
  EXPECT_EQ("buffer", dialog.m_newArea.text);
  // Four different reasons for refusal: a plain odd address, the two characters that separate
  // fields and areas in the stored text, and a name the evaluator does not know.
  for (const char* refused : {"0x1003", "a,b", "x;y", "nothing"}) {
    SCOPED_TRACE(refused);
    // Gives "a,b" a valid even value, so that its refusal can come from the comma alone and not
    // from a failed lookup.
    symbols_["a,b"] = {5, 0x2000};
    zt::AnswerMessageBoxes({IDOK});
    CPDRecAddressDialog again;
    bool stayed = false;
    zt::ModalHookScope hook(Area(refused, "8", &stayed));
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(1u, zui::MessageBoxLog().size());
    EXPECT_EQ("The address is not valid.", zui::MessageBoxLog()[0].text);
  }
}

TEST_F(PdAreaTest, InModeOneAThirdTickDoesNothingSilently) {
  pd_.mcuMode = 1;
  pd_.areas = {{0x1000, "a", 16, 1}, {0x2000, "b", 16, 1}, {0x3000, "c", 16, 0}};
  CPDTraceRecording dialog;
  zt::ModalHookScope hook([&](HWND shown) {
    if (shown != dialog.GetSafeHwnd()) return;
    EXPECT_EQ(3, dialog.m_wndList.GetItemCount());
    EXPECT_TRUE(dialog.m_wndList.GetCheck(0));
    EXPECT_FALSE(dialog.m_wndList.GetCheck(2));
    // Two of the three areas are enabled, which is the limit in this mode, so adding is barred
    // too.
    EXPECT_FALSE(dialog.AddAllowed());
    dialog.m_wndList.SetCheck(2, TRUE);  // refused: no box, no change
    EXPECT_FALSE(dialog.m_wndList.GetCheck(2));
    // Clearing the first tick frees a place, and the same tick that was refused a moment ago is
    // now taken.
    dialog.m_wndList.SetCheck(0, FALSE);
    dialog.m_wndList.SetCheck(2, TRUE);
    EXPECT_TRUE(dialog.m_wndList.GetCheck(2));
    zui::PressDialogButton(shown, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("1000,a,16,0;2000,b,16,1;3000,c,16,1;", pd_.AreaText());
  // The ticks made in between send nothing on their own; one transfer covers the whole change.
  EXPECT_EQ(1, pd_.optionsSent);
}

TEST_F(PdAreaTest, MergingAnOverlappingAreaWidensItToAPowerOfTwo) {
  pd_.areas = {{0x1000, "first", 16, 1}};
  CPDTraceRecording dialog;
  zt::ModalHookScope hook([&](HWND shown) {
    if (shown == dialog.GetSafeHwnd()) {
      // Opens the address dialog from within the hook. The same hook is then called again for that
      // dialog and for the overlap dialog, and tells them apart by their controls. The count below
      // is read after both have closed.
      dialog.OnAddOrEdit();
      EXPECT_EQ(1, dialog.m_wndList.GetItemCount());
      zui::PressDialogButton(shown, IDOK);
    } else if (::GetDlgItem(shown, CPDRecAddressDialog::kAddress) != HWND()) {
      ::SetDlgItemTextA(shown, CPDRecAddressDialog::kAddress, "0x1008");
      ::SetDlgItemTextA(shown, CPDRecAddressDialog::kSize, "16");
      zui::PressDialogButton(shown, IDOK);
    } else if (::GetDlgItem(shown, histview::CPDRecErrorDialog::kMerge) != HWND()) {
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(shown, histview::CPDRecErrorDialog::kMerge)));
      EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(shown, histview::CPDRecErrorDialog::kOk)));
      ::SendMessageA(shown, WM_COMMAND, histview::CPDRecErrorDialog::kMerge, 0);
    }
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  // The areas cover 0x1000 to 0x100F and 0x1008 to 0x1017, together 24 bytes from 0x1000. That
  // rounds up to 32, and the merged area keeps the name of the existing one.
  EXPECT_EQ("1000,first,32,1;", pd_.AreaText());
}

TEST_F(PdAreaTest, AnEnteredItemIsAddedToTheModulesList) {
  pd_.areas = {{0x1000, "a", 16, 1}};
  zt::ModalHookScope hook([](HWND shown) {
    if (::GetDlgItem(shown, CPDRecAddressDialog::kAddress) == HWND()) return;
    char text[32] = {};
    ::GetDlgItemTextA(shown, CPDRecAddressDialog::kAddress, text, sizeof text);
    EXPECT_STREQ("0x4000", text);
    zui::PressDialogButton(shown, IDOK);
  });
  // The dialog starts out with the entered text, and OK is pressed without changing it. The size
  // 100 is stored as 128, and the text 0x4000 also serves as the area's name.
  EXPECT_EQ(S_OK, histview::RunPdRecAddressDialog("0x4000", 0x4000, 100));
  EXPECT_EQ("1000,a,16,1;4000,0x4000,128,1;", pd_.AreaText());
}

}  // namespace
}  // namespace hvtest

namespace hvtest {
namespace {

TEST_F(PdAreaTest, TheListShowsEachAreaWithItsCheckBox) {
  pd_.areas = {{0x1000, "main_buffer_with_a_long_name", 16, 1}, {0x2000, "b", 0x800000, 0}};
  // Turned on before the dialog exists, so its first painting already reaches the raster, and
  // turned off after DoModal because the switch is global.
  zgdi::SetRasterEnabled(true);
  CPDTraceRecording dialog;
  zt::ModalHookScope hook([&](HWND shown) {
    if (shown != dialog.GetSafeHwnd()) return;
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(dialog.m_wndList.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, HISTVIEW_GOLDEN_DIR, "pd_recording_list.png"));
    zui::PressDialogButton(shown, IDCANCEL);
  });
  dialog.DoModal();
  zgdi::SetRasterEnabled(false);
}

}  // namespace
}  // namespace hvtest
