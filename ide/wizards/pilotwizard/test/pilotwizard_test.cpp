// PilotWizard's template object: its answers to the New dialog, the
// profile path, the session questions before the wizard, and how a
// finished or cancelled wizard leaves the debugger server; the wizard's
// rules of the connection and processor pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/comptr.h"
#include "conn/connpage.h"
#include "debuggerfakes/fakememory.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/manager.h"
#include "pilotwizard.h"
#include "targetpages.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "wizardfakes.h"

namespace {

using pilotwizard::ProfilePathFor;

// The manager and its execution command: the session's state and what
// the template object asked.  Like the host's other fakes it lives in the
// test and counts no references.
class FakeManager : public dbgfake::ManagerDefaults, public dbgfake::ExecutionCommandDefaults {
 public:
  bool connected = false, running = false;
  std::vector<std::string> calls;

  // The fake derives from two interfaces, each with its own IDispatch base, so every answer needs
  // a cast to one of them. IUnknown and IDispatch both lead to the manager's side, which keeps the
  // object's identity the same for each query.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == pilothub::IID_IExecutionCommand) {
      *ppv = static_cast<pilothub::IExecutionCommand*>(this);
      return S_OK;
    }
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == pilothub::IID_IManager) {
      *ppv = static_cast<pilothub::IManager*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts that do not reach zero: the fixture owns the fake as a member, and a release must
  // not end its life.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // The flag maps to S_OK for connected, the same sense in which WizardHost reads IsNotConnected.
  HRESULT IsNotConnectedEx() override { return connected ? S_OK : S_FALSE; }
  // S_OK goes with the running flag here; the test of the running target relies on it to get the
  // second question.
  HRESULT IsStopped() override { return running ? S_OK : S_FALSE; }
  // Knows the one command the template object needs. Other names fail, and the caller's pointer is
  // not written then.
  HRESULT GetCommandObject(BSTR name, IDispatch** object) override {
    if (!object || zo::AnsiFromBstr(name) != "ExecutionCommand") return E_INVALIDARG;
    *object = static_cast<pilothub::IExecutionCommand*>(this);
    return S_OK;
  }
  HRESULT Stop() override {
    calls.push_back("Stop");
    return S_OK;
  }
  HRESULT ActivateDebugOutput() override {
    calls.push_back("ActivateDebugOutput");
    return S_OK;
  }
  HRESULT ClearDebugOutput() override {
    calls.push_back("ClearDebugOutput");
    return S_OK;
  }
  HRESULT CopyProfile(BSTR path) override {
    calls.push_back("CopyProfile " + zo::AnsiFromBstr(path));
    return S_OK;
  }
  // Logged as "ReloadProfile", which is the word the test of a cancelled wizard looks for.
  HRESULT DiscardProfile(BSTR path) override {
    calls.push_back("ReloadProfile " + zo::AnsiFromBstr(path));
    return S_OK;
  }
  // The activate number is logged behind the path, so a test can tell listing a profile from
  // listing and activating it.
  HRESULT AddProfile(BSTR path, LONG activate) override {
    calls.push_back("AddProfile " + zo::AnsiFromBstr(path) + " " + std::to_string(activate));
    return S_OK;
  }
};

// One object plays both the target command and its Kavel side. As in FakeManager, the cast chooses
// the interface, and IUnknown always leads to the same one.
class FakeTarget : public dbgfake::TargetCommandDefaults, public dbgfake::TargetKavelCommandDefaults {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == pilothub::IID_ITargetKavelCommand) {
      *ppv = static_cast<pilothub::ITargetKavelCommand*>(this);
      return S_OK;
    }
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == pilothub::IID_ITargetCommand) {
      *ppv = static_cast<pilothub::ITargetCommand*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

// Globals, because the sheet runner is a plain function that cannot carry the fixture along. SetUp
// resets both for each test.
std::vector<std::string> g_runs;
bool g_finish = true;

// Stands in for the modal sheet: records the profile path it was given and answers as Finish or
// Cancel according to g_finish.
bool FakeWizard(const std::string& path) {
  g_runs.push_back(path);
  return g_finish;
}

class PilotWizardTest : public zt::SandboxTest {
 protected:
  // The objects are offered and their answers scripted before the template object is made and
  // given its application, so whatever it asks at that point already has an answer.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(wizardkit::UseResourceLibrary(PILOTWIZARD_RES));
    g_runs.clear();
    g_finish = true;
    pilotwizard::SetSheetRunner(&FakeWizard);
    // The cast is needed because the fake has two IDispatch bases and would otherwise be
    // ambiguous. The same holds for the target below, which is offered once for each interface.
    app_.Offer("PilotHubLib.Manager", static_cast<pilothub::IManager*>(&manager_));
    app_.Offer("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(&target_));
    app_.Offer("PilotHubLib.TargetKavelCommand", static_cast<pilothub::ITargetKavelCommand*>(&target_));
    app_.Offer("Zelt.Workspace", &workspace_);
    app_.Offer("CueHost.Service", &cue_);
    workspace_.On("OpenProjectFlag", [](std::vector<VARIANT*>&, VARIANT* result) {
      // The host's one-byte TRUE.
      result->vt = VT_UI1;
      result->bVal = 0xFF;
      return S_OK;
    });
    // A full path with an extension. Create's default folder and project, "C:\w" and "P", name the
    // same project, so the template has no other one to open.
    workspace_.AnswerText("CurrentProjectName", "C:\\w\\P.zpr");
    // Reads scriptState_ at each call, so a test can change the state after the object exists.
    cue_.On("ScriptState", [this](std::vector<VARIANT*>&, VARIANT* result) {
      result->vt = VT_I2;
      result->iVal = scriptState_;
      return S_OK;
    });
    ASSERT_EQ(
        pilotwizard::CProjectTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)),
        S_OK);
    ASSERT_EQ(
        zo::Invoke(object_.Get(), "Application", DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))}),
        S_OK);
    // Drops what the setup itself caused, so that tests see only the calls and message boxes of
    // their own steps.
    log_.clear();
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // The template object goes first, while the application and the fakes it was given still
    // exist.
    object_.Reset();
    pilotwizard::SetSheetRunner(nullptr);
    zt::SandboxTest::TearDown();
  }
  // The debugger's Debug Mode switch: Name, Folder and AddToProject from
  // the project, then CreateFile(0).
  bool Create(const char* name, const char* folder = "C:\\w", const char* project = "P") {
    zo::Invoke(object_.Get(), "Name", DISPATCH_PROPERTYPUT, {CComVariant(name)});
    zo::Invoke(object_.Get(), "Folder", DISPATCH_PROPERTYPUT, {CComVariant(folder)});
    zo::Invoke(object_.Get(), "AddToProject", DISPATCH_PROPERTYPUT, {CComVariant(project)});
    CComVariant answer;
    EXPECT_EQ(zo::Invoke(object_.Get(), "CreateFile", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}, &answer),
              S_OK);
    // Only a real VT_BOOL true counts. True does not prove that a profile was made: the template
    // also answers it when the offer to use an existing file is cancelled.
    return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
  }
  // Asks one of the Enable members, called as a method with the number 0, and fails the test when
  // the call itself fails.
  bool Enabled(const char* member) {
    CComVariant answer;
    EXPECT_EQ(zo::Invoke(object_.Get(), member, DISPATCH_METHOD, {CComVariant(static_cast<LONG>(0))}, &answer), S_OK);
    return answer.vt == VT_BOOL && answer.boolVal == VARIANT_TRUE;
  }
  LONG KindCount() {
    CComVariant count;
    EXPECT_EQ(zo::Invoke(object_.Get(), "TypeKindCnt", DISPATCH_PROPERTYGET, {}, &count), S_OK);
    // -1 for an unexpected type, which cannot match the 0 or 1 that the tests expect.
    return count.vt == VT_I4 ? count.lVal : -1;
  }
  FakeManager& Manager() { return manager_; }

  // Declared ahead of the scripted objects and the application, which are built with its address.
  wiztest::CallLog log_;
  wiztest::ScriptedObject workspace_{&log_, "Workspace."};
  wiztest::ScriptedObject cue_{&log_, "Cue."};
  wiztest::FakeApp app_{&log_};
  FakeManager manager_;
  FakeTarget target_;
  // Declared after the fakes, so it would be destroyed before them even if TearDown had not reset
  // it.
  zc::ComPtr<IDispatch> object_;
  SHORT scriptState_ = 0;
};

// The extension is recognised without case and kept as typed, and a final dot is completed rather
// than doubled. ".zdp" alone counts as a name and gets the extension added, and ".zdpx" is not the
// extension, so "a.zdpx" becomes "a.zdpx.zdp".
TEST(PilotWizardPaths, TheProfileFileIsTheNameWithItsExtensionInTheFolder) {
  struct Case {
    const char* name;
    const char* folder;
    const char* path;
  } cases[] = {
      {"Board1", "C:\\w", "C:\\w\\Board1.zdp"},   {"Board1.ZDP", "C:\\w", "C:\\w\\Board1.ZDP"},
      {"Board1.", "C:\\w", "C:\\w\\Board1.zdp"},  {".zdp", "C:\\w", "C:\\w\\.zdp.zdp"},
      {"Board1", "C:\\w\\", "C:\\w\\Board1.zdp"}, {"Board1", "", "Board1.zdp"},
      {"a.zdpx", "C:\\w", "C:\\w\\a.zdpx.zdp"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfilePathFor(c.name, c.folder), c.path) << c.name << " in " << c.folder;
  // A project path gets no extension, and a folder that already ends in a backslash does not get a
  // second one.
  EXPECT_EQ(pilotwizard::ProjectPathFor("C:\\w", "P"), "C:\\w\\P");
  EXPECT_EQ(pilotwizard::ProjectPathFor("C:\\w\\", "P"), "C:\\w\\P");
}

// With a project open and no script running, the name and the two "add to" fields are enabled,
// while the folder, create and depend fields are not. A running script disables the first three as
// well.
TEST_F(PilotWizardTest, TheNewDialogFieldsFollowTheProjectAndTheScriptState) {
  EXPECT_EQ(KindCount(), 1);
  EXPECT_TRUE(Enabled("EnableName"));
  EXPECT_TRUE(Enabled("EnableAddToWorkspace"));
  EXPECT_TRUE(Enabled("EnableAddToProject"));
  for (const char* member : {"EnableFolder", "EnableCreateWorkspace", "EnableCreateProject", "EnableDependProject"})
    EXPECT_FALSE(Enabled(member)) << member;
  scriptState_ = -1;  // a Cue script runs
  for (const char* member : {"EnableName", "EnableAddToWorkspace", "EnableAddToProject"})
    EXPECT_FALSE(Enabled(member)) << member;
  CComBSTR name;
  CComVariant bitmap;
  // Both are by-reference variants that point at locals and own nothing, so they need no
  // VariantClear; the name is freed by its CComBSTR.
  VARIANT nameOut, bitmapOut;
  VariantInit(&nameOut);
  VariantInit(&bitmapOut);
  nameOut.vt = VT_BSTR | VT_BYREF;
  nameOut.pbstrVal = &name.m_str;
  LONG id = 0;
  bitmapOut.vt = VT_I4 | VT_BYREF;
  bitmapOut.plVal = &id;
  // The kind number 7 lies beyond the single kind counted above, and the call still answers the
  // name and the bitmap.
  ASSERT_EQ(zo::Invoke(object_.Get(), "GetTypeKind", DISPATCH_METHOD, {nameOut, bitmapOut, CComVariant(LONG{7})}),
            S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(name.m_str), "Debugger Settings");
  EXPECT_EQ(id, 8206);
  // Write-only members have no getter.
  CComVariant value;
  EXPECT_EQ(zo::Invoke(object_.Get(), "Name", DISPATCH_PROPERTYGET, {}, &value), DISP_E_MEMBERNOTFOUND);
}

TEST_F(PilotWizardTest, WithoutAnOpenProjectThereIsNoKind) {
  // Also a different type from the fixture's answer: a two-byte 0 here, a one-byte 0xFF there. The
  // template has to cope with both.
  workspace_.On("OpenProjectFlag", [](std::vector<VARIANT*>&, VARIANT* result) {
    result->vt = VT_I2;
    result->iVal = 0;
    return S_OK;
  });
  // A fresh object is given the application after the answer has changed, so nothing that the
  // first one learned in SetUp can show through.
  object_.Reset();
  ASSERT_EQ(pilotwizard::CProjectTemplate::CreateComObject(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object_)),
            S_OK);
  ASSERT_EQ(
      zo::Invoke(object_.Get(), "Application", DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(&app_))}),
      S_OK);
  EXPECT_EQ(KindCount(), 0);
  EXPECT_FALSE(Enabled("EnableName"));
}

TEST_F(PilotWizardTest, AFinishedWizardIsAnnouncedAndACancelledOneReloadsTheProfile) {
  EXPECT_TRUE(Create("Board1"));
  EXPECT_EQ(g_runs, std::vector<std::string>{"C:\\w\\Board1.zdp"});
  // Comparing the whole list fixes the order and rules out further calls: the output is activated
  // and cleared, and the profile is copied once the wizard has finished.
  EXPECT_EQ(Manager().calls,
            (std::vector<std::string>{"ActivateDebugOutput", "ClearDebugOutput", "CopyProfile C:\\w\\Board1.zdp"}));
  EXPECT_NE(wiztest::Joined(log_).find("CallNotify(0x200A, , , 0)"), std::string::npos) << wiztest::Joined(log_);
  // The current project (without its extension) is the one named: no open.
  EXPECT_EQ(wiztest::Joined(log_).find("OpenProject"), std::string::npos) << wiztest::Joined(log_);

  Manager().calls.clear();
  log_.clear();
  g_finish = false;
  // The same name again, now cancelled: the last call takes the profile back, and notification
  // 0x200A is not sent.
  EXPECT_FALSE(Create("Board1"));
  EXPECT_EQ(Manager().calls.back(), "ReloadProfile C:\\w\\Board1.zdp");
  EXPECT_EQ(wiztest::Joined(log_).find("CallNotify(0x200A"), std::string::npos);
}

// Walks through the answers in turn on one object. The fake's call list must stay empty until the
// last round, which is what lets front() show that Stop came first.
TEST_F(PilotWizardTest, AConnectedRunningTargetIsAskedAboutTwice) {
  Manager().connected = true;
  Manager().running = true;
  // No at the first question.
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_FALSE(Create("Board1"));
  // A No ends it before the sheet: the runner was not called.
  EXPECT_TRUE(g_runs.empty());
  // Yes, then Cancel: nothing stops, the New dialog stays.
  zt::AnswerMessageBoxes({IDYES, IDCANCEL});
  EXPECT_FALSE(Create("Board1"));
  // Two covers this round's boxes only, not the one answered with No above.
  ASSERT_EQ(zui::MessageBoxLog().size(), 2u);
  // The mask 0xF keeps the button bits of the type and ignores the icon.
  EXPECT_EQ(zui::MessageBoxLog()[0].type & 0xF, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(zui::MessageBoxLog()[1].type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
  EXPECT_TRUE(Manager().calls.empty());
  // Yes, Yes: the program is stopped and the wizard runs.
  zt::AnswerMessageBoxes({IDYES, IDYES});
  EXPECT_TRUE(Create("Board1"));
  ASSERT_FALSE(Manager().calls.empty());
  EXPECT_EQ(Manager().calls.front(), "Stop");
}

// A profile of that name on disk (one a session that ended without saving its workspace left unlisted)
// is offered for use: Yes lists and activates it as it is, No makes it anew, Cancel makes nothing.
TEST_F(PilotWizardTest, AnExistingProfileIsOfferedForUseBeforeItIsMadeAnew) {
  // The sandbox's "w" folder is the "C:\w" that Create uses, so this is the very file the profile
  // path leads to.
  sandbox().writeFile("w/Board1.zdp", "[Version]\r\n");
  zt::AnswerMessageBoxes({IDCANCEL});
  // True although nothing is made: Cancel here still answers CreateFile with true, unlike Cancel
  // at the question about a running program.
  EXPECT_TRUE(Create("Board1"));
  EXPECT_TRUE(g_runs.empty());
  EXPECT_TRUE(Manager().calls.empty());
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  // 0xFF takes in the icon bits as well: MB_YESNOCANCEL is 3 and MB_ICONQUESTION 0x20, so the
  // masked type must be 0x23.
  EXPECT_EQ(zui::MessageBoxLog()[0].type & 0xFF, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(zui::MessageBoxLog()[0].text,
            "A debugger profile of that name exists already. Use it?\n(No makes it anew, and its settings are lost.)");
  zt::AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(Create("Board1"));
  EXPECT_TRUE(g_runs.empty());
  // The profile is listed with activate 1 and nothing else happens: no wizard, no clearing of the
  // output, and the file keeps its content.
  EXPECT_EQ(Manager().calls, std::vector<std::string>{"AddProfile C:\\w\\Board1.zdp 1"});
  EXPECT_EQ(sandbox().readFile("w/Board1.zdp"), "[Version]\r\n");
  Manager().calls.clear();
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_TRUE(Create("Board1"));
  // This is the first run of the sheet in this test, as the two rounds before it ended without
  // one.
  EXPECT_EQ(g_runs.size(), 1u);
  EXPECT_EQ(Manager().calls.back(), "CopyProfile C:\\w\\Board1.zdp");
}

// An empty name ends silently, without a message box. A project that will not open stops the work
// before the sheet and before any call to the manager.
TEST_F(PilotWizardTest, AnEmptyNameOrAnotherProjectThatCannotOpenMakesNothing) {
  EXPECT_FALSE(Create(""));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  // The call itself succeeds and its answer is false, so the template must look at the returned
  // value and not only at the HRESULT.
  workspace_.Answer("OpenProject", S_OK, false);
  // "Q" is not the current project "P", so the template has to open it first.
  EXPECT_FALSE(Create("Board1", "C:\\w", "Q"));
  EXPECT_NE(wiztest::Joined(log_).find("Workspace.OpenProject(C:\\w\\Q)"), std::string::npos) << wiztest::Joined(log_);
  EXPECT_TRUE(g_runs.empty());
  EXPECT_TRUE(Manager().calls.empty());
}

TEST(PilotWizardRules, TheSerialOptionWordOfTheWizardsConnect) {
  // A unset alone: byte 3 is 0xFF; C maps 1->2, 2->1; D only 1 or 2.
  EXPECT_EQ(runctl::conn::WizardOptionWord({-1, 1, 2, 5}), 0xFF020205u);
  // From the high byte down: 4 gives 0x08, 2 is swapped to 1, 3 is neither 1 nor 2 and gives 0,
  // and the last 0 is taken as it is.
  EXPECT_EQ(runctl::conn::WizardOptionWord({4, 2, 3, 0}), 0x08010000u);
  // 0 gives 0x04 in the high byte, and 3 keeps its value in the next one, because only 1 and 2 are
  // swapped there.
  EXPECT_EQ(runctl::conn::WizardOptionWord({0, 3, 1, 1}), 0x04030101u);
}

TEST(PilotWizardRules, TheRomCheckAndTheFamilyNumbers) {
  // The definition's 0 is below 64 and would fail the comparison; the project value 64 passes
  // regardless.
  EXPECT_TRUE(pilotwizard::RomCheckPasses(64, 0));
  EXPECT_TRUE(pilotwizard::RomCheckPasses(48, 124));
  // 32 is below 48 and fails, while the equal values in the next check pass.
  EXPECT_FALSE(pilotwizard::RomCheckPasses(48, 32));
  EXPECT_TRUE(pilotwizard::RomCheckPasses(48, 48));
  // Read as signed 16 bits, 0xFFFF is -1 and lies below 0x10. Compared as the plain number 65535
  // it would pass.
  EXPECT_FALSE(pilotwizard::RomCheckPasses(0x10, 0xFFFF));  // -1 as 16 bits
  EXPECT_EQ(pilotwizard::FamilyNumber("Kavel/C1"), 4);
  EXPECT_EQ(pilotwizard::FamilyNumber("vorn"), 0);
  EXPECT_EQ(pilotwizard::FamilyNumber("Zork"), 1);
  // The lower-case "a" finds "QUORA1", which comes back in its own spelling; the other two names
  // contain no such letter.
  EXPECT_EQ(pilotwizard::CProcessorFind::Matching({"VornD2", "QUORA1", "Kx"}, "a"),
            (std::vector<std::string>{"QUORA1"}));
}

}  // namespace
