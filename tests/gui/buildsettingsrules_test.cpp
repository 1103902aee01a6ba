// The Build Settings of a new Vorn project as a person meets their rules:
// an option text committed on the Listing category by a click on the
// extended-listing box that the text turns off sends the focus on to the
// listing kind; the Sections dialog's const row follows its own model box;
// a native absolute output file on the Linker page is the debugger's file
// as typed.  A QuorA project's Linker page keeps its mapping category's
// no-T box off while the -la box is turned off and on; the project moved to
// the Vorn family on its Properties is warned that its compile options
// have no code bank.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

// The steps of the build settings' cases, on a new project or on a
// workspace the case brings.
template <class Base>
class BuildSettingsSteps : public Base {
 protected:
  using Base::click;
  using Base::clickToFocus;
  using Base::key;
  using Base::menu;
  using Base::settle;
  using Base::tree;
  using Base::type;
  using Base::waitGone;
  using Base::waitItem;
  using Base::waitUntil;
  using Base::waitWindow;

  std::optional<Window> dialogOf(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  // Build Settings on a project's own settings, at the page of the tab.
  std::optional<Window> settingsPage(const std::string& projectItem, const std::string& tabLabel) {
    if (!menu("Project>Build Settings...")) return std::nullopt;
    const auto dialog = dialogOf("Build Settings");
    const auto project = waitItem("treeitem", projectItem);
    if (!dialog || !project) return std::nullopt;
    click(*project);
    if (!openTab(tabLabel)) return std::nullopt;
    return dialog;
  }
  bool openTab(const std::string& label) {
    const auto tab = waitItem("tab", label);
    if (!tab) return false;
    click(*tab);
    return waitUntil(
        [&](const Tree& t) {
          const gui::Item* now = t.item("tab", label);
          return now && now->hot;
        },
        label + " page in front");
  }
  // The control of the dialog by its id, shown.
  std::optional<Window> control(const Window& dialog, long long id) {
    return waitWindow(Match().withId(id).inside(dialog));
  }
  // The entry of a drop-down list chosen by the keyboard: the box focused,
  // Down or Up until it shows the entry, then Return.
  bool choose(const Window& box, const std::string& entry, bool upwards = false) {
    if (!clickToFocus(box, "the box for " + entry)) return false;
    int steps = 0;
    const bool shown = waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(box.hwnd);
          if (now && gui::Plain(now->text) == entry) return true;
          if (now && now->focused && steps < 12) {
            key(upwards ? "Up" : "Down");
            ++steps;
          }
          settle();
          return false;
        },
        entry + " chosen");
    // Return closes the list the click opened; with no list open it would
    // press the dialog's default button.
    if (tree().find(Match().ofClass("ComboLBox").topLevel())) key("Return");
    return shown && waitGone(Match().ofClass("ComboLBox").topLevel());
  }
  // The text of an edit box replaced as a person does it: the caret to the
  // end, the old text rubbed out, the new one typed.
  bool replaceText(const Window& edit, const std::string& text) {
    if (!clickToFocus(edit, "the edit box")) return false;
    key("ctrl+End");
    const Tree t = tree();
    const Window* now = t.byHandle(edit.hwnd);
    for (std::size_t i = 0; now && i < now->text.size(); ++i) key("BackSpace");
    if (!waitUntil(
            [&](const Tree& u) {
              const Window* w = u.byHandle(edit.hwnd);
              return w && w->text.empty();
            },
            "the old text rubbed out"))
      return false;
    type(text);
    return waitUntil(
        [&](const Tree& u) {
          const Window* w = u.byHandle(edit.hwnd);
          return w && w->text == text;
        },
        "the new text typed");
  }
  bool closeWith(const Window& dialog, const std::string& button) {
    const auto press = waitWindow(Match().withText(button).ofClass("Button").inside(dialog));
    if (!press) return false;
    click(*press);
    return waitGone(Match().withText(dialog.text).ofClass("#32770").topLevel());
  }
};

class GuiBuildSettingsRules : public BuildSettingsSteps<gui::NewProjectTest> {
 protected:
  std::optional<Window> page(const std::string& tabLabel) { return settingsPage("Hello.abs files", tabLabel); }
};

// Listing category, listing kind "Listing": the extended-listing box is in
// use.  An option text with an error list only, committed by a click on
// that box, turns the box off; the focus does not stay on the dead box but
// goes on to the listing kind.
TEST_F(GuiBuildSettingsRules, ACommittedListingTextSendsTheFocusFromADeadBoxToTheListingKind) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const auto dialog = page("Compiler");
  ASSERT_TRUE(dialog) << tree().describe();
  const auto category = control(*dialog, 7209);
  ASSERT_TRUE(category);
  ASSERT_TRUE(choose(*category, "Listing")) << tree().describe();
  const auto kind = control(*dialog, 7262);
  ASSERT_TRUE(kind);
  ASSERT_TRUE(choose(*kind, "Listing")) << tree().describe();
  const auto extended = control(*dialog, 7269);
  ASSERT_TRUE(extended);
  ASSERT_TRUE(waitState(*extended, &Window::enabled, "the extended-listing box in use"));
  shot("listing-kind-listing");

  // The whole option text typed anew: the code bank and an error list.
  const auto text = control(*dialog, 7283);
  ASSERT_TRUE(text);
  ASSERT_TRUE(replaceText(*text, "-Nb1 -XF")) << tree().describe();
  shot("typed");
  click(*extended);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* box = t.byHandle(extended->hwnd);
        const Window* listing = t.byHandle(kind->hwnd);
        return box && !box->enabled && listing && listing->focused && gui::Plain(listing->text) == "Error list";
      },
      "the box off and the focus on the listing kind"))
      << tree().describe();
  settle();
  shot("focus-on-listing-kind");
  // The keyboard goes on from there: Up chooses the entry above.
  key("Up");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* listing = t.byHandle(kind->hwnd);
        return listing && gui::Plain(listing->text) == "None";
      },
      "the listing kind moved by the keyboard"))
      << tree().describe();
  shot("keyboard-on-listing-kind");
  EXPECT_TRUE(closeWith(*dialog, "Cancel"));
}

// The Sections dialog of the Code generation category: the const row's
// model box enables the near or far name box of the const row, and the
// code row keeps its far box.
TEST_F(GuiBuildSettingsRules, TheConstModelBoxOfTheSectionsDialogWorksOnTheConstRow) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const auto dialog = page("Compiler");
  ASSERT_TRUE(dialog) << tree().describe();
  const auto category = control(*dialog, 7209);
  ASSERT_TRUE(category);
  ASSERT_TRUE(choose(*category, "Code generation")) << tree().describe();
  const auto sectionsButton = waitWindow(Match().withText("&Sections...").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(sectionsButton);
  click(*sectionsButton);
  const auto sections = dialogOf("Sections");
  ASSERT_TRUE(sections) << tree().describe();
  const auto constModel = control(*sections, 7062);
  ASSERT_TRUE(constModel);
  const auto enabledOf = [&](long long id) {
    const Tree t = tree();
    const Window* w = t.find(Match().withId(id).inside(*sections));
    return w && w->enabled;
  };
  EXPECT_TRUE(enabledOf(7218)) << "const far, the default";
  EXPECT_TRUE(enabledOf(7213)) << "code far, the default";
  shot("sections-opened");

  // Near, then far again: the const row's box of the model on, the other
  // off, the code row as it was.
  for (const bool nearModel : {true, false}) {
    ASSERT_TRUE(choose(*constModel, nearModel ? "near" : "far", nearModel)) << tree().describe();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* nearBox = t.find(Match().withId(7212).inside(*sections));
          const Window* farBox = t.find(Match().withId(7218).inside(*sections));
          return nearBox && nearBox->enabled == nearModel && farBox && farBox->enabled != nearModel;
        },
        nearModel ? "the const row's near box on" : "the const row's far box on"))
        << tree().describe();
    EXPECT_TRUE(enabledOf(7213)) << "the code row's far box stays on";
    EXPECT_FALSE(enabledOf(7209)) << "the code row's near box stays off";
    settle();
    shot(nearModel ? "const-near" : "const-far");
  }
  EXPECT_TRUE(closeWith(*sections, "Cancel"));
  EXPECT_TRUE(closeWith(*dialog, "Cancel"));
}

// The Linker page's output file typed as a native absolute path: the Path
// page shows that very path as the debugger's file.
TEST_F(GuiBuildSettingsRules, ANativeAbsoluteOutputFileIsTheDebuggersFileAsTyped) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const auto dialog = page("Linker");
  ASSERT_TRUE(dialog) << tree().describe();
  const auto output = control(*dialog, 7252);
  ASSERT_TRUE(output);
  const std::string file = "/tmp/road-out/Hello.abs";
  ASSERT_TRUE(replaceText(*output, file)) << tree().describe();
  // Leaving the box commits it: the option text shows the new output file.
  const auto inputs = control(*dialog, 7254);
  ASSERT_TRUE(inputs);
  ASSERT_TRUE(clickToFocus(*inputs, "the input files"));
  const auto options = control(*dialog, 7270);
  ASSERT_TRUE(options);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(options->hwnd);
        return now && now->text.find("-o" + file) != std::string::npos;
      },
      "the option text with the output file"))
      << tree().describe();
  shot("output-typed");
  ASSERT_TRUE(openTab("Path"));
  const auto debugFile = control(*dialog, 7207);
  ASSERT_TRUE(debugFile);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(debugFile->hwnd);
        return now && now->text == file;
      },
      "the debug file as typed"))
      << tree().describe();
  const auto outputFolder = control(*dialog, 7206);
  ASSERT_TRUE(outputFolder);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(outputFolder->hwnd);
        return now && now->text == "/tmp/road-out";
      },
      "the output folder as typed"))
      << tree().describe();
  settle();
  shot("path-page");
  EXPECT_TRUE(closeWith(*dialog, "Cancel"));
}

// A custom-build output that names the link target through $(OUTPUT) is
// that target: the build refuses with the message that says who makes it,
// instead of writing a makefile where two rules make one file.
TEST_F(GuiBuildSettingsRules, ACustomBuildOutputNamingTheTargetStopsTheBuildWithItsMessage) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const auto dialog = page("Custom Build");
  ASSERT_TRUE(dialog) << tree().describe();
  // The page's edit boxes in their order: description, commands, outputs.
  std::vector<Window> edits;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        edits.clear();
        for (const Window* w : t.findAll(Match().ofClass("Edit").inside(*dialog))) edits.push_back(*w);
        return edits.size() >= 3;
      },
      "the custom-build page's edit boxes"))
      << tree().describe();
  const std::optional<Window> commands = edits[1], outputs = edits[2];
  ASSERT_TRUE(replaceText(*commands, "echo made")) << tree().describe();
  ASSERT_TRUE(replaceText(*outputs, "$(OUTPUT)\\Hello.abs")) << tree().describe();
  settle();
  shot("custom-build-typed");
  ASSERT_TRUE(closeWith(*dialog, "OK")) << tree().describe();
  key("F7");
  const auto told = [](const Tree& t) {
    for (const Window& w : t.windows)
      if (w.text.find("both make") != std::string::npos && w.text.find("Hello.abs") != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (told(t)) return true;
        // The changed project: build although its dependencies are not updated.
        for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
          if (const Window* yes = t.find(Match().withText("Yes").ofClass("Button").inside(*box))) {
            shot("build-anyway");
            click(*yes);
            return false;
          }
        return false;
      },
      "the message that two make the target"))
      << tree().describe();
  settle();
  shot("collision-message");
  key("Return");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return !told(t); }, "the message closed")) << tree().describe();
}

class GuiBuildSettingsExclude : public GuiBuildSettingsRules {
 protected:
  // Build Settings on a file of the project: its "Exclude from build" box
  // on the Path page clicked, then OK.
  void ClickExclude(const std::string& name, const std::string& step) {
    ASSERT_TRUE(menu("Project>Build Settings..."));
    const auto dialog = dialogOf("Build Settings");
    ASSERT_TRUE(dialog) << tree().describe();
    std::optional<gui::Item> file;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const gui::Item& i : t.items)
            if (i.kind == "treeitem" && i.text == name && t.isDescendant(dialog->hwnd, i.window)) file = i;
          return file.has_value();
        },
        name + " in the settings' tree"))
        << tree().describe();
    click(*file);
    ASSERT_TRUE(openTab("Path")) << tree().describe();
    const auto exclude = control(*dialog, 7073);
    ASSERT_TRUE(exclude) << tree().describe();
    click(*exclude);
    ASSERT_TRUE(waitState(*exclude, &Window::focused, "the box clicked"));
    settle();
    shot(step);
    ASSERT_TRUE(closeWith(*dialog, "OK")) << tree().describe();
  }
  // F7: the build log's text once the build ended without errors.
  std::string Build() {
    std::string last;
    EXPECT_TRUE(build("Debug", &last));
    EXPECT_EQ(last.substr(last.find(':') + 1), "Hello.abs - 0 error(s), 0 warning(s)");
    return Read(Folder() / "Hello.plg");
  }
};

// A file excluded from the build on its Path page stays out of the build
// when the workspace is opened again: F7 compiles main.c only.  Taken
// back into the build there, the next F7 compiles it again.
TEST_F(GuiBuildSettingsExclude, AFileExcludedFromTheBuildStaysOutOfItWhenTheWorkspaceOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_NO_FATAL_FAILURE(NewSourceFile("extra"));
  ASSERT_NO_FATAL_FAILURE(ClickExclude("extra.c", "extra.c excluded"));

  // Ended with the workspace saved, and started again on it.
  ExitAnswering([](const std::string&) { return std::string("Yes"); });
  ASSERT_NO_FATAL_FAILURE(StartAgainOnTheWorkspace());
  std::string log = Build();
  EXPECT_NE(log.find("main.c"), std::string::npos) << log;
  EXPECT_EQ(log.find("extra.c"), std::string::npos) << "the excluded file was compiled\n" << log;
  shot("built without extra.c");

  ASSERT_NO_FATAL_FAILURE(ClickExclude("extra.c", "extra.c taken back"));
  log = Build();
  EXPECT_NE(log.find("extra.c"), std::string::npos) << "the file taken back was not compiled\n" << log;
  shot("built with extra.c");
}

// A workspace with one QuorA project (with the compile options given, when
// any): the shipped installation makes no Quor project, so the project
// comes as a person gets one from elsewhere.
class QuorAWorkspace : public BuildSettingsSteps<gui::GuiTest> {
 protected:
  explicit QuorAWorkspace(const std::string& compileOptions) {
    workspace.Write("ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nQ=.\\q\r\n");
    workspace.Write("q/Q.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    workspace.Write("q/Q.zbp",
                    "[PROJECT]\r\nOutput=q.abs\r\nCPU=QuorA\r\nCPUFAMILY=Quor\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                    "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n" +
                        (compileOptions.empty() ? std::string() : "ProjectCompile=" + compileOptions + "\r\n") +
                        "ProjectLink=-la -oq.abs\r\n");
    workspace.Write("q/main.c", "int main(void) { return 0; }\n");
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  gui::TestWorkspace workspace;
};

class GuiQuorABuildSettings : public QuorAWorkspace {
 protected:
  GuiQuorABuildSettings() : QuorAWorkspace("") {}
};

TEST_F(GuiQuorABuildSettings, TheMappingNoTBoxStaysOffWhileTheLaBoxIsTurnedOffAndOn) {
  const auto dialog = settingsPage("q.abs files", "Linker");
  ASSERT_TRUE(dialog) << tree().describe() << output();
  const auto category = control(*dialog, 6250);
  ASSERT_TRUE(category);
  ASSERT_TRUE(choose(*category, "Mapping")) << tree().describe();
  const auto la = waitWindow(Match().withId(6268).inside(*dialog));
  const auto noT = waitWindow(Match().withId(6269).inside(*dialog));
  const auto options = waitWindow(Match().withId(6270).inside(*dialog));
  ASSERT_TRUE(la && noT && options) << tree().describe();
  const auto noTEnabled = [&](const Tree& t) {
    const Window* now = t.byHandle(noT->hwnd);
    return now && now->enabled;
  };
  EXPECT_FALSE(noTEnabled(tree())) << "QuorA's no-T box is off on the mapping category";
  shot("mapping");
  for (const bool on : {false, true}) {
    click(*la);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(options->hwnd);
          return now && (now->text.find("-la") != std::string::npos) == on;
        },
        on ? "-la back in the options" : "-la out of the options"))
        << tree().describe();
    settle();
    EXPECT_FALSE(noTEnabled(tree())) << (on ? "after -la on" : "after -la off");
    shot(on ? "la-on" : "la-off");
  }
  EXPECT_TRUE(closeWith(*dialog, "Cancel"));
}

// The QuorA project, with compile options of its own.
class GuiQuorAToVorn : public QuorAWorkspace {
 protected:
  GuiQuorAToVorn() : QuorAWorkspace("-g") {}
};

// Properties of the project, the Vorn family chosen, OK: the Vorn build
// settings tell that the options need a code bank; the project is Vorn.
TEST_F(GuiQuorAToVorn, MovedToTheVornFamilyItIsWarnedOfTheMissingCodeBank) {
  const auto row = waitItem("treeitem", "q.abs files");
  ASSERT_TRUE(row) << tree().describe() << output();
  click(*row);
  this->rightClick(row->rect.center());
  const auto entry = waitItem("menu", "Properties");
  ASSERT_TRUE(entry) << tree().describe();
  click(*entry);
  const auto dialog = dialogOf("Properties");
  ASSERT_TRUE(dialog) << tree().describe();
  const auto family = control(*dialog, 4402);
  ASSERT_TRUE(family) << tree().describe();
  ASSERT_TRUE(choose(*family, "Vorn Family")) << tree().describe();
  this->shot("the vorn family chosen");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(ok);
  click(*ok);
  std::string text;
  std::optional<Window> warning;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window* w : t.findAll(Match().withText("Project Conversion").ofClass("#32770").topLevel()))
          if (!(text = gui::BoxText(t, *w)).empty()) warning = *w;
        return warning.has_value();
      },
      "the code bank warning"))
      << tree().describe() << output();
  EXPECT_EQ(text, "Choose a code bank (-Nb 0 to 3) in the compiler options: the project has none.");
  this->shot("the code bank warning");
  const auto close = waitWindow(Match().withText("OK").ofClass("Button").inside(*warning));
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(warning->hwnd) == nullptr; }, "the warning answered"));
  this->shot("after the warning");
}

}  // namespace
