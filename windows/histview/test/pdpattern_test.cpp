// The PD compare pattern dialogs: the value check of the pattern entry,
// the tables' add rule, editing, loading from a debugger profile and what
// OK writes.
#include <filesystem>

#include "../src/pdpatterndlg.h"
#include "debuggerfakes/tracemodules.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "win/textfile.h"

namespace hvtest {
namespace {

using histview::CPDPatternDialog;
using histview::CPDTraceSettings;

TEST(PdPatternValue, HexadecimalNeedsALowerCaseXAndDecimalOnlyDigits) {
  struct Case {
    const char* text;
    bool ok;
    DWORD value;
  } cases[] = {{"", true, 0},      {"0x10", true, 16}, {"16", true, 16},   {"0xAbC", true, 0xABC},
               {"0X10", false, 0}, {"0x1g", false, 0}, {"12ab", false, 0}, {"-4", false, 0}};
  for (const Case& c : cases) {
    // Starts at 99, which no case expects, so an accepted text must really store its number. The
    // empty text therefore has to write 0, not merely be accepted. After a refusal the output is
    // not looked at.
    DWORD value = 99;
    EXPECT_EQ(c.ok, CPDPatternDialog::ParseValue(c.text, value)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

class PdPatternTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    // The format has to be in place before Connect and the dialogs. With it the list shows 0x1000
    // as "0x00001000".
    trace_->addressFormat = "0x%08X";
    pd_.Install(*trace_);
    ASSERT_EQ(S_OK, Connect());
  }
  // Runs the settings dialog; drive answers the button that ends it.
  INT_PTR Run(const std::function<int(CPDTraceSettings&)>& drive) {
    CPDTraceSettings dialog;
    // drive opens further dialogs while this one is still up, and the hook can run for those too.
    // The handle check passes over other windows, and the flag is set before drive is called so
    // that a nested call cannot start it a second time.
    bool driven = false;
    zt::ModalHookScope hook([&](HWND shown) {
      if (driven || shown != dialog.GetSafeHwnd()) return;
      driven = true;
      zui::PressDialogButton(shown, drive(dialog));
    });
    return dialog.DoModal();
  }
  // The pattern dialog's answer: its value text, then OK.
  static zui::ModalHook Entry(const char* text, int sizeIndex = -1, int maskIndex = -1) {
    // The capture copies the pointer and not the characters, so the text must outlive the hook.
    // The callers pass literals.
    return [=](HWND shown) {
      if (::GetDlgItem(shown, CPDPatternDialog::kValue) == HWND()) return;
      ::SetDlgItemTextA(shown, CPDPatternDialog::kValue, text);
      // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification is sent by hand to let
      // the dialog react to the new size. The mask is picked after that, so its index counts in
      // the list as it stands for that size.
      if (sizeIndex >= 0) {
        ::SendMessageA(::GetDlgItem(shown, CPDPatternDialog::kSize), CB_SETCURSEL, sizeIndex, 0);
        ::SendMessageA(shown, WM_COMMAND, MAKEWPARAM(CPDPatternDialog::kSize, CBN_SELCHANGE),
                       static_cast<LPARAM>(::GetDlgItem(shown, CPDPatternDialog::kSize).v));
      }
      if (maskIndex >= 0) ::SendMessageA(::GetDlgItem(shown, CPDPatternDialog::kMask), CB_SETCURSEL, maskIndex, 0);
      zui::PressDialogButton(shown, IDOK);
    };
  }
  dbgfake::FakePdModule pd_;
};

TEST_F(PdPatternTest, EntriesAreAddedEditedAndWrittenOnOk) {
  // The first field is the value and the second the mask's code: code 3 shows as 0x0000FFFF in the
  // list's third column.
  pd_.address[0] = {0x1000, 3, 0};
  pd_.addressUsed = 1;
  EXPECT_EQ(IDOK, Run([&](CPDTraceSettings& d) {
              EXPECT_EQ(1, d.m_wndAddress.GetItemCount());
              EXPECT_EQ("0x00001000", std::string(d.m_wndAddress.GetItemText(0, 1)));
              EXPECT_EQ("0x0000FFFF", std::string(d.m_wndAddress.GetItemText(0, 2)));
              {
                // Index -1 leaves the size alone. Mask index 1 becomes code 1 in the address
                // table.
                zt::ModalHookScope entry(Entry("0x2000", -1, 1));
                d.OnAddOrEdit(0);
              }
              EXPECT_EQ(2u, d.m_address.size());
              EXPECT_EQ(1u, d.m_address[1].code);
              // A data pattern of two bytes with the upper half masked.
              {
                // The mask index is not the code: with size index 1, "2 byte", mask index 1 gives
                // code 12.
                zt::ModalHookScope entry(Entry("0x12", 1, 1));
                d.OnAddOrEdit(1);
              }
              EXPECT_EQ(1u, d.m_data.size());
              EXPECT_EQ(12u, d.m_data[0].code);
              EXPECT_EQ("2 byte", std::string(d.m_wndData.GetItemText(0, 2)));
              // Editing the first address pattern.
              d.m_wndAddress.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
              {
                // With a row selected the same call edits that row. Neither index is given, so
                // code 3 must survive while the value changes to 0x3000.
                zt::ModalHookScope entry(Entry("0x3000"));
                d.OnAddOrEdit(0);
              }
              EXPECT_EQ(0x3000u, d.m_address[0].value);
              EXPECT_EQ(3u, d.m_address[0].code);
              return IDOK;
            }));
  // Each entry reads as value:code in hexadecimal, so the data pattern's code 12 appears as c.
  EXPECT_EQ("3000:3;2000:1;", pd_.AddressText());
  EXPECT_EQ("12:c;", pd_.DataText());
  // One OK sends the options once, although both tables have changed.
  EXPECT_EQ(1, pd_.optionsSent);
}

TEST_F(PdPatternTest, BadValuesAreRefusedWithAMessageInBothForms) {
  Run([&](CPDTraceSettings& d) {
    int shown = 0;
    zt::ModalHookScope entry([&](HWND dialog) {
      if (::GetDlgItem(dialog, CPDPatternDialog::kValue) == HWND()) return;
      // The first dialog is the address form and gets 0x1002, well formed but not a multiple of 4.
      // The second is the data form and gets 0X10, refused for its upper-case X.
      ++shown;
      zt::AnswerMessageBoxes({IDOK});
      ::SetDlgItemTextA(dialog, CPDPatternDialog::kValue, shown == 1 ? "0x1002" : "0X10");
      zui::PressDialogButton(dialog, IDOK);
      // A refused OK must leave the dialog open. That is also why Cancel has to be pressed
      // afterwards, or the modal loop would not end.
      EXPECT_TRUE(::IsWindow(dialog));
      EXPECT_EQ(1u, zui::MessageBoxLog().size());
      zui::PressDialogButton(dialog, IDCANCEL);
    });
    d.OnAddOrEdit(0);
    d.OnAddOrEdit(1);
    EXPECT_EQ(2, shown);
    EXPECT_TRUE(d.m_address.empty());
    EXPECT_TRUE(d.m_data.empty());
    return IDCANCEL;
  });
  EXPECT_EQ(0, pd_.optionsSent);
}

TEST_F(PdPatternTest, AFullTableCannotBeAddedTo) {
  for (auto& p : pd_.address) p = {0x100, 0, 0};
  // Marks all the entries as used. The limit holds for each table by itself, so the data table
  // still takes entries.
  pd_.addressUsed = pd_.address.size();
  Run([&](CPDTraceSettings& d) {
    EXPECT_FALSE(d.AddAllowed(0));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d.GetSafeHwnd(), CPDTraceSettings::kAddressAdd)));
    EXPECT_TRUE(d.AddAllowed(1));
    zt::ModalHookScope none([](HWND dialog) {
      if (::GetDlgItem(dialog, CPDPatternDialog::kValue) != HWND()) ADD_FAILURE() << "the entry opened";
    });
    // Called directly, since the disabled button cannot be pressed: the handler has to refuse by
    // itself as well.
    d.OnAddOrEdit(0);
    EXPECT_EQ(4u, d.m_address.size());
    return IDCANCEL;
  });
}

TEST_F(PdPatternTest, AProfileFillsBothTablesOrEmptiesThem) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/";
  // Numbers are hexadecimal without a prefix, so 1000 is read as 0x1000 and ab as 0xAB, and blanks
  // around them are ignored. The maximum of 2 decides the number of address rows, although just
  // one key is there.
  zw::WriteTextFile(folder + "pd.zdp",
                    "[TraceProperty]\nPDAddressPatternMax=2\nPDAddressPattern0= 1000 , 3 ,x\n"
                    "PDDataPatternMax=1\nPDDataPattern0=ab,0\n");
  zw::WriteTextFile(folder + "none.zdp", "[Other]\nA=1\n");
  pd_.address[0] = {0x40, 0, 0};
  pd_.addressUsed = 1;
  Run([&](CPDTraceSettings& d) {
    d.LoadProfile(folder + "pd.zdp");
    EXPECT_EQ(2u, d.m_address.size());
    EXPECT_EQ(1u, d.m_data.size());
    // EXPECT_EQ does not stop the test, so the sizes are checked again before the elements are
    // indexed.
    if (d.m_address.size() == 2 && d.m_data.size() == 1) {
      EXPECT_EQ(0x1000u, d.m_address[0].value);
      EXPECT_EQ(3u, d.m_address[0].code);
      EXPECT_EQ(0u, d.m_address[1].value);  // a missing key
      EXPECT_EQ(0xABu, d.m_data[0].value);
    }
    // The file dialog's answer is laid ready before the command that opens it. A profile without
    // the section empties both tables instead of leaving the old rows.
    zt::AnswerFileDialog({folder + "none.zdp"});
    ::SendMessageA(d.GetSafeHwnd(), WM_COMMAND, CPDTraceSettings::kLoad, 0);
    EXPECT_TRUE(d.m_address.empty());
    EXPECT_TRUE(d.m_data.empty());
    EXPECT_EQ(0, d.m_wndAddress.GetItemCount());
    return IDCANCEL;
  });
  // Nothing is written until OK.
  EXPECT_EQ("40:0;", pd_.AddressText());
}

}  // namespace
}  // namespace hvtest
