// The Kavel/C1 flash password sequence against a recording Kavel target
// and scripted dialogs.
#include "conn/c1dialogs.h"
#include "conn/pagebase.h"
#include "conn/c1sequence.h"

#include <deque>
#include <functional>

#include "conn_fixture.h"
#include "win/crypt.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr HRESULT kRefused = static_cast<HRESULT>(0x800400D1);  // bit 18 set

class RecordingKavel : public rc::FlashPasswordTarget {
 public:
  SHORT check = 1, status = 0;
  LONG mode = 2;
  HRESULT modeResult = S_OK, eraseResult = S_OK;
  std::deque<HRESULT> enterResults;  // answers to SetFlashMode(1), S_OK when empty
  std::vector<std::string> calls;

  HRESULT PasswordCheck(SHORT& on) override {
    on = check;
    return S_OK;
  }
  HRESULT GetFlashMode(LONG& m) override {
    m = mode;
    return modeResult;
  }
  HRESULT SetFlashMode(LONG m) override {
    calls.push_back("mode " + std::to_string(m));
    if (m != 1) return S_OK;
    if (enterResults.empty()) return S_OK;
    const HRESULT r = enterResults.front();
    enterResults.pop_front();
    return r;
  }
  HRESULT GetFlashSecurityStatus(SHORT& s) override {
    s = status;
    return S_OK;
  }
  HRESULT SetFlashPassword(ULONG first, ULONG second, const std::vector<BYTE>* code) override {
    char text[64];
    std::snprintf(text, sizeof text, "password 0x%lx 0x%lx %zu", static_cast<unsigned long>(first),
                  static_cast<unsigned long>(second), code ? code->size() : 0);
    calls.push_back(text);
    return S_OK;
  }
  HRESULT EraseFlash() override {
    calls.push_back("erase");
    return eraseResult;
  }
  std::vector<ULONG> areas;
  HRESULT areasResult = E_NOTIMPL;
  HRESULT GetFlashAreas(std::vector<ULONG>& numbers) override {
    numbers = areas;
    return areasResult;
  }
};

class ScriptedUi : public rc::FlashPasswordUi {
 public:
  std::deque<bool> asks;
  std::vector<std::string> shown;
  std::deque<std::function<INT_PTR(rc::FlashPasswordSequence&)>> dialogs;
  int dialogRuns = 0;

  void Show(UINT text) override { shown.push_back("show " + std::to_string(text)); }
  bool Ask(UINT text) override {
    shown.push_back("ask " + std::to_string(text));
    const bool answer = !asks.empty() && asks.front();
    if (!asks.empty()) asks.pop_front();
    return answer;
  }
  bool ConfirmErase() override {
    shown.push_back("confirm");
    return true;
  }
  INT_PTR RunPasswordDialog(rc::FlashPasswordSequence& s) override {
    ++dialogRuns;
    if (dialogs.empty()) return IDCANCEL;
    auto run = dialogs.front();
    dialogs.pop_front();
    return run(s);
  }
};

// A valid entry, as typed.
rc::FlashPasswordEntry Typed() {
  rc::FlashPasswordEntry e;
  e.form = 0;
  e.firstText = "0x100";
  e.secondText = "0x200";
  e.codeText = "abcdefgh";
  e.remember = 1;
  return e;
}

// The dialog typed with a valid code and OK.
INT_PTR TypeCode(rc::FlashPasswordSequence& s) {
  s.entry = Typed();
  return s.DialogOk() ? IDOK : IDCANCEL;
}

class C1Sequence : public ConnTest {
 protected:
  RecordingKavel kavel;
  ScriptedUi ui;
  void Remember() {
    host.Set("", "Connect", "DisplayDialog", "1");
    host.Set("", "Connect", "CodeCount", "1");
    host.Set("", "Connect", "CodeData0", "3104,3136,3168,3200,3232,3264,3296,3328");  // "abcdefgh"
    host.Set("", "Connect", "Length", "256");
    host.Set("", "Connect", "CodeAddr", "512");
  }
  int Run() {
    rc::FlashPasswordSequence sequence(host, kavel, ui);
    return sequence.Run();
  }
};

TEST_F(C1Sequence, NoCheckOrAnotherFlashModeShowNothing) {
  kavel.check = 0;
  EXPECT_EQ(Run(), 1);
  kavel.check = 1;
  kavel.mode = 1;
  EXPECT_EQ(Run(), 0);
  kavel.mode = 2;
  kavel.modeResult = E_FAIL;
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(kavel.calls.empty());
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(ui.dialogRuns, 0);
}

TEST_F(C1Sequence, ARememberedCodeIsSentSilentlyAndTheDialogComesOnlyAfterARefusal) {
  Remember();
  kavel.status = 1;  // E
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0x100 0x200 8", "mode 1"}));
  EXPECT_EQ(ui.dialogRuns, 0);

  kavel.calls.clear();
  kavel.status = 1 | 8;  // E and P
  kavel.enterResults = {kRefused};
  ui.dialogs = {TypeCode};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"show 17698"});
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0x100 0x200 8", "mode 1", "mode 4", "mode 2",
                                                   "password 0x100 0x200 8", "mode 1"}));
  EXPECT_TRUE(zw::IsProtectedText(host.Key("", "Connect", "CodeData0")));
}

TEST_F(C1Sequence, AReadProtectedChipAsksFirst) {
  kavel.status = 6;
  ui.asks = {false};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"ask 17699"});
  EXPECT_TRUE(kavel.calls.empty());

  // Agreed, without P: the flash is erased and the debug unit entered.
  ui.shown.clear();
  ui.asks = {true};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0xf800 0xf800 0", "erase", "mode 1"}));
  EXPECT_EQ(host.errors, (std::vector<std::pair<LONG, std::string>>{{rc::kMsgFlashErased, ""}}));
}

TEST_F(C1Sequence, EraseInTheDialogThenOkSendsNoCodeAgain) {
  kavel.status = 1 | 8;  // E and P, nothing remembered: the dialog
  ui.dialogs = {[](rc::FlashPasswordSequence& s) {
    TypeCode(s);
    s.EraseFromDialog();
    return s.DialogOk() ? IDOK : IDCANCEL;
  }};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"confirm"});
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0x100 0x200 8", "erase", "mode 1"}));
}

// Without P the erase sends the password as typed, read but not checked
// (an empty address stands as 0xF800, a code that does not read is left
// out).
TEST_F(C1Sequence, EraseWithoutAPasswordProtectionSendsWhatWasTyped) {
  kavel.status = 1;
  struct Case {
    const char *first, *second, *code, *sent;
  } cases[] = {
      {"0x100", "0x200", "abcdefgh", "password 0x100 0x200 8"},
      {"", "0x200", "", "password 0xf800 0x200 0"},
      {"0x100", "0x200", "abc", "password 0x100 0x200 0"},
  };
  for (const Case& c : cases) {
    kavel.calls.clear();
    rc::FlashPasswordSequence s(host, kavel, ui);
    s.entry.firstText = c.first;
    s.entry.secondText = c.second;
    s.entry.codeText = c.code;
    s.EraseFromDialog();
    EXPECT_EQ(kavel.calls, (std::vector<std::string>{c.sent, "erase"})) << c.first << "/" << c.code;
    EXPECT_TRUE(s.erased);
  }
}

TEST_F(C1Sequence, TheDialogsEnds) {
  kavel.status = 1 | 8;
  // Cancel, and a dialog that cannot be made, answer 0; other ends show it again.
  for (INT_PTR end : {INT_PTR{IDCANCEL}, INT_PTR{-1}}) {
    ui.dialogs = {[](rc::FlashPasswordSequence&) { return INT_PTR{IDABORT}; },
                  [end](rc::FlashPasswordSequence&) { return end; }};
    ui.dialogRuns = 0;
    EXPECT_EQ(Run(), 0) << end;
    EXPECT_EQ(ui.dialogRuns, 2) << end;
  }
  // A refused entry stays in the dialog with 17697.
  ui.shown.clear();
  ui.dialogs = {[](rc::FlashPasswordSequence& s) {
                  s.entry.firstText = "0x100";
                  s.entry.secondText = "0x200";
                  s.entry.codeText = "short";
                  return s.DialogOk() ? IDOK : INT_PTR{IDRETRY};
                },
                TypeCode};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(ui.shown, std::vector<std::string>{"show 17697"});
}

// The wizard page's Next: what is sent, shown and kept for each set of
// security flags and answers.
TEST_F(C1Sequence, TheWizardsNextFollowsTheSecurityFlags) {
  const std::string sent = "password 0x100 0x200 8";
  struct Case {
    const char* what;
    SHORT flags;
    std::deque<bool> asks;
    std::deque<HRESULT> enters;
    HRESULT erase;
    int answer;
    std::vector<std::string> calls, shown;
  } cases[] = {
      {"read protection declined", 6, {false}, {}, S_OK, 0, {}, {"ask 17699"}},
      {"read protection: sent, erased, entered", 6, {true}, {}, S_OK, 2, {sent, "erase", "mode 1"}, {"ask 17699"}},
      {"read protection: the erase fails",
       6,
       {true},
       {},
       E_FAIL,
       0,
       {sent, "erase", "mode 4", "mode 2"},
       {"ask 17699"}},
      {"read protection: entering is refused",
       6,
       {true},
       {kRefused},
       S_OK,
       0,
       {sent, "erase", "mode 1", "mode 4", "mode 2"},
       {"ask 17699", "show 17698"}},
      {"erase state, refused with P",
       1 | 8,
       {},
       {kRefused},
       S_OK,
       0,
       {sent, "mode 1", "mode 4", "mode 2"},
       {"show 17698"}},
      {"erase state, refused, erase declined",
       1,
       {false},
       {kRefused},
       S_OK,
       0,
       {sent, "mode 1", "mode 4", "mode 2"},
       {"ask 17700"}},
      {"erase state, refused, erased, entered",
       1,
       {true},
       {kRefused, S_OK},
       S_OK,
       2,
       {sent, "mode 1", "mode 4", "mode 2", "erase", "mode 1"},
       {"ask 17700"}},
      {"erase state, refused twice",
       1,
       {true},
       {kRefused, kRefused},
       S_OK,
       0,
       {sent, "mode 1", "mode 4", "mode 2", "erase", "mode 1", "mode 4", "mode 2"},
       {"ask 17700", "show 17698"}},
      {"erase state, another answer after the erase",
       1,
       {true},
       {kRefused, E_FAIL},
       S_OK,
       0,
       {sent, "mode 1", "mode 4", "mode 2", "erase", "mode 1", "mode 4", "mode 2"},
       {"ask 17700"}},
      {"erase state, another first answer", 1, {}, {E_FAIL}, S_OK, 0, {sent, "mode 1", "mode 4", "mode 2"}, {}},
      {"no flags, taken", 0, {}, {}, S_OK, 2, {sent, "mode 1"}, {}},
      {"no flags, refused", 0, {}, {kRefused}, S_OK, 0, {sent, "mode 1", "mode 4", "mode 2"}, {"show 17698"}},
  };
  for (const Case& c : cases) {
    kavel = RecordingKavel{};
    ui = ScriptedUi{};
    host.Set("", "Connect", "DisplayDialog", "");
    kavel.status = c.flags;
    kavel.enterResults = c.enters;
    kavel.eraseResult = c.erase;
    ui.asks = c.asks;
    rc::FlashPasswordSequence sequence(host, kavel, ui);
    TypeCode(sequence);
    EXPECT_EQ(sequence.WizardNext(""), c.answer) << c.what;
    EXPECT_EQ(kavel.calls, c.calls) << c.what;
    EXPECT_EQ(ui.shown, c.shown) << c.what;
    // Kept only when the page goes on.
    EXPECT_EQ(host.Key("", "Connect", "DisplayDialog"), c.answer == 2 ? "1" : "") << c.what;
  }
}

TEST_F(C1Sequence, TheWizardsNextChecksTheEntryAndTheStateFirst) {
  // Addresses outside the target's flash areas, or a short code: 17697, nothing sent.
  kavel.areas = {0x1000, 0x1FFFF};
  kavel.areasResult = S_OK;
  for (const char* code : {"abcdefgh", "abc"}) {
    ui.shown.clear();
    rc::FlashPasswordSequence sequence(host, kavel, ui);
    sequence.entry = Typed();
    sequence.entry.codeText = code;
    EXPECT_EQ(sequence.WizardNext(""), 0) << code;
    EXPECT_EQ(ui.shown, std::vector<std::string>{"show 17697"}) << code;
  }
  EXPECT_TRUE(kavel.calls.empty());
  // Inside them it goes on; a target no longer asking goes on at once.
  kavel.areas = {0x0, 0x1FFFF};
  kavel.mode = 1;
  rc::FlashPasswordSequence inside(host, kavel, ui);
  inside.entry = Typed();
  EXPECT_EQ(inside.WizardNext(""), 1);
  EXPECT_TRUE(kavel.calls.empty());
  // A failing state read keeps the page.
  kavel.mode = 2;
  kavel.modeResult = E_FAIL;
  EXPECT_EQ(inside.WizardNext(""), 0);
  EXPECT_TRUE(kavel.calls.empty());
}

TEST_F(C1Sequence, TheWizardKeepsNoCodeWhenTheBoxIsCleared) {
  rc::FlashPasswordSequence sequence(host, kavel, ui);
  TypeCode(sequence);
  sequence.entry.remember = 0;
  EXPECT_EQ(sequence.WizardNext(""), 2);
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0x100 0x200 8", "mode 1"}));
  EXPECT_EQ(host.Key("", "Connect", "DisplayDialog"), "0");
  EXPECT_FALSE(host.Has("", "Connect", "CodeData0"));
}

TEST(C1Refusal, OnlyTheSecurityCodesRefuse) {
  EXPECT_TRUE(rc::IsFlashRefusal(static_cast<HRESULT>(0x800400D0)));
  EXPECT_TRUE(rc::IsFlashRefusal(kRefused));
  EXPECT_FALSE(rc::IsFlashRefusal(static_cast<HRESULT>(0x800300D1)));
  EXPECT_FALSE(rc::IsFlashRefusal(static_cast<HRESULT>(0x800400D2)));
  EXPECT_FALSE(rc::IsFlashRefusal(S_OK));
}

// The sequence's dialog in its real window, typed into and confirmed.
class WindowUi : public ScriptedUi {
 public:
  explicit WindowUi(FakeConnHost& host) : host_(host) {}
  std::function<void(HWND)> type;
  INT_PTR RunPasswordDialog(rc::FlashPasswordSequence& s) override {
    ++dialogRuns;
    rc::CSelectBrixKavelC1PassDlg dialog(host_, s);
    zt::ModalHookScope hook([this](HWND window) { type(window); });
    return dialog.DoModal();
  }

 private:
  FakeConnHost& host_;
};

TEST_F(C1Sequence, ThePasswordWindowRefusesABadCodeAndTakesAGoodOne) {
  kavel.status = 1 | 8;
  WindowUi window(host);
  bool remembered = false;
  window.type = [&](HWND dialog) {
    remembered = IsDlgButtonChecked(dialog, rc::IDC_PASS_REMEMBER) == BST_CHECKED;
    SetDlgItemTextA(dialog, rc::IDC_PASS_FIRST, "0x100");
    SetDlgItemTextA(dialog, rc::IDC_PASS_SECOND, "0x200");
    SetDlgItemTextA(dialog, rc::IDC_PASS_CODE, "aaabbbcc");
    zui::PressDialogButton(dialog, IDOK);
    EXPECT_TRUE(IsWindow(dialog));
    CheckRadioButton(dialog, rc::IDC_PASS_CHARACTERS, rc::IDC_PASS_HEX, rc::IDC_PASS_HEX);
    SetDlgItemTextA(dialog, rc::IDC_PASS_CODE, "0102030405060708");
    zui::PressDialogButton(dialog, IDOK);
  };
  rc::FlashPasswordSequence sequence(host, kavel, window);
  EXPECT_EQ(sequence.Run(), 1);
  EXPECT_TRUE(remembered);
  EXPECT_EQ(window.shown, std::vector<std::string>{"show 17697"});
  EXPECT_EQ(kavel.calls, (std::vector<std::string>{"password 0x100 0x200 8", "mode 1"}));
  EXPECT_EQ(host.Key("", "Connect", "ASCIICode"), "1");
}

TEST_F(C1Sequence, TheWarningDialogShowsItsTextAndHidesCancelWhenNotAllowed) {
  for (bool cancel : {false, true}) {
    rc::CPasswordErrDlg dialog(host, rc::IDS_PASSWORD_READ_PROTECT, cancel);
    zt::ModalHookScope hook([&](HWND window) {
      EXPECT_EQ(DlgText(window, rc::IDC_PASSERR_TEXT), rc::ResourceText(rc::IDS_PASSWORD_READ_PROTECT));
      EXPECT_EQ(IsWindowVisible(GetDlgItem(window, IDCANCEL)) != FALSE, cancel);
      zui::PressDialogButton(window, 9);
      zui::PressDialogButton(window, cancel ? IDCANCEL : IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), cancel ? IDCANCEL : IDOK);
  }
  EXPECT_EQ(host.helpTopics.size(), 2u);
  EXPECT_EQ(host.helpTopics[0], "html\\DBG_DLG_ConnectionPasswordC1_ReadProtect.htm");
}

}  // namespace
}  // namespace conntest
