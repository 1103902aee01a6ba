// What the Vorn add-in's link page stores is a command line the linker
// takes: after each change of a control, the project's link options link a
// small module without an option message.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialogfixture.h"
#include "linkpage.h"
#include "qrbind/linker.h"
#include "testkit/program.h"
#include "ui/controls.h"
#include "win/filesys.h"

namespace {

using settingstest::TreeFilledDialog;

class VornLinkStrings : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    UseVariant(settings::kVornVariant, "OptDeckRES.DLL");
    std::filesystem::create_directories(sandbox().native("work/lib"));
    std::filesystem::copy_file(SETTINGS_REL_MODULE, sandbox().native("work/arith.rel"));
    ASSERT_TRUE(SetCurrentDirectoryA(sandbox().native("work").c_str()));
    store.sections["PROJECT!MACRO!Debug"] = {
        {"ProjectCompile", "-g -Nb1"}, {"ProjectLink", "-H -oout.abs"}, {"DefaultLink", "-H -oout.abs"}};
  }
  // The linker's messages about its options for a run over the link
  // options and the module; empty when it took them.
  static std::string OptionMessages(const std::string& options) {
    std::vector<std::string> argv = {"qrbind"};
    std::istringstream words(options);
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back("arith.rel");
    const zt::ProgramRun run = zt::RunInProcess(
        [](int argc, const char* const* av, const char* const* env, std::FILE*, std::FILE* out, std::FILE* err) {
          return qrbind::RunLinker(argc, av, env, qrbind::LinkIo{out, err});
        },
        argv, {});
    static const std::regex kOptionMessage("-(Fatal-(10[4-9]|110)|Warning-518): .*");
    std::string found;
    for (const std::string* text : {&run.out, &run.err})
      for (std::sregex_iterator it(text->begin(), text->end(), kOptionMessage), end; it != end; ++it)
        found += it->str() + "\n";
    return found;
  }
  static HWND Control(settings::CpLink& page, int id) { return page.GetDlgItem(id)->GetSafeHwnd(); }
};

TEST_F(VornLinkStrings, EveryControlsOptionsReachTheLinkerWithoutAnOptionMessage) {
  // The check itself: an option the linker does not know is reported.
  EXPECT_NE(OptionMessages("-oout.abs -Zq"), "");
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_link);
    zui::PumpUntilIdle();
    settings::CpLink& page = dialog.GetSheet().m_link;
    const HWND tree = dialog.GetTree()->GetSafeHwnd();
    auto links = [&](const char* step) {
      const std::string link = ProjectValue(dialog, settings::kPvProjectLink);
      EXPECT_EQ(OptionMessages(link), "") << step << ": " << link;
      return link;
    };
    links("as loaded");
    zui::ClickButton(Control(page, 7255));
    EXPECT_NE(links("-la").find("-la"), std::string::npos);
    for (int entry : {0, 2, 1}) {
      zui::SimulateUserSelect(Control(page, 7257), entry);
      links("warnings");
    }
    zui::SimulateUserSelect(Control(page, 7250), 1);
    zui::ClickButton(Control(page, 7260));
    TypeAndLeave(Control(page, 7262), "0x1234", tree);
    EXPECT_NE(links("fill").find("-F"), std::string::npos);
    zui::SimulateUserSelect(Control(page, 7250), 2);
    TypeAndLeave(Control(page, 7265), "start", tree);
    TypeAndLeave(Control(page, 7267), "lib", tree);
    const std::string all = links("undefined symbols and library paths");
    for (const char* option : {"-H", "-ga", "-la", "-w1", "-F", "-ustart", "-Llib"})
      EXPECT_NE(all.find(option), std::string::npos) << option << " in " << all;
    EXPECT_TRUE(std::filesystem::exists(sandbox().native("work/out.abs")));
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
