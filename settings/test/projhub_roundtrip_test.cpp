// The settings copy through the real project service: a project's values
// read from its build profile, changed, written back and read again.
#include <gtest/gtest.h>

#include "modelfixture.h"
#include "objects.h"
#include "mfc/resscope.h"
#include "optdeck.h"
#include "quorcompile.h"
#include "steppage.h"
#include "testkit/dialogs.h"
#include "treefilleddialog.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "win/module.h"
#include "win/textfile.h"

namespace {

// Tests use the service from both ends: the dialog or settings copy works through a ProjHubStore,
// while the results are read from the service's own project objects or from the files. A mistake
// in the store therefore cannot hide itself by being made both ways.
class SettingsRoundTrip : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(projhub::CService::CreateComObject(nullptr, zc::IidOf<projhub::IService>(),
                                                             reinterpret_cast<void**>(&service))));
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, so the pointer may still be null. The service is
    // released before the model fixture beneath it is taken down.
    if (service) service->Release();
    projtest::ModelTest::TearDown();
  }
  // The dialog over app.abs with its compile page in front; `look` sees
  // the page, then OK ends the dialog.
  static void OnCompilePage(settings::ProjHubStore& store, const std::function<void(settings::CpCompile&)>& look) {
    // The project data is new for each call. What one run leaves for the next has to pass through
    // the store.
    settings::CAllProjectData data(store);
    settingstest::TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    // One node, selected at once, is enough: its text names the project and the configuration the
    // dialog works on.
    dialog.fill = [](settings::CFileTreeCtrl& tree) { tree.SelectItem(tree.InsertItem("app.abs Debug", 2, 3)); };
    // DoModal does not return until the dialog ends, so the work is hooked in beforehand. The hook
    // has to press a button, or the call would never come back.
    zt::ModalHookScope hook([&](HWND window) {
      dialog.GetSheet().SetActivePage(1);
      look(dialog.GetSheet().m_compile);
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  projhub::IService* service = nullptr;
};

TEST_F(SettingsRoundTrip, ProjectValuesThroughTheProjectService) {
  // Adds two custom-build commands to the Debug section, so that shortening the list later has an
  // entry to remove.
  projhub::COneProjectData* p =
      Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn",
                                                   "[PROJECT!MACRO!Debug]\r\nProjectCBuildCommandCount=2\r\n"
                                                   "ProjectCBuildCommand-0=one\r\nProjectCBuildCommand-1=two\r\n"));
  ASSERT_NE(p, nullptr);
  settings::ProjHubStore store(service);
  // The settings copy is used without a tree here, so it gets an empty item handle.
  settings::COneProject project("app.abs", HTREEITEM());
  project.ReadValues(store);
  ASSERT_EQ(project.GetConfigurations().size(), 2u);
  EXPECT_EQ(project.GetCpuFamily().str(), "Vorn");
  CString value;
  ASSERT_TRUE(project.GetValue(settings::kPvProjectCompile, "Release", value));
  EXPECT_EQ(value.str(), "-O");

  EXPECT_TRUE(project.SetValue(settings::kPvProjectCompile, "Release", "-O2 -g"));
  // The list and its count are separate values, and both are set: one command in place of two.
  EXPECT_TRUE(project.SetValueList(settings::kPvProjectCBuildCommand, "Debug", {"solo"}));
  EXPECT_TRUE(project.SetValue(settings::kPvProjectCBuildCommandCount, "Debug", "1"));
  EXPECT_TRUE(project.WriteChanges(store));

  // A second, fresh copy is read from the store, so the values cannot come from the first copy's
  // memory.
  settings::COneProject again("app.abs", HTREEITEM());
  again.ReadValues(store);
  again.GetValue(settings::kPvProjectCompile, "Release", value);
  EXPECT_EQ(value.str(), "-O2 -g");
  std::vector<CString> commands;
  again.GetValueList(settings::kPvProjectCBuildCommand, "Debug", commands);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].str(), "solo");
  // The entry left over from the longer list must be gone from the profile itself. The count of 1
  // alone would hide it from the settings copy.
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "ProjectCBuildCommand-1"), "");
}

TEST_F(SettingsRoundTrip, TheCompilePageThroughTheProjectServiceAndBack) {
  projhub::COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Kavel/C"));
  ASSERT_NE(p, nullptr);
  // Static, so the resource library is loaded once for the process however often the test runs.
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  // The variant and the resource module are process-wide, and both are set before a dialog is
  // built. The module is reset at the end of the test.
  settings::SetCurrentVariant(settings::kKavelVariant);
  settings::SetResourceModule(module);
  zmfc::ResourceHandleScope resources(module);
  settings::ProjHubStore store(service);
  struct Shown {
    int warningLevel, debug;
    std::string text;
  };
  // Runs the dialog once and returns what the page showed before the edit. The values are copied
  // inside the callback, because the page belongs to a dialog that is gone when the call returns.
  auto run = [&](const std::function<void(settings::CpCompile&)>& edit) {
    Shown shown{};
    OnCompilePage(store, [&](settings::CpCompile& page) {
      shown = {page.m_warningLevel, page.m_debug, page.m_text.str()};
      edit(page);
    });
    return shown;
  };
  // Entry 2 of the warning levels gives -w2 and entry 1 of the debug box gives -g, so the profile
  // should hold "-w2 -g".
  run([](settings::CpCompile& page) {
    zui::SimulateUserSelect(page.GetDlgItem(7741)->GetSafeHwnd(), 2);
    zui::SimulateUserSelect(page.GetDlgItem(7745)->GetSafeHwnd(), 1);
  });
  std::string stored;
  ASSERT_TRUE(p->GetCompileOption("Debug", stored));
  EXPECT_EQ(stored, "-w2 -g");
  // Kept to compare with the file after a run without edits: an OK that changes nothing must leave
  // the text exactly as it was.
  const std::string profile = sandbox().readFile("ws/app/app.zbp");

  const Shown again = run([](settings::CpCompile&) {});
  EXPECT_EQ(again.warningLevel, 2);
  EXPECT_EQ(again.debug, 1);
  EXPECT_EQ(again.text, "-w2 -g");
  EXPECT_EQ(sandbox().readFile("ws/app/app.zbp"), profile);
  settings::SetResourceModule(HINSTANCE());
}

// A user's edit of a field followed by a click elsewhere.
void TypeAndLeave(CWnd& page, int id, const std::string& text, HWND elsewhere) {
  ::SetFocus(page.GetDlgItem(id)->GetSafeHwnd());
  zui::SimulateUserType(page.GetDlgItem(id)->GetSafeHwnd(), text);
  ::SetFocus(elsewhere);
}

TEST_F(SettingsRoundTrip, TheLinkPathLibraryAndConverterPagesThroughTheProjectServiceAndBack) {
  projhub::COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Kavel/C"));
  projhub::COneProjectData* l = Add("ws/lib/lib.zbp", projtest::BuildProfile("lib.lib", "Kavel/C"));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(l, nullptr);
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  settings::SetCurrentVariant(settings::kKavelVariant);
  settings::SetResourceModule(module);
  zmfc::ResourceHandleScope resources(module);
  settings::ProjHubStore store(service);
  // Has a format, a range and a fill part, so that the converter page has several options to read
  // back. The text must come through unchanged.
  const char* const kRanges = "-Fh16 -ra 0x1000,0x100,+0x8000,out.hex -P 0x9000,0x100,0xFF,out.hex";
  // Like OnCompilePage, but for a project given by name, and the callback gets the whole sheet.
  // The tree's handle is passed along as a place to move the focus to, which commits a field.
  auto run = [&](const char* project, const std::function<void(settings::CDlgPSheet&, HWND)>& work) {
    settings::CAllProjectData data(store);
    settingstest::TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    dialog.fill = [project](settings::CFileTreeCtrl& tree) {
      tree.SelectItem(tree.InsertItem((std::string(project) + " Debug").c_str(), 2, 3));
    };
    zt::ModalHookScope hook([&](HWND window) {
      work(dialog.GetSheet(), dialog.GetTree()->GetSafeHwnd());
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  };
  run("app.abs", [&](settings::CDlgPSheet& sheet, HWND tree) {
    // Typed with a closing backslash, which is dropped: the folder is stored and shown again as
    // "obj2".
    TypeAndLeave(sheet.m_path, 7705, "obj2\\", tree);
    sheet.SetActivePage(&sheet.m_link);
    // One output name sets three things: the link option -obin\prog.abs, the output folder "bin",
    // and the full path of the program to debug.
    TypeAndLeave(sheet.m_link, 7752, "bin\\prog.abs", tree);
    zui::SimulateUserSelect(sheet.m_link.GetDlgItem(7757)->GetSafeHwnd(), 1);
    sheet.SetActivePage(&sheet.m_converter);
    TypeAndLeave(sheet.m_converter, 7566, kRanges, tree);
  });
  std::string value;
  ASSERT_TRUE(p->GetLinkOption("Debug", value));
  // Entry 1 of the warning box gives -w1.
  EXPECT_EQ(value, "-obin\\prog.abs -w1 -ga");  // the project compiles with -g
  p->GetOutputFolder("Debug", value);
  EXPECT_EQ(value, "bin");
  p->GetTempDir("Debug", value);
  EXPECT_EQ(value, "obj2");
  p->GetConvertOption("Debug", value);
  EXPECT_EQ(value, kRanges);
  // The link text is not empty, so the mark for deliberately blank options is "0".
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "BlankLinkOption"), "0");
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "DEBUG"), "C:\\ws\\app\\bin\\prog.abs");
  const std::string profile = sandbox().readFile("ws/app/app.zbp");

  // A second run shows what the first left; its OK changes nothing.
  run("app.abs", [&](settings::CDlgPSheet& sheet, HWND) {
    EXPECT_EQ(sheet.m_path.m_temp.str(), "obj2");
    EXPECT_EQ(sheet.m_path.m_output.str(), "bin");
    EXPECT_EQ(sheet.m_path.m_debug.str(), "C:\\ws\\app\\bin\\prog.abs");
    sheet.SetActivePage(&sheet.m_link);
    EXPECT_EQ(sheet.m_link.m_output.str(), "bin\\prog.abs");
    EXPECT_EQ(sheet.m_link.m_w, 1);
    sheet.SetActivePage(&sheet.m_converter);
    // These states are worked out from the stored option text: -Fh16 sets the format, and the
    // range options switch the range box on.
    EXPECT_EQ(sheet.m_converter.m_convertCheck, 1);
    EXPECT_EQ(sheet.m_converter.m_format, 0);
    EXPECT_EQ(sheet.m_converter.m_rangeCheck, 1);
    EXPECT_EQ(sheet.m_converter.m_text.str(), kRanges);
  });
  EXPECT_EQ(sandbox().readFile("ws/app/app.zbp"), profile);

  // The library page does the same for a library: "out\x.lib" is kept as the output, and its
  // folder part "out" becomes the output folder.
  run("lib.lib", [&](settings::CDlgPSheet& sheet, HWND tree) {
    sheet.SetActivePage(&sheet.m_library);
    TypeAndLeave(sheet.m_library, 7790, "out\\x.lib", tree);
  });
  l->GetLibraryOutput("Debug", value);
  EXPECT_EQ(value, "out\\x.lib");
  l->GetOutputFolder("Debug", value);
  EXPECT_EQ(value, "out");
  settings::SetResourceModule(HINSTANCE());
}

TEST_F(SettingsRoundTrip, TheSourcesRecordsThroughTheProjectServiceAndBack) {
  // u.c holds a command and an output, which a custom build of it needs.
  const std::string files =
      "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=u.c\r\n[Debug!u.c]\r\nCBuildCommandCount=1\r\n"
      "CBuildCommand-0=gen u.c\r\nCBuildOutputCount=1\r\nCBuildOutput-0=u.o\r\n";
  projhub::COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Kavel/C", files));
  ASSERT_NE(p, nullptr);
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  settings::SetCurrentVariant(settings::kKavelVariant);
  settings::SetResourceModule(module);
  zmfc::ResourceHandleScope resources(module);
  settings::ProjHubStore store(service);
  // The file view's project tree, and the dialog's tree copied from it by
  // the project service, as the host draws them; the test selects a source.
  ASSERT_EQ(service->DrawFileViewEx(static_cast<LONG>(NewTree().v)), S_OK);
  // Opens the dialog with one source selected, found by its text in a tree that the service draws.
  // Each call has its own project data, so the two sources are edited in separate dialogs over the
  // same store.
  auto run = [&](const char* file, const std::function<void(settings::CDlgPSheet&, HWND)>& work) {
    settings::CAllProjectData data(store);
    settingstest::TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    dialog.fill = [&](settings::CFileTreeCtrl& tree) {
      ASSERT_EQ(service->DrawFileView(static_cast<LONG>(tree.GetSafeHwnd().v)), S_OK);
      HTREEITEM project = tree.GetRootItem();  // the copy holds the projects at its top
      ASSERT_TRUE(project);
      // Looks at the direct children of the project. If the name is not there the loop ends on a
      // null item, and the check after it reports the name.
      HTREEITEM item = tree.GetChildItem(project);
      while (item && tree.GetItemText(item).str() != file) item = tree.GetNextSiblingItem(item);
      ASSERT_TRUE(item) << file;
      tree.SelectItem(item);
    };
    zt::ModalHookScope hook([&](HWND window) {
      work(dialog.GetSheet(), dialog.GetTree()->GetSafeHwnd());
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  };
  auto control = [](settings::CDlgPSheet& sheet, int id) { return sheet.m_path.GetDlgItem(id)->GetSafeHwnd(); };
  // Sets a folder of its own for m.c and then ticks the box that excludes it from the build.
  run("m.c", [&](settings::CDlgPSheet& sheet, HWND tree) {
    TypeAndLeave(sheet.m_path, 7705, "objm\\", tree);
    zui::ClickButton(control(sheet, 7573));
  });
  // Ticks custom build for u.c, whose command and output are already in the profile.
  run("u.c", [&](settings::CDlgPSheet& sheet, HWND) { zui::ClickButton(control(sheet, 7577)); });

  projhub::COneSourceFile* m = p->FindSourceFile("C:\\ws\\app\\m.c");
  projhub::COneSourceFile* u = p->FindSourceFile("C:\\ws\\app\\u.c");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(u, nullptr);
  // The dialog worked on Debug, so Release must keep its old state: m.c is still built there, and
  // u.c is still no custom build.
  EXPECT_FALSE(m->IsBuilt("Debug"));
  EXPECT_TRUE(m->IsBuilt("Release"));
  std::string folder;
  EXPECT_TRUE(m->GetTempDir("Debug", folder));
  EXPECT_EQ(folder, "objm");
  EXPECT_EQ(m->IsCustomBuild("Debug"), 0);
  EXPECT_TRUE(u->IsBuilt("Debug"));
  EXPECT_EQ(u->IsCustomBuild("Debug"), 1);
  EXPECT_EQ(u->IsCustomBuild("Release"), 0);
  // Reads the file again at each call, so the text from before and after the second run can be
  // compared.
  auto workingCopy = [&] {
    std::string text;
    EXPECT_TRUE(zw::ReadTextFile(p->m_workingCopy, text));
    return text;
  };
  const std::string written = workingCopy();

  // A second run shows what the first left; its OK changes nothing.
  run("m.c", [&](settings::CDlgPSheet& sheet, HWND) {
    EXPECT_EQ(sheet.m_path.m_temp.str(), "objm");
    EXPECT_EQ(::SendMessageA(control(sheet, 7573), BM_GETCHECK, 0, 0), BST_CHECKED);
  });
  run("u.c", [&](settings::CDlgPSheet& sheet, HWND) {
    EXPECT_EQ(::SendMessageA(control(sheet, 7577), BM_GETCHECK, 0, 0), BST_CHECKED);
    // A custom-built source has the custom-build page in second place, where a plain source has
    // the compiler page.
    EXPECT_EQ(sheet.GetPage(1)->GetCaption().str(), "Custom Build");
  });
  EXPECT_EQ(workingCopy(), written);
  settings::SetResourceModule(HINSTANCE());
}

// Types a command on the blank line of a build-step page and ends it with
// Enter.
void AddCommand(settings::CBuildStepPage& page, const char* command) {
  // The last entry of the list is the blank line, hence the count minus one. Enter commits the
  // text and leaves a new blank line, so calls can follow one another.
  settings::CListBoxEditor& editor = *page.GetEditor();
  editor.StartEditing(editor.GetCount() - 1, command);
  ::SendMessageA(editor.GetEditControl()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(SettingsRoundTrip, BuildStepsAndACustomBuildOfAVornProjectThroughTheProjectServiceAndBack) {
  const std::string files = "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=gen.txt\r\n";
  projhub::COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", files));
  ASSERT_NE(p, nullptr);
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckRES.DLL");
  settings::SetCurrentVariant(settings::kVornVariant);
  settings::SetResourceModule(module);
  zmfc::ResourceHandleScope resources(module);
  settings::ProjHubStore store(service);
  ASSERT_EQ(service->DrawFileViewEx(static_cast<LONG>(NewTree().v)), S_OK);
  // A null file name selects the project node itself, for the build steps; otherwise the source
  // with that text is selected.
  auto run = [&](const char* file, const std::function<void(settings::CDlgPSheet&, HWND)>& work) {
    settings::CAllProjectData data(store);
    settingstest::TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    dialog.fill = [&](settings::CFileTreeCtrl& tree) {
      ASSERT_EQ(service->DrawFileView(static_cast<LONG>(tree.GetSafeHwnd().v)), S_OK);
      HTREEITEM item = tree.GetRootItem();
      ASSERT_TRUE(item);
      if (file) {
        item = tree.GetChildItem(item);
        while (item && tree.GetItemText(item).str() != file) item = tree.GetNextSiblingItem(item);
        ASSERT_TRUE(item) << file;
      }
      tree.SelectItem(item);
    };
    zt::ModalHookScope hook([&](HWND window) {
      work(dialog.GetSheet(), dialog.GetTree()->GetSafeHwnd());
      zui::PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  };
  run(nullptr, [&](settings::CDlgPSheet& sheet, HWND tree) {
    sheet.SetActivePage(&sheet.m_afterBuild);
    TypeAndLeave(sheet.m_afterBuild, 7100, "Pack", tree);
    AddCommand(sheet.m_afterBuild, "zip out.zip app.abs");
    AddCommand(sheet.m_afterBuild, "copy out.zip dist");
    // Two step pages are edited before one OK, so both must be written, not just the page in front
    // at the end.
    sheet.SetActivePage(&sheet.m_beforeLink);
    AddCommand(sheet.m_beforeLink, "gen.bat");
  });
  std::string title;
  projhub::StringArray commands;
  EXPECT_TRUE(p->GetAfterBuildTitle("Debug", title));
  EXPECT_EQ(title, "Pack");
  p->GetAfterBuildCommands("Debug", commands);
  EXPECT_EQ(commands, (projhub::StringArray{"zip out.zip app.abs", "copy out.zip dist"}));
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "ProjectAfterBuildCommandCount"), "2");
  p->GetBeforeLinkCommands("Debug", commands);
  EXPECT_EQ(commands, projhub::StringArray{"gen.bat"});
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "ProjectBeforeLinkCommandCount"), "1");

  // gen.txt: custom build switched on on the path page, then its commands
  // and outputs on the custom-build page.
  run("gen.txt", [&](settings::CDlgPSheet& sheet, HWND tree) {
    // In this resource library the custom-build box has the id 7077; in the Kavel one used above
    // it is 7577.
    zui::ClickButton(sheet.m_path.GetDlgItem(7077)->GetSafeHwnd());
    sheet.SetActivePage(&sheet.m_customBuild);
    TypeAndLeave(sheet.m_customBuild, 7086, "gen.h", tree);
    // The blank line between the commands is no command: two are stored, and the second run shows
    // them without the gap.
    TypeAndLeave(sheet.m_customBuild, 7084, "gen gen.txt\r\n\r\ntouch gen.h", tree);
  });
  projhub::COneSourceFile* gen = p->FindSourceFile("C:\\ws\\app\\gen.txt");
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(gen->IsCustomBuild("Debug"), 1);
  gen->GetCBuildCommands("Debug", commands);
  EXPECT_EQ(commands, (projhub::StringArray{"gen gen.txt", "touch gen.h"}));
  gen->GetCBuildOutputs("Debug", commands);
  EXPECT_EQ(commands, projhub::StringArray{"gen.h"});
  std::string written;
  ASSERT_TRUE(zw::ReadTextFile(p->m_workingCopy, written));

  // A second run shows what the first left; its OK changes nothing.
  run(nullptr, [&](settings::CDlgPSheet& sheet, HWND) {
    sheet.SetActivePage(&sheet.m_afterBuild);
    CString text;
    sheet.m_afterBuild.TitleEdit()->GetWindowText(text);
    EXPECT_EQ(text.str(), "Pack");
    // Two commands and the blank line for the next one make three.
    EXPECT_EQ(sheet.m_afterBuild.GetEditor()->GetCount(), 3);
  });
  run("gen.txt", [&](settings::CDlgPSheet& sheet, HWND) {
    EXPECT_EQ(sheet.GetPage(1), &sheet.m_customBuild);
    sheet.SetActivePage(&sheet.m_customBuild);
    CString text;
    sheet.m_customBuild.CommandsEdit()->GetWindowText(text);
    EXPECT_EQ(text.str(), "gen gen.txt\r\ntouch gen.h");
  });
  std::string again;
  ASSERT_TRUE(zw::ReadTextFile(p->m_workingCopy, again));
  EXPECT_EQ(again, written);
  settings::SetResourceModule(HINSTANCE());
  // The variant is process-wide as well, so it is put back to Kavel for the tests that follow.
  settings::SetCurrentVariant(settings::kKavelVariant);
}

TEST_F(SettingsRoundTrip, TheQuorCompilePageOfAQuorAProjectThroughTheProjectServiceAndBack) {
  projhub::COneProjectData* p =
      Add("ws/app/app.zbp",
          "[PROJECT]\r\nOutput=app.abs\r\nCPU=QuorA\r\nCPUFAMILY=Quor\r\nTarget=Debug;Release;\r\n"
          "[PROJECT!MACRO!Debug]\r\nProjectCompile=-O2 -Os\r\nProjectLink=-oapp.abs -la\r\n"
          "[PROJECT!MACRO!Release]\r\nProjectCompile=-O\r\n");
  ASSERT_NE(p, nullptr);
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckQuorRES.DLL");
  settings::SetCurrentVariant(settings::kQuorVariant);
  settings::SetResourceModule(module);
  zmfc::ResourceHandleScope resources(module);
  settings::ProjHubStore store(service);
  struct Shown {
    int optimise, byteOrder, fpu, sizeFirst;
    std::string text;
  };
  auto run = [&](const std::function<void(settings::CpCompile&)>& edit) {
    Shown shown{};
    OnCompilePage(store, [&](settings::CpCompile& compile) {
      // The Quor variant has to supply its own kind of compile page. If it does not, the cast to a
      // reference throws and the test fails at once.
      auto& page = dynamic_cast<settings::CpQuorCompile&>(compile);
      shown = {page.m_optimise, page.m_byteOrder, page.m_fpu, page.m_sizeFirst, page.m_text.str()};
      edit(page);
    });
    return shown;
  };
  const Shown first = run([](settings::CpCompile& page) {
    // Pairs of control and entry: 6243 at 3 gives -O3, 6266 at 0 gives -Rbe, and 6484 at 1 gives
    // -FPU.
    for (auto [id, entry] : {std::pair<int, int>{6243, 3}, {6266, 0}, {6484, 1}})
      zui::SimulateUserSelect(page.GetDlgItem(id)->GetSafeHwnd(), entry);
  });
  // Shows the page as loaded, before the edits: -O2 sets level 2, and -Os sets the size-first
  // state.
  EXPECT_EQ(first.optimise, 2);
  EXPECT_EQ(first.sizeFirst, 1);
  EXPECT_EQ(first.text, "-O2 -Os");
  std::string stored;
  ASSERT_TRUE(p->GetCompileOption("Debug", stored));
  // Choosing level 3 also drops -Os, which is why the second run finds size-first at 0.
  EXPECT_EQ(stored, "-O3 -Rbe -FPU");
  // The linker must agree with the compiler on byte order and FPU. Both options are appended after
  // what was there, here with -FPU first.
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "ProjectLink"), "-oapp.abs -la -FPU -Rbe");
  const std::string profile = sandbox().readFile("ws/app/app.zbp");

  const Shown again = run([](settings::CpCompile&) {});
  EXPECT_EQ(again.optimise, 3);
  EXPECT_EQ(again.byteOrder, 0);
  EXPECT_EQ(again.fpu, 1);
  EXPECT_EQ(again.sizeFirst, 0);
  EXPECT_EQ(sandbox().readFile("ws/app/app.zbp"), profile);
  settings::SetResourceModule(HINSTANCE());
  settings::SetCurrentVariant(settings::kKavelVariant);
}

}  // namespace
