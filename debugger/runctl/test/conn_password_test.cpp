// The Kavel/C1 flash password's checks and remembered code, and the Calder
// board password's stored words and connect-time check.
#include <map>

#include "conn/boardpassword.h"
#include "conn/c1dialogs.h"
#include "conn/c1password.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"
#include "win/crypt.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

// n printable characters without three equal ones in a row.
std::string Printable(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += static_cast<char>('!' + i % 90);
  return text;
}

// n bytes of alternating hexadecimal pairs.
std::string HexRun(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += i % 2 ? "12" : "34";
  return text;
}

TEST(C1PasswordCode, LengthsCharactersAndRuns) {
  const struct {
    int form;
    std::string text;
    bool taken;
  } cases[] = {
      {0, "abcdefg", false},
      {0, "abcdefgh", true},
      {0, Printable(255), true},
      {0, Printable(256), false},
      {0, "abccdefg", true},
      {0, "abcccdef", false},
      {0, "abc\tdefg", false},
      {0,
       "abc\x7f"
       "defg",
       false},
      {0,
       "abc\xe9"
       "defg",
       false},
      {0, "abc defg", true},
      {1, "0123456789abcdef", true},
      {1, "0123456789ABCDE", false},
      {1, "0x23456789abcdef", false},
      {1, "01234567 9abcdef", false},
      {1, "0101020203030405", true},
      {1, "0101010304050607", false},
      {1, HexRun(255), true},
      {1, std::string(512, '1'), false},
      {0, "", false},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> bytes{9};
    EXPECT_EQ(rc::ParseFlashCode(c.form, c.text, bytes), c.taken) << c.form << " " << c.text.size() << " " << c.text;
    if (c.taken) {
      EXPECT_EQ(bytes.size(), c.form ? c.text.size() / 2 : c.text.size());
      EXPECT_EQ(rc::CodeText(c.form, bytes), c.form ? conntest::Lower(c.text) : c.text);
    } else {
      EXPECT_TRUE(bytes.empty());
    }
  }
}

TEST(C1PasswordCode, AddressesMustLieInARangeWhenThereAreRanges) {
  const rc::AddressRanges ranges = rc::RangesFromPairs({0x100, 0x1FF, 0x8000, 0x8FFF, 7});
  ASSERT_EQ(ranges.size(), 2u);
  const struct {
    std::string text;
    bool inRanges, alone;
  } cases[] = {{"0x100", true, true}, {"0x1ff", true, true},  {"0x200", false, true},
               {"32768", true, true}, {"0100", false, true},  {"0x8fff0", false, true},
               {"", false, false},    {"0x1g", false, false}, {"0x100000000", false, false}};
  for (const auto& c : cases) {
    ULONG value = 0;
    EXPECT_EQ(rc::ParseAddressInRanges(c.text, ranges, value), c.inRanges) << c.text;
    EXPECT_EQ(rc::ParseAddressInRanges(c.text, {}, value), c.alone) << c.text;
  }
  rc::FlashPasswordEntry entry;
  entry.firstText = "0x100";
  entry.secondText = "0x9000";
  entry.codeText = "abcdefgh";
  EXPECT_FALSE(rc::ValidateCode(entry, ranges));
  EXPECT_TRUE(entry.code.empty());
  entry.secondText = "0x8000";
  ASSERT_TRUE(rc::ValidateCode(entry, ranges));
  EXPECT_EQ(entry.first, 0x100u);
  EXPECT_EQ(entry.second, 0x8000u);
  EXPECT_EQ(entry.code, (std::vector<BYTE>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
  entry.ClearCode();
  EXPECT_TRUE(entry.code.empty() && entry.codeText.empty());
}

class C1PasswordStore : public ConnTest {
 protected:
  FakeConnHost host;
  const std::string profile = "C:\\Work\\Other.zdp";

  std::string Stored() {
    std::string all;
    for (const auto& [key, value] : host.profiles[Lower(profile)]) all += key + "=" + value + "\n";
    return all;
  }
};

TEST_F(C1PasswordStore, TheCodeIsStoredProtectedAndReadBack) {
  rc::FlashPasswordEntry entry;
  entry.form = 1;
  entry.remember = 1;
  entry.firstText = "0x10";
  entry.secondText = "0x20";
  entry.codeText = "a1b2c3d4e5f60718";
  ASSERT_TRUE(rc::ValidateCode(entry, {}));
  rc::SaveRememberedCode(host, profile, entry);
  // Neither the code nor its legacy numbers stand in the clear; the
  // protected value is left out of the search, since its random hexadecimal
  // digits may hold any four of them.
  const std::string code = host.Key(profile, "Connect", "CodeData0");
  EXPECT_TRUE(zw::IsProtectedText(code));
  std::string stored = Stored();
  stored.erase(stored.find(code), code.size());
  EXPECT_EQ(stored.find("a1b2"), std::string::npos) << stored;
  for (const char* number : {"5152", "5696", "6240"})  // the first bytes in the legacy form
    EXPECT_EQ(stored.find(number), std::string::npos) << stored;
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "1");
  EXPECT_EQ(host.Key(profile, "Connect", "Length"), "16");
  EXPECT_EQ(host.Key(profile, "Connect", "CodeAddr"), "32");

  rc::FlashPasswordEntry back;
  EXPECT_EQ(rc::LoadRememberedCode(host, profile, back, 0), 0);
  EXPECT_EQ(back.form, 1);
  EXPECT_EQ(back.remember, 1);
  EXPECT_EQ(back.code, entry.code);
  EXPECT_EQ(back.codeText, "a1b2c3d4e5f60718");
  EXPECT_EQ(back.firstText, "0x10");
  EXPECT_EQ(back.secondText, "0x20");

  // The execution server's own comparison reads the same stored form.
  std::vector<std::string> lines{host.Key(profile, "Connect", "CodeData0")};
  EXPECT_EQ(runctl::RememberedPasswordBytes(lines), entry.code);
}

TEST_F(C1PasswordStore, LegacyNumbersIncludingNegativeOnesReadBackAndAreReplaced) {
  // Bytes 0x41, 0x80, 0xFF, 0x00 as signed values shifted left by 5.
  host.Set(profile, "Connect", "DisplayDialog", "1");
  host.Set(profile, "Connect", "ASCIICode", "1");
  host.Set(profile, "Connect", "CodeCount", "2");
  host.Set(profile, "Connect", "CodeData0", "2080,-4096");
  host.Set(profile, "Connect", "CodeData1", "-32,0");
  host.Set(profile, "Connect", "Length", "256");
  rc::FlashPasswordEntry entry;
  ASSERT_EQ(rc::LoadRememberedCode(host, profile, entry, 0), 0);
  EXPECT_EQ(entry.code, (std::vector<BYTE>{0x41, 0x80, 0xFF, 0x00}));
  EXPECT_EQ(entry.codeText, "4180ff00");
  EXPECT_EQ(entry.firstText, "0x100");
  EXPECT_EQ(entry.secondText, "0x0");
  rc::SaveRememberedCode(host, profile, entry);
  EXPECT_EQ(host.Key(profile, "Connect", "CodeCount"), "1");
  EXPECT_TRUE(zw::IsProtectedText(host.Key(profile, "Connect", "CodeData0")));
  EXPECT_EQ(host.Key(profile, "Connect", "CodeData1"), "");
  rc::FlashPasswordEntry again;
  rc::LoadRememberedCode(host, profile, again, 0);
  EXPECT_EQ(again.code, entry.code);
}

// A profile that stops using its code keeps it, but never in the legacy
// clear form: the code is rewritten protected and the other keys stay.
TEST_F(C1PasswordStore, ForgettingALegacyCodeLeavesItProtected) {
  host.Set(profile, "Connect", "DisplayDialog", "1");
  host.Set(profile, "Connect", "ASCIICode", "1");
  host.Set(profile, "Connect", "CodeCount", "2");
  host.Set(profile, "Connect", "CodeData0", "2080,-4096");
  host.Set(profile, "Connect", "CodeData1", "-32,0");
  host.Set(profile, "Connect", "Length", "256");
  rc::FlashPasswordEntry entry;
  ASSERT_EQ(rc::LoadRememberedCode(host, profile, entry, 0), 0);
  entry.remember = 0;
  rc::SaveRememberedCode(host, profile, entry);
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "0");
  EXPECT_TRUE(zw::IsProtectedText(host.Key(profile, "Connect", "CodeData0")));
  EXPECT_EQ(host.Key(profile, "Connect", "CodeData1"), "");
  EXPECT_EQ(Stored().find("-4096"), std::string::npos);
  EXPECT_EQ(host.Key(profile, "Connect", "ASCIICode"), "1");
  EXPECT_EQ(host.Key(profile, "Connect", "Length"), "256");
  EXPECT_EQ(rc::ReadRememberedCodeBytes(host, profile), (std::vector<BYTE>{0x41, 0x80, 0xFF, 0x00}));

  // Saved again (or when the code is protected already) nothing more is written.
  host.writes.clear();
  rc::SaveRememberedCode(host, profile, entry);
  EXPECT_EQ(host.writes, std::vector<std::string>{"Connect/DisplayDialog"});
}

TEST_F(C1PasswordStore, AtMost255LegacyBytesAreTaken) {
  std::string line;
  for (int i = 0; i < 20; ++i) line += (i ? "," : "") + std::to_string(32 * (i + 1));
  host.Set(profile, "Connect", "CodeCount", "13");
  for (int n = 0; n < 13; ++n) host.Set(profile, "Connect", "CodeData" + std::to_string(n), line);
  EXPECT_EQ(rc::ReadRememberedCodeBytes(host, profile).size(), 255u);
}

TEST_F(C1PasswordStore, NothingRememberedAndForgettingKeepTheOtherKeys) {
  rc::FlashPasswordEntry entry;
  entry.firstText = "x";
  entry.codeText = "abcdefgh";
  EXPECT_EQ(rc::LoadRememberedCode(host, profile, entry, 1), 1);
  EXPECT_TRUE(entry.firstText.empty() && entry.codeText.empty() && entry.code.empty());
  EXPECT_EQ(entry.remember, 1);

  host.Set(profile, "Connect", "ASCIICode", "1");
  host.Set(profile, "Connect", "CodeCount", "1");
  const std::string old = zw::ProtectToText("old code");
  host.Set(profile, "Connect", "CodeData0", old);
  entry.remember = 0;
  entry.code = {1, 2, 3};
  rc::SaveRememberedCode(host, profile, entry);
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "0");
  EXPECT_EQ(host.Key(profile, "Connect", "CodeData0"), old);
  EXPECT_EQ(host.writes, std::vector<std::string>{"Connect/DisplayDialog"});
  entry.remember = 1;
  entry.code.clear();
  rc::SaveRememberedCode(host, profile, entry);
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "0");
}

class BoardPassword : public ConnTest {
 protected:
  FakeConnHost host;
  std::map<ULONG, BYTE> memory;
  bool readFails = false;
  std::vector<UINT> messages;
  int dialogs = 0;
  bool dialogOk = false;
  SHORT calder = 1;

  rc::CalderCheck Check() {
    rc::CalderCheck check;
    check.read = [this](ULONG address, ULONG count, std::vector<BYTE>& bytes) {
      if (readFails) return false;
      bytes.clear();
      for (ULONG i = 0; i < count; ++i) bytes.push_back(memory.count(address + i) ? memory[address + i] : 0xFF);
      return true;
    };
    check.isCalderDevice = [this](SHORT& flag) {
      flag = calder;
      return S_OK;
    };
    check.showMessage = [this](UINT text) { messages.push_back(text); };
    check.runDialog = [this] {
      ++dialogs;
      return dialogOk;
    };
    return check;
  }
  void Device(const std::vector<BYTE>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      memory[rc::kCalderSecurityAddress + static_cast<ULONG>(i)] = bytes[i];
  }
};

TEST_F(BoardPassword, WordsRoundTripProtectedAndLegacyValuesAreRead) {
  rc::StoreRememberedPassword(host, "", {"DEADBEEF", "", "0x1"});
  const std::string stored = host.Key("", "Connect", "jaggy");
  EXPECT_TRUE(zw::IsProtectedText(stored));
  EXPECT_EQ(Lower(stored).find("deadbeef"), std::string::npos);
  rc::PasswordWords words;
  ASSERT_TRUE(rc::ReadRememberedPassword(host, "", words));
  EXPECT_EQ(words, (rc::PasswordWords{"DEADBEEF", "", "0x1"}));

  // Legacy: the words 0x12345678, empty, 0x80000001 rotated left by 5.
  host.Set("", "Connect", "jaggy", "1183502082,,48");
  ASSERT_TRUE(rc::ReadRememberedPassword(host, "", words));
  EXPECT_EQ(words, (rc::PasswordWords{"12345678", "", "80000001"}));
  for (const char* none : {"1,2", "1,2,3,4", "", "ZDP-DPAPI:00"}) {
    host.Set("", "Connect", "jaggy", none);
    EXPECT_FALSE(rc::HasRememberedPassword(host, "")) << none;
  }
}

TEST_F(BoardPassword, WordsGiveBytesLowFirstAndEqualBytesNeverMatch) {
  rc::PasswordBytes bytes{};
  ASSERT_TRUE(rc::ParsePasswordWords({"04030201", "8070605", "c0b0a09"}, bytes));
  EXPECT_EQ(bytes, (rc::PasswordBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  for (const rc::PasswordWords& bad :
       {rc::PasswordWords{"0", "0", "0"}, rc::PasswordWords{"ffffffff", "ffffffff", "ffffffff"},
        rc::PasswordWords{"1", "", "2"}, rc::PasswordWords{"1", "2", "xyz"}, rc::PasswordWords{"123456789", "1", "2"}})
    EXPECT_FALSE(rc::ParsePasswordWords(bad, bytes)) << bad[0] << "," << bad[1] << "," << bad[2];

  Device(std::vector<BYTE>(12, 0));
  rc::StoreRememberedPassword(host, "", {"0", "0", "0"});
  EXPECT_FALSE(rc::CheckCalderPassword(host, Check()));
  EXPECT_EQ(dialogs, 1);
}

TEST_F(BoardPassword, TheConnectCheck) {
  // A blank device passes whatever is remembered.
  rc::StoreRememberedPassword(host, "", {"1", "2", "3"});
  EXPECT_TRUE(rc::CheckCalderPassword(host, Check()));
  // Not blank when the four bytes at 0xFFFF00 are not.
  memory[rc::kCalderSecurityTailAddress + 3] = 0;
  EXPECT_FALSE(rc::CheckCalderPassword(host, Check()));
  EXPECT_EQ(messages, std::vector<UINT>{rc::kMsgCalderPasswordMismatch});
  EXPECT_EQ(dialogs, 1);
  dialogOk = true;
  EXPECT_TRUE(rc::CheckCalderPassword(host, Check()));

  Device({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  messages.clear();
  dialogs = 0;
  EXPECT_TRUE(rc::CheckCalderPassword(host, Check()));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(dialogs, 0);
  readFails = true;
  EXPECT_FALSE(rc::VerifyCalderPassword(host, Check()));
  // A device that is not a Calder device is never read.
  calder = 0;
  dialogOk = false;
  EXPECT_TRUE(rc::CheckCalderPassword(host, Check()));
}

TEST_F(BoardPassword, TheDialogClosesOnlyOnAMatchingPassword) {
  Device({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  memory[rc::kCalderSecurityTailAddress] = 0;
  host.Set("", "Connect", "jaggy", "1183502082,,48");  // legacy: shown in the fields
  const rc::CalderCheck check = Check();
  rc::CCalderPasswordDialog dialog(host, check);
  std::vector<std::string> shown;
  int rounds = 0;
  zt::ModalHookScope hook([&](HWND window) {
    for (int id : {rc::IDC_CALDER_WORD0, rc::IDC_CALDER_WORD1, rc::IDC_CALDER_WORD2})
      shown.push_back(DlgText(window, id));
    SetDlgItemTextA(window, rc::IDC_CALDER_WORD1, "2");
    SetDlgItemTextA(window, rc::IDC_CALDER_WORD2, "3");
    zui::PressDialogButton(window, IDOK);  // word 0 still 0x12345678: refused
    ++rounds;
    EXPECT_TRUE(IsWindow(window));
    SetDlgItemTextA(window, rc::IDC_CALDER_WORD0, "1");
    zui::PressDialogButton(window, IDOK);
  });
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"12345678", "", "80000001"}));
  EXPECT_EQ(messages, std::vector<UINT>{rc::kMsgCalderPasswordMismatch});
  rc::PasswordWords words;
  ASSERT_TRUE(rc::ReadRememberedPassword(host, "", words));
  EXPECT_EQ(words, (rc::PasswordWords{"1", "2", "3"}));
  EXPECT_TRUE(zw::IsProtectedText(host.Key("", "Connect", "jaggy")));
}

TEST_F(C1PasswordStore, ThePageStoresChecksAndForgets) {
  // A typed code is checked, stored protected; a short one keeps the sheet open.
  {
    rc::CSelectBrixKavelC1Password page(host, profile);
    RunSheet({&page}, [&](HWND sheet) {
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_FIRST, "0x10");
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_SECOND, "0x20");
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_CODE, "abcdefg");
      CheckDlgButton(page.GetSafeHwnd(), rc::IDC_PASS_REMEMBER, BST_CHECKED);
      nested = [](HWND warning) { zui::PressDialogButton(warning, IDOK); };
      zui::PressDialogButton(sheet, IDOK);
      EXPECT_TRUE(IsWindow(sheet));
      EXPECT_TRUE(host.writes.empty());
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_CODE, "abcdefgh");
    });
  }
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "1");
  EXPECT_EQ(rc::ReadRememberedCodeBytes(host, profile), (std::vector<BYTE>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
  EXPECT_EQ(Stored().find("abcdefgh"), std::string::npos);

  // With the target's flash areas known, the addresses must lie in them.
  host.flashAreas = {0x1000, 0x1FFFF};
  {
    rc::CSelectBrixKavelC1Password page(host, profile);
    bool refused = false;
    RunSheet({&page}, [&](HWND sheet) {
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_FIRST, "0x10");
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_CODE, "abcdefgj");
      nested = [&](HWND warning) {
        refused = true;
        zui::PressDialogButton(warning, IDOK);
      };
      zui::PressDialogButton(sheet, IDOK);
      EXPECT_TRUE(IsWindow(sheet));
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_FIRST, "0x1010");
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_PASS_SECOND, "0x1020");
    });
    EXPECT_TRUE(refused);
  }
  EXPECT_EQ(host.Key(profile, "Connect", "Length"), "4112");
  EXPECT_EQ(rc::ReadRememberedCodeBytes(host, profile), (std::vector<BYTE>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'j'}));
  host.flashAreas.clear();

  // Unticking remember writes only "DisplayDialog" 0.
  host.writes.clear();
  {
    rc::CSelectBrixKavelC1Password page(host, profile);
    RunSheet({&page}, [&](HWND) {
      EXPECT_EQ(DlgText(page.GetSafeHwnd(), rc::IDC_PASS_FIRST), "0x1010");
      CheckDlgButton(page.GetSafeHwnd(), rc::IDC_PASS_REMEMBER, BST_UNCHECKED);
    });
  }
  EXPECT_EQ(host.writes, std::vector<std::string>{"Connect/DisplayDialog"});
  EXPECT_EQ(host.Key(profile, "Connect", "DisplayDialog"), "0");
  EXPECT_EQ(host.Key(profile, "Connect", "Length"), "4112");

  // The active profile of a running target: read-only, nothing written.
  host.writes.clear();
  host.debugMode = true;
  host.stopped = false;
  {
    rc::CSelectBrixKavelC1Password page(host, host.activeProfile);
    RunSheet({&page}, [&](HWND) { EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_PASS_CODE)); });
  }
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(BoardPassword, ThePageStoresTheFieldsOfItsProfile) {
  const std::string other = "C:\\Work\\Other.zdp";
  host.Set(other, "Connect", "jaggy", "1183502082,,48");
  ASSERT_TRUE(rc::HasRememberedPassword(host, other));
  {
    rc::CSelectCalderPassword page(host, other);
    RunSheet({&page}, [&](HWND) {
      EXPECT_EQ(DlgText(page.GetSafeHwnd(), rc::IDC_CALDER_WORD0), "12345678");
      SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_CALDER_WORD1, "abc");
    });
  }
  rc::PasswordWords words;
  ASSERT_TRUE(rc::ReadRememberedPassword(host, other, words));
  EXPECT_EQ(words, (rc::PasswordWords{"12345678", "abc", "80000001"}));
  EXPECT_TRUE(zw::IsProtectedText(host.Key(other, "Connect", "jaggy")));
  EXPECT_FALSE(host.modified);

  // Live: the profile is marked; a running target disables the fields.
  host.debugMode = true;
  host.stopped = false;
  {
    rc::CSelectCalderPassword page(host, host.activeProfile);
    RunSheet({&page}, [&](HWND) { EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_CALDER_WORD2)); });
  }
  EXPECT_TRUE(host.modified);
}

TEST_F(BoardPassword, EraseAsksThenRequestsTheUserFlashOfTheDevice) {
  FakePartners partners;
  host.AddArea("rom", "0x0000", "0x8000", "erom");
  const ULONG user = host.AddArea("user", "0x8000", "0x1000", "UFROM");
  host.AddArea("second", "0x9000", "0x1000", "ufrom");
  // Cancel sends nothing; OK asks the device list first, then erases
  // every block of the first user flash area.
  for (int answer : {IDCANCEL, IDOK}) {
    partners.calls.clear();
    partners.flash.log.clear();
    zt::AnswerMessageBoxes({answer});
    rc::EraseFlashForPassword(host, partners);
    EXPECT_EQ(zui::MessageBoxLog().at(0).text, rc::ResourceText(rc::kMsgCalderEraseQuestion));
    EXPECT_EQ(partners.calls,
              answer == IDOK ? std::vector<std::string>{"EraseFlashBlocks(" + std::to_string(user) + ",-1,Calder20,2)"}
                             : std::vector<std::string>{});
    EXPECT_EQ(partners.flash.log, answer == IDOK ? std::vector<std::string>{"list"} : std::vector<std::string>{});
  }
  // No user flash area: the area stays empty; a refused request is shown.
  host.areas.clear();
  partners.calls.clear();
  partners.eraseResult = static_cast<HRESULT>(0x80040A07);
  zt::AnswerMessageBoxes({IDOK});
  rc::EraseFlashForPassword(host, partners);
  EXPECT_EQ(partners.calls, std::vector<std::string>{"EraseFlashBlocks(-,-1,Calder20,2)"});
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].first, static_cast<LONG>(0xE10B0A07));
}

TEST_F(BoardPassword, TheEraseButtonsNeedALiveTargetOrTheirCheck) {
  FakePartners partners;
  host.AddArea("user", "0x8000", "0x1000", "ufrom");
  // Another profile's page: disabled.  Live and stopped: the button erases.
  {
    rc::CSelectCalderPassword page(host, "C:\\Work\\Other.zdp", &partners);
    RunSheet({&page}, [&](HWND) { EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_CALDER_ERASE)); });
  }
  host.debugMode = true;
  {
    rc::CSelectCalderPassword page(host, host.activeProfile, &partners);
    RunSheet({&page}, [&](HWND) {
      ASSERT_TRUE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_CALDER_ERASE));
      zt::AnswerMessageBoxes({IDOK});
      Click(page.GetSafeHwnd(), rc::IDC_CALDER_ERASE);
    });
  }
  EXPECT_EQ(partners.calls.size(), 1u);
  host.stopped = false;
  {
    rc::CSelectCalderPassword page(host, host.activeProfile, &partners);
    RunSheet({&page}, [&](HWND) { EXPECT_FALSE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_CALDER_ERASE)); });
  }
  // The connect-time dialog erases through its check, and without one the
  // button is disabled.
  int erased = 0;
  rc::CalderCheck check = Check();
  for (bool withErase : {false, true}) {
    if (withErase) check.erase = [&] { ++erased; };
    rc::CCalderPasswordDialog dialog(host, check);
    zt::ModalHookScope hook([&](HWND window) {
      EXPECT_EQ(ItemEnabled(window, rc::IDC_CALDER_ERASE), withErase);
      if (withErase) Click(window, rc::IDC_CALDER_ERASE);
      zui::PressDialogButton(window, IDCANCEL);
    });
    dialog.DoModal();
  }
  EXPECT_EQ(erased, 1);
}

}  // namespace
}  // namespace conntest
