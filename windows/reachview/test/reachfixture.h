// The coverage window's test world: a host offering the coverage command
// (over a memory target with a map and a manager), the program's line
// tables in SymStore's place objects, the script host and the source
// service; source files in the sandbox.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/objbase.h"
#include "debuggerfakes/fakecoverage.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/fakeprogram.h"
#include "debuggerfakes/fakeservices.h"
#include "debuggerfakes/scripted.h"
#include "model.h"
#include "testkit/sandbox.h"
#include "win/textfile.h"

namespace reachtest {

// The static local runs the load and the attach once per process, however many tests call this. A
// failure is remembered as well, so later tests fail at once instead of trying again.
inline bool AttachResources() {
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(REACHVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  return attached;
}

// The fakes are members and therefore new for each test, while the shared model and the current
// program are reached through static accessors. TearDown has to undo what SetUp hooked into them.
class CoverageWorld : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(AttachResources());
    CoInitialize(nullptr);
    classes_ = std::make_unique<dbgfake::FakeProgramClasses>();
    coverage_->target = target_.Get();
    target_->maxAddress = 0xFFFF;
    target_->addressFormat = "0x%08lx";
    target_->mapAreas = {{0x0000, 0x2000, "ROM"}, {0x8000, 0x100, "RAM"}};
    target_->profileFileName = "C:\\work\\Demo.dbp.ini";
    sourceService_->identities = {zc::MakeGuid("{A1A51111-F3E6-11D3-ADAE-00A0C960FD47}")};
    // Maps a path from the line tables to the sandbox by its file name: "C:\\src\\f.c" becomes
    // src/f.c under the sandbox root. The lambda uses this fixture's sandbox, so it must not be
    // called after the fixture is gone.
    sourceService_->members["SourceFilePathName"] = [this](dbgfake::ScriptArgs& a) {
      if (a.size() != 2) return E_INVALIDARG;
      const std::string name = dbgfake::ScriptedObject::Text(*a[0]);
      const std::string path = sandbox().native("src/" + FileName(name));
      if (a[1]->vt == (VT_BYREF | VT_BSTR)) *a[1]->pbstrVal = zo::BstrFromAnsi(path.c_str());
      return S_OK;
    };
    sourceService_->members["OpenSource"] = [](dbgfake::ScriptArgs&) { return S_OK; };
    host_->acceptRegistrations = true;
    host_->SetObject("PilotHubLib.CoverageCommand", static_cast<IDispatch*>(coverage_.Get()));
    host_->SetObject("SymStore.Omf", classes_->Omf());
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    host_->SetObject("TextDesk.SourceService", static_cast<IDispatch*>(sourceService_.Get()));
    cue_->scriptFolder = sandbox().root() + "/";
    cue_->completeExtensions = true;
  }
  void TearDown() override {
    // The model lets go of the fakes first, while they and COM still exist. The program classes go
    // next, and CoUninitialize comes after both.
    reachview::SharedModel().Detach();
    classes_.reset();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // Accepts both kinds of slash, and returns a path without one unchanged.
  static std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  dbgfake::FakeProgram& Program() { return dbgfake::FakeProgram::Current(); }
  // A source of `lines` text lines; line i (from 1) has code at codeAt(i)
  // (0: none), 2 bytes long.
  dbgfake::FakeSource& AddSource(const std::string& name, const std::string& module, int lines,
                                 const std::vector<std::pair<long, std::uint32_t>>& code,
                                 const std::vector<std::string>& text = {}) {
    dbgfake::FakeSource s;
    s.name = name;
    s.module = module;
    s.first = 1;
    s.last = lines;
    for (const auto& [line, address] : code) s.Line(line, address, 2);
    Program().sources.push_back(s);
    std::string body;
    // Lines beyond the given texts read "line N", so the file has exactly `lines` lines.
    for (int i = 1; i <= lines; ++i)
      body += (static_cast<std::size_t>(i) <= text.size() ? text[static_cast<std::size_t>(i - 1)]
                                                          : "line " + std::to_string(i)) +
              "\n";
    // Just the file name is kept, so two sources with the same name in different folders would
    // overwrite each other's text.
    sandbox().writeFile("src/" + FileName(name), body);
    // The reference points into a vector. Set functions on it before the next AddSource, which may
    // move the elements.
    return Program().sources.back();
  }
  void Attach() { reachview::SharedModel().Attach(host_.Get(), coverage_.Get()); }

  // A pointer rather than a plain member, so that TearDown can destroy the classes before COM is
  // shut down.
  std::unique_ptr<dbgfake::FakeProgramClasses> classes_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCoverageCommand>> coverage_ = zc::MakeObject<dbgfake::FakeCoverageCommand>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<dbgfake::ScriptedObject> sourceService_ = dbgfake::NewScripted();
};

}  // namespace reachtest
