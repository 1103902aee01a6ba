// The Quor add-in's compile page: the loop and size rules of the
// optimisation, the byte order carried to nodes with options of their own,
// "-Nr" against the section options, the listing "-C", QuorA's FPU option
// in the linker options, the debug entries, the page's own switches and
// its Alt letters.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "quorcompile.h"
#include "goldenlook.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class QuorCompilePage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    UseVariant(settings::kQuorVariant, "OptDeckQuorRES.DLL");
    store.projectKeys["PROJECT|CPU"] = "Quor";
  }
  static settings::CpQuorCompile& Open(TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_compile);
    zui::PumpUntilIdle();
    return dynamic_cast<settings::CpQuorCompile&>(dialog.GetSheet().m_compile);
  }
  static HWND Control(settings::CpCompile& page, int id) { return page.GetDlgItem(id)->GetSafeHwnd(); }
  static int Selection(settings::CpCompile& page, int id) {
    return static_cast<int>(::SendMessageA(Control(page, id), CB_GETCURSEL, 0, 0));
  }
  static bool Checked(settings::CpCompile& page, int id) {
    return ::SendMessageA(Control(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static bool Enabled(settings::CpCompile& page, int id) { return ::IsWindowEnabled(Control(page, id)) != FALSE; }
  static void Choose(settings::CpCompile& page, int id, int entry) {
    zui::SimulateUserSelect(Control(page, id), entry);
    zui::PumpUntilIdle();
  }
  static void Click(settings::CpCompile& page, int id) {
    zui::ClickButton(Control(page, id));
    zui::PumpUntilIdle();
  }
  static std::string Compile(TreeFilledDialog& dialog) { return ProjectValue(dialog, settings::kPvProjectCompile); }
  static bool Holds(const std::string& text, const char* option) {
    // Whole tokens only: "-O" must not match "-Os".
    const std::string padded = " " + text + " ";
    return padded.find(std::string(" ") + option + " ") != std::string::npos;
  }
  std::string FileValue(TreeFilledDialog& dialog, HTREEITEM item, int id) {
    settings::COneProject* project = nullptr;
    settings::COneFolder* folder = nullptr;
    settings::COneSource* source = nullptr;
    dialog.GetProjectData()->FindNode(item, project, folder, source);
    CString value;
    if (folder) folder->GetValue(id, "Debug", value);
    if (source) source->GetValue(id, "Debug", value);
    return value.str();
  }
  // Alt+letter pressed while the tree has the focus.
  static void AltKey(TreeFilledDialog& dialog, char letter) {
    dialog.GetTree()->SetFocus();
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_SYSKEYDOWN;
    msg.wParam = static_cast<WPARAM>(letter);
    dialog.PreTranslateMessage(&msg);
    zui::PumpUntilIdle();
  }
};

TEST_F(QuorCompilePage, LoopOptionsHoldOnlyAtLevelThree) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O3 -loop_unroll"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(Selection(page, 6243), 3);
    EXPECT_TRUE(Checked(page, 6289));
    Choose(page, 6209, 5);
    EXPECT_EQ(Selection(page, 6280), 3);
    EXPECT_TRUE(Enabled(page, 6289));
    EXPECT_TRUE(Enabled(page, 6290));
    Click(page, 6290);
    EXPECT_TRUE(Holds(Compile(dialog), "-loop_rotation")) << Compile(dialog);

    // Level 2 from the second view: both loop options go, their boxes off.
    Choose(page, 6280, 2);
    const std::string compile = Compile(dialog);
    EXPECT_TRUE(Holds(compile, "-O2")) << compile;
    EXPECT_FALSE(Holds(compile, "-loop_unroll")) << compile;
    EXPECT_FALSE(Holds(compile, "-loop_rotation")) << compile;
    EXPECT_EQ(Selection(page, 6243), 2);
    EXPECT_FALSE(Enabled(page, 6289));
    EXPECT_FALSE(Enabled(page, 6290));
    EXPECT_FALSE(Checked(page, 6289));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, ALoopRotationWithoutLevelThreeGoesAtTheNextStore) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1 -loop_rotation"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_FALSE(Checked(page, 6290));
    Choose(page, 6241, 1);
    EXPECT_EQ(Compile(dialog), "-w1 -O1");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, QuorALevelAndSizeFirstExcludeEachOther) {
  store.projectKeys["PROJECT|CPU"] = "QuorA";
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O2 -Os"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    // Read unchanged.
    EXPECT_TRUE(Holds(page.m_text.str(), "-O2")) << page.m_text.str();
    EXPECT_TRUE(Holds(page.m_text.str(), "-Os")) << page.m_text.str();
    Choose(page, 6209, 5);
    EXPECT_TRUE(Checked(page, 6298));
    // The next level change drops "-Os".
    Choose(page, 6280, 1);
    EXPECT_TRUE(Holds(Compile(dialog), "-O1"));
    EXPECT_FALSE(Holds(Compile(dialog), "-Os")) << Compile(dialog);
    EXPECT_FALSE(Checked(page, 6298));
    // Size first drops the level; both boxes show "none".
    Click(page, 6298);
    EXPECT_TRUE(Holds(Compile(dialog), "-Os")) << Compile(dialog);
    EXPECT_EQ(Compile(dialog).find("-O1"), std::string::npos) << Compile(dialog);
    EXPECT_EQ(Selection(page, 6243), 4);
    EXPECT_EQ(Selection(page, 6280), 4);
    // QuorA: the loop boxes of Quor are not its own.
    EXPECT_TRUE(Enabled(page, 6289));
    EXPECT_FALSE(Enabled(page, 6290));
    EXPECT_FALSE(Enabled(page, 6281));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, TheProjectsByteOrderReachesNodesWithOptionsOfTheirOwn) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}};
  store.sections["Debug!F1"] = {{"Compile", "-O3"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(Selection(page, 6266), 2);
    EXPECT_TRUE(Enabled(page, 6266));
    Choose(page, 6266, 1);
    EXPECT_TRUE(Holds(Compile(dialog), "-Rle")) << Compile(dialog);
    EXPECT_EQ(FileValue(dialog, mainC, settings::kFvCompile), "-O3 -Rle");
    EXPECT_EQ(FileValue(dialog, notes, settings::kFvCompile), "");
    EXPECT_EQ(FileValue(dialog, src, settings::kFvCompile), "");
    // A source shows the project's order and cannot change it.
    Select(dialog, mainC);
    EXPECT_EQ(Selection(page, 6266), 1);
    EXPECT_FALSE(Enabled(page, 6266));
    EXPECT_FALSE(Enabled(page, 6248));
    // Back on the project, "none" takes it out again.
    Select(dialog, app);
    Choose(page, 6266, 2);
    EXPECT_FALSE(Holds(Compile(dialog), "-Rle"));
    EXPECT_EQ(FileValue(dialog, mainC, settings::kFvCompile), "-O3");
    // A typed order goes down the same way.
    TypeAndLeave(Control(page, 6283), "-O1 -Rbe", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(FileValue(dialog, mainC, settings::kFvCompile), "-O3 -Rbe");
    // So does the default, which has none.
    Click(page, 6284);
    EXPECT_FALSE(Holds(Compile(dialog), "-Rbe")) << Compile(dialog);
    EXPECT_EQ(FileValue(dialog, mainC, settings::kFvCompile), "-O3");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, RegisterCountDropsTheSectionOptionsAndKeepsBothViewsAlike) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-Ztseg,isa16"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(Selection(page, 6268), 2);
    Choose(page, 6268, 0);
    EXPECT_EQ(Compile(dialog), "-Nr16");
    EXPECT_EQ(Selection(page, 6272), 0);
    Choose(page, 6209, 2);
    Choose(page, 6272, 1);
    EXPECT_EQ(Compile(dialog), "-Nr32");
    EXPECT_EQ(Selection(page, 6268), 1);
    Choose(page, 6272, 2);
    EXPECT_EQ(Compile(dialog), "");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, QuorAFpuGoesIntoTheLinkerOptions) {
  store.projectKeys["PROJECT|CPU"] = "QuorA";
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}, {"ProjectLink", "-oout.abs"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_TRUE(::IsWindowVisible(Control(page, 6484)));
    EXPECT_EQ(Selection(page, 6484), 0);
    Choose(page, 6484, 1);
    EXPECT_TRUE(Holds(Compile(dialog), "-FPU")) << Compile(dialog);
    EXPECT_TRUE(Holds(ProjectValue(dialog, settings::kPvProjectLink), "-FPU"))
        << ProjectValue(dialog, settings::kPvProjectLink);
    Choose(page, 6484, 0);
    EXPECT_FALSE(Holds(Compile(dialog), "-FPU"));
    EXPECT_FALSE(Holds(ProjectValue(dialog, settings::kPvProjectLink), "-FPU"));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, WithoutTheCppDriverCppIsAFreeToken) {
  // The test machine has no Quor template naming the C++ driver.
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1 -cpp"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    Choose(page, 6209, 1);
    EXPECT_FALSE(Checked(page, 6234));
    EXPECT_FALSE(Enabled(page, 6234));
    EXPECT_TRUE(Enabled(page, 6232));
    Click(page, 6233);
    const std::string compile = Compile(dialog);
    EXPECT_TRUE(Holds(compile, "-cpp")) << compile;
    EXPECT_TRUE(Holds(compile, "-Rmi")) << compile;
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, TheListingKeepsCommentsOnlyWithPreprocessedOutput) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-l -C"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(page.m_text.str(), "-l");
    Choose(page, 6209, 3);
    EXPECT_FALSE(Enabled(page, 6270));
    Choose(page, 6262, 4);
    EXPECT_TRUE(Enabled(page, 6270));
    Click(page, 6270);
    EXPECT_EQ(Compile(dialog), "-P -C");
    Choose(page, 6262, 2);
    EXPECT_EQ(Compile(dialog), "-l");
    EXPECT_FALSE(Enabled(page, 6270));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, DebugEntries) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-g0"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(Selection(page, 6245), 1);
    EXPECT_EQ(page.m_text.str(), "-g");
    Choose(page, 6245, 2);
    EXPECT_EQ(Compile(dialog), "-g1");
    Choose(page, 6245, 0);
    EXPECT_EQ(Compile(dialog), "");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, ThePagesOwnSwitchesReadAndClearOnce) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-isa16_lib -put_rom -use_div -Om"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    for (int id : {6292, 6293, 6294, 6297}) EXPECT_TRUE(Checked(page, id)) << id;
    for (int id : {6292, 6293, 6294, 6297}) Click(page, id);
    EXPECT_EQ(Compile(dialog), "");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, AltDReachesInterruptEntryOrCommentsWhileEitherIsEnabled) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-P"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    AltKey(dialog, 'D');  // general category: both disabled
    EXPECT_EQ(Compile(dialog), "-P");
    EXPECT_EQ(page.m_text.str(), "-P");
    Choose(page, 6209, 1);
    AltKey(dialog, 'd');
    EXPECT_TRUE(Holds(Compile(dialog), "-Rei")) << Compile(dialog);
    Choose(page, 6209, 3);
    AltKey(dialog, 'D');
    EXPECT_TRUE(Holds(Compile(dialog), "-C")) << Compile(dialog);
    EXPECT_TRUE(Checked(page, 6270));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, ControlsTheCpuKindTakesAwayPerCategory) {
  struct Case {
    const char* cpu;
    int category, id;
    bool visible, enabled;
  };
  const Case cases[] = {
      {"Quor", 0, 6484, false, false}, {"QuorA", 0, 6484, true, true},   {"Quor", 1, 6232, true, true},
      {"QuorA", 1, 6232, true, false}, {"QuorA", 1, 6234, false, false}, {"Quor", 2, 6238, true, false},
      {"Quor", 2, 6292, true, false},  {"Quor", 2, 6286, true, true},    {"QuorA", 2, 6286, true, false},
      {"QuorA", 2, 6230, true, false}, {"QuorA", 2, 6238, true, true},   {"Quor", 5, 6298, true, false},
      {"Quor", 5, 6297, true, false},  {"QuorA", 5, 6298, true, true},   {"QuorA", 5, 6281, true, false},
      {"QuorA", 5, 6291, true, false}, {"Quor", 5, 6291, true, true},
  };
  for (const char* cpu : {"Quor", "QuorA"}) {
    store.projectKeys["PROJECT|CPU"] = cpu;
    Run([&](TreeFilledDialog& dialog) {
      auto& page = Open(dialog);
      for (int category = 0; category < 6; ++category) {
        Choose(page, 6209, category);
        for (const Case& c : cases) {
          if (c.category != category || std::string(c.cpu) != cpu) continue;
          EXPECT_EQ(::IsWindowVisible(Control(page, c.id)) != FALSE, c.visible) << cpu << " " << c.id;
          EXPECT_EQ(Enabled(page, c.id), c.enabled) << cpu << " " << c.id;
        }
      }
      dialog.EndDialog(IDCANCEL);
    });
  }
}

TEST_F(QuorCompilePage, ACommittedTextSendsTheFocusOnByTheListingKind) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    Choose(page, 6209, 3);
    struct Case {
      const char* text;
      int leaveTo, focus;
    };
    for (const Case& c : {Case{"-l", 6270, 6269}, Case{"-XF", 6269, 6262}, Case{"-P", 6270, 6270},
                          Case{"-XF -l", 6269, 6262}, Case{"-XF -l", 6270, 6270}}) {
      TypeAndLeave(Control(page, 6283), c.text, Control(page, c.leaveTo));
      zui::PumpUntilIdle();
      EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.focus) << c.text;
      EXPECT_EQ(Compile(dialog), c.text);
    }
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorCompilePage, LooksOfTheQuorAGeneralCategory) {
  store.projectKeys["PROJECT|CPU"] = "QuorA";
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-w1 -O2 -g -Nr16 -Rle -FPU -DDEBUG"}};
  Run([&](TreeFilledDialog& dialog) {
    Open(dialog);
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "quor_compile_general.png", sandbox()));
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
