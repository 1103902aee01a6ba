// VersionVault's test world: the scripted archiver in a sandbox, the
// message-help service recorded, and the add-in's resource library.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "mfc/mfc.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "projectstub.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "vault.h"
#include "win/module.h"
#include "win/registry.h"

namespace vaulttest {

// The message-help service: records each box and answers from a queue
// (IDOK when it is empty).
class HelpRecorder : public StubObject<faulthelp::IService, faulthelp::IID_IService> {
 public:
  struct Box {
    std::string text;
    LONG style;
    LONG helpId;
  };
  std::vector<Box> boxes;
  std::deque<LONG> answers;
  std::vector<std::string> topics;

  // The box is recorded before the answer is picked, so a test sees it whatever is queued. With
  // answers holding only IDNO, the first box gets IDNO and empties the queue, and the second gets
  // IDOK.
  HRESULT ShowMessageBox(BSTR, BSTR text, LONG, LONG style, LONG helpId, LONG* result) override {
    boxes.push_back({zo::AnsiFromBstr(text), style, helpId});
    *result = answers.empty() ? IDOK : answers.front();
    if (!answers.empty()) answers.pop_front();
    return S_OK;
  }
  HRESULT ShowMessageHelp(LONG) override { return S_OK; }
  HRESULT HtmlHelp(LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT ShowHelpTopic(BSTR topic) override {
    topics.push_back(zo::AnsiFromBstr(topic));
    return S_OK;
  }
  HRESULT ShowHelpFile(BSTR) override { return S_OK; }
  HRESULT ShowHelpContents(BSTR) override { return S_OK; }
};

// A by-reference string list as the project service passes it; the array
// stays owned here.
class ListArg {
 public:
  explicit ListArg(const std::vector<std::string>& items) {
    array_ = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(items.size()));
    // SafeArrayPutElement stores its own copy of a BSTR, so the local string is freed in each
    // round, and the array frees its copies when it is destroyed.
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
      BSTR text = zo::BstrFromAnsi(items[static_cast<size_t>(i)]);
      SafeArrayPutElement(array_, &i, text);
      SysFreeString(text);
    }
    VariantInit(&arg);
    arg.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    // arg refers to the member itself, so an array that a callee puts in its place is the one the
    // destructor frees. The object has to stay alive and in place while arg is in use.
    arg.pparray = &array_;
  }
  ~ListArg() {
    if (array_) SafeArrayDestroy(array_);
  }
  VARIANT arg;

 private:
  SAFEARRAY* array_ = nullptr;
};

inline void AttachResources() {
  // The static initializer runs once per process, so the library is loaded and attached on the
  // first call and stays loaded. The result is kept, so a failed load fails each test that comes
  // through here.
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(VERSIONVAULT_RES_MODULE);
    if (resources) zaddin::AddinProcessAttach(resources);
    return resources != nullptr;
  }();
  EXPECT_TRUE(attached);
}

class VaultTest : public zt::SandboxTest {
 protected:
  // The base set-up comes first because the sandbox has to exist before files and environment
  // variables are put in it. The empty script and the zero archive error give each test the same
  // start.
  void SetUp() override {
    zt::SandboxTest::SetUp();
    AttachResources();
    app_ = std::make_unique<CWinApp>("versionvault_test");
    arcDir_ = sandbox().native("arc");
    sandbox().writeFile("arc/script", "");
    sandbox().setEnv("SCRIPTARC_DIR", arcDir_);
    // The archiver reads response files by their Windows paths.
    sandbox().setEnv("ZELT_DRIVES", "C=" + sandbox().root());
    versionvault::VaultShell::Get().help = &help_;
    versionvault::VaultShell::Get().project = &project_;
    versionvault::SetLastArchiveError(0);
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // VaultShell outlives the test while help_ and project_ do not, so both pointers are cleared
    // before the fixture goes away.
    versionvault::VaultShell::Get().help = nullptr;
    versionvault::VaultShell::Get().project = nullptr;
    zui::SetModalHook(nullptr);
    app_.reset();
    zt::SandboxTest::TearDown();
  }

  // The five commands: the archiver with a verb each.
  void SetCommands() {
    const std::string program = SCRIPTARC_PROGRAM;
    versionvault::WriteCommands(
        {program + " ci", program + " co", program + " unco", program + " path -x", program + " lock"});
  }
  void Script(const std::string& lines) { sandbox().writeFile("arc/script", lines); }
  // The recorded runs, one line each (arguments joined by tabs).
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    // Without a calls file there is no recorded run, which gives an empty list and not a failure.
    if (!sandbox().exists("arc/calls")) return out;
    std::string text = sandbox().readFile("arc/calls");
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start);
      out.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  void PutDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    // RegCreateKeyExA opens the key when it already exists, so a test can put several values one
    // after another.
    RegCreateKeyExA(HKEY_CURRENT_USER, versionvault::kVaultKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }

  std::unique_ptr<CWinApp> app_;
  std::string arcDir_;
  HelpRecorder help_;
  ProjectServiceStub project_;
};

}  // namespace vaulttest
