// The link page inside the build-settings dialog: the "-F" value as
// loaded, stepped and stored (also in the linker's suffix notation), the
// -w and -la controls, the forced "-ga", the Default button, the output
// folder and debugger file that follow "-o", and UnquoteText.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "linkpage.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class LinkPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    store.projectKeys["PROJECT|CPU"] = "Kavel/C";
    store.projectKeys["PROJECT|CPUFAMILY"] = "Kavel";
    store.vodPaths["app.abs"] = "C:\\proj\\p.vod";
    store.sections["PROJECT!MACRO!Debug"] = {
        {"DefaultLink", "-oout\\prog.abs -w1"}, {"DefaultDEBUG", "C:\\proj\\default.abs"}, {"DefaultOUTPUT", "dflt"}};
  }
  static settings::CpLink& Page(TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_link);
    return dialog.GetSheet().m_link;
  }
  static HWND Control(TreeFilledDialog& dialog, int id) {
    return dialog.GetSheet().m_link.GetDlgItem(id)->GetSafeHwnd();
  }
  static void Load(TreeFilledDialog& dialog, const char* link) {
    ProjectOf(dialog).SetValue(settings::kPvProjectLink, "Debug", link);
    dialog.GetSheet().m_link.Reload();
  }
  static std::string Shown(settings::CpLink& page) {
    CString text;
    page.m_value.GetWindowText(text);
    return text.str();
  }
  static void Spin(settings::CpLink& page, int delta) {
    NMUPDOWN notice{};
    notice.hdr.hwndFrom = page.GetDlgItem(7763)->GetSafeHwnd();
    notice.hdr.idFrom = 7763;
    notice.hdr.code = UDN_DELTAPOS;
    notice.iDelta = delta;
    page.SendMessage(WM_NOTIFY, 7763, reinterpret_cast<LPARAM>(&notice));
  }
};

TEST_F(LinkPage, TheFillValueAsLoaded) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CpLink& page = Page(dialog);
    struct Case {
      const char* link;
      const char* shown;
      int box;
      const char* stored;  // the list's "-F" value; "" when absent
    } cases[] = {
        {"-Fff", "0x00ff", 1, "0x00ff"},
        {"-F12345678", "0x1234", 1, "0x1234"},
        {"-Fzz", "0x0000", 0, ""},
        {"-F0x00AB", "0x00AB", 1, "0x00AB"},
        // Under -H the linker reads suffix notation: kept that way.
        {"-H -F00FFH", "0x00FF", 1, "00FFH"},
        {"-H -FFFFFh", "0xFFFF", 1, "0FFFFH"},
        {"-H -F0x12", "0x0000", 0, ""},
    };
    for (const Case& c : cases) {
      Load(dialog, c.link);
      EXPECT_EQ(Shown(page), c.shown) << c.link;
      EXPECT_EQ(page.m_f, c.box) << c.link;
      CString value;
      page.Options().GetOptionValue("-F", value);
      EXPECT_EQ(value.str(), c.stored) << c.link;
    }
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(LinkPage, TheUpDownStepsWithinTheRangeAndStores) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CpLink& page = Page(dialog);
    Load(dialog, "-F0xFFFD");
    Spin(page, 5);
    EXPECT_EQ(Shown(page), "0xFFFF");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-F0xFFFF");
    Load(dialog, "-F0x0002");
    Spin(page, -5);
    EXPECT_EQ(Shown(page), "0x0000");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-F0x0000");
    // Suffix notation goes back to the linker the way it reads it.
    Load(dialog, "-H -F00FFH");
    Spin(page, 1);
    EXPECT_EQ(Shown(page), "0x0100");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-H -F0100H");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(LinkPage, WarningLevelAndSymbolListing) {
  store.projectKeys["PROJECT|CPU"] = "Vorn";
  Run([&](TreeFilledDialog& dialog) {
    settings::CpLink& page = Page(dialog);
    Load(dialog, "-w1 -la -T");
    EXPECT_EQ(page.m_w, 1);
    zui::SimulateUserSelect(Control(dialog, 7757), 2);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-la -T");
    zui::SimulateUserSelect(Control(dialog, 7757), 0);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-la -w0 -T");
    EXPECT_EQ(page.m_noT, 0);

    zui::SimulateUserSelect(Control(dialog, 7750), 3);
    zui::ClickButton(Control(dialog, 7768));  // mapping -la off
    EXPECT_EQ(page.m_laGeneral, 0);
    EXPECT_EQ(page.m_noT, 1);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-w0");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7769)));
    zui::ClickButton(Control(dialog, 7768));  // on again: no -T while no-T is ticked
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-la -w0");
    zui::ClickButton(Control(dialog, 7769));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-la -w0 -T");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(LinkPage, ForcedDebugOptionAndBlankOptions) {
  store.sections["PROJECT!MACRO!Debug"].push_back({"ProjectCompile", "-g"});
  store.sections["PROJECT!MACRO!Debug"].push_back({"BlankLinkOption", "1"});
  Run([&](TreeFilledDialog& dialog) {
    settings::CpLink& page = Page(dialog);
    EXPECT_EQ(page.m_text.str(), "-ga");
    zui::ClickButton(Control(dialog, 7755));
    zui::ClickButton(Control(dialog, 7755));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-ga");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvBlankLinkOption), "1");
    // The Default button ignores "-ga" and copies DefaultLink as it is.
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7771)));
    zui::ClickButton(Control(dialog, 7771));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-oout\\prog.abs -w1");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvBlankLinkOption), "0");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7771)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(LinkPage, OutputFileSetsOutputFolderAndDebuggerFile) {
  Run([&](TreeFilledDialog& dialog) {
    Page(dialog);
    struct Case {
      const char* output;
      const char* folder;
      const char* debug;
    };
    for (const Case& c :
         {Case{"out\\prog.abs", "out", "C:\\proj\\out\\prog.abs"}, Case{"prog.abs", "", "C:\\proj\\prog.abs"},
          // A slash separates folders as a backslash does.
          Case{"bin/x/prog.abs", "bin/x", "C:\\proj\\bin\\x\\prog.abs"},
          Case{"/home/me/prog.abs", "/home/me", "/home/me/prog.abs"}}) {
      TypeAndLeave(Control(dialog, 7752), c.output, Control(dialog, 7750));
      EXPECT_EQ(ProjectValue(dialog, settings::kPvOutput), c.folder) << c.output;
      EXPECT_EQ(ProjectValue(dialog, settings::kPvDebug), c.debug) << c.output;
    }
    ProjectOf(dialog).SetValue(settings::kPvOutput, "Debug", "kept");
    TypeAndLeave(Control(dialog, 7752), "", Control(dialog, 7750));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvDebug), "C:\\proj\\default.abs");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvOutput), "kept");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(LinkPage, AReloadAloneWritesNothing) {
  store.sections["PROJECT!MACRO!Debug"].push_back({"ProjectLink", "-Fff -w1 -la"});
  Run([&](TreeFilledDialog& dialog) {
    Page(dialog);
    Select(dialog, notes);
    Select(dialog, app);
    Page(dialog);
    EXPECT_FALSE(ProjectOf(dialog).IsChanged());
    zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
  });
  for (const std::string& write : store.writes) EXPECT_NE(write.rfind("PROJECT!", 0), 0u) << write;
}

TEST(UnquoteText, QuotesAroundAndInside) {
  struct Case {
    const char* in;
    const char* out;
    BOOL whole;
  } cases[] = {
      {"\"a b\"", "a b", TRUE}, {"ab\"c", "ab", FALSE}, {"\"ab\"cd", "ab", FALSE},
      {"abc", "abc", TRUE},     {"\"ab", "ab", FALSE},  {"", "", TRUE},
  };
  for (const Case& c : cases) {
    CString text = c.in;
    EXPECT_EQ(settings::UnquoteText(text), c.whole) << c.in;
    EXPECT_EQ(text.str(), c.out) << c.in;
  }
}

TEST_F(LinkPage, TheMemoryModelReachesTheCompilerAndConverterOptions) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C1";
  store.sections["PROJECT!MACRO!Debug"].push_back({"ProjectCompile", "-O1"});
  store.sections["PROJECT!MACRO!Debug"].push_back({"ProjectConvert", "-Fh16 -cc note"});
  const std::vector<CString> saved = {settings::LibraryNameNc1, settings::LibraryNameNc2, settings::ConvertOptionNc2};
  settings::LibraryNameNc1 = "c1lib1.lib";
  settings::LibraryNameNc2 = "c1lib2.lib";
  settings::ConvertOptionNc2 = "-Fs24";
  Run([&](TreeFilledDialog& dialog) {
    settings::CpLink& page = Page(dialog);
    Load(dialog, "-Nc2 a.rel c1lib1.lib c1lib2.lib");
    EXPECT_EQ(page.m_inputs.str(), "a.rel;c1lib2.lib");
    TypeAndLeave(Control(dialog, 7752), "prog.abs", Control(dialog, 7750));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile), "-O1 -Nc2");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectConvert), "-Fs24 -cc note");
    // Typed without a model: the model's options leave the others too.
    TypeAndLeave(Control(dialog, 7770), "-oprog.abs\r\na.rel", Control(dialog, 7750));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-oprog.abs a.rel");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile), "-O1");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectConvert), "-cc note");
    // An emptied text stays empty.
    TypeAndLeave(Control(dialog, 7770), "", Control(dialog, 7750));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvBlankLinkOption), "1");
    // The page never refuses to be left.
    EXPECT_TRUE(dialog.GetSheet().SetActivePage(0));
    dialog.EndDialog(IDCANCEL);
  });
  settings::LibraryNameNc1 = saved[0];
  settings::LibraryNameNc2 = saved[1];
  settings::ConvertOptionNc2 = saved[2];
}

// A native output file typed on the link page: leaving the page for the
// path page shows its folder and file there as they are stored.
TEST_F(LinkPage, ANativeOutputFileShowsOnThePathPage) {
  Run([&](TreeFilledDialog& dialog) {
    Page(dialog);
    ::SetFocus(Control(dialog, 7752));
    zui::SimulateUserType(Control(dialog, 7752), "/tmp/x/p.abs");
    dialog.GetSheet().SetActivePage(0);
    zui::PumpUntilIdle();
    EXPECT_EQ(ProjectValue(dialog, settings::kPvOutput), "/tmp/x");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvDebug), "/tmp/x/p.abs");
    for (auto [id, text] : {std::pair<int, const char*>{7706, "/tmp/x"}, {7707, "/tmp/x/p.abs"}}) {
      CString shown;
      dialog.GetSheet().m_path.GetDlgItem(id)->GetWindowText(shown);
      EXPECT_EQ(shown.str(), text) << id;
    }
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
