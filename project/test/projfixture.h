// Test helpers shared by the project model's tests: an empty workspace
// object in a sandbox, a sandbox project and a canned version-control
// service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "testkit/sandbox.h"

namespace projtest {

// The workspace object is the process's own: no projects, no file view,
// no error left from an earlier test.
inline void ClearWorkspaceObject() {
  projhub::CProjectData& data = projhub::GetProjectData();
  data.m_projects.clear();
  data.m_keyMap.clear();
  data.m_workingCopyMap.clear();
  data.m_otherProjects.clear();
  data.m_activeProjectKey.clear();
  data.m_pFileView = nullptr;
  data.ClearLastError();
}

// An empty workspace C:\ws\demo.zws whose working copies go to C:\tmp\Zelt.
class WorkspaceTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ClearWorkspaceObject();
    projhub::CProjectData& data = projhub::GetProjectData();
    data.m_tempAtStart = "C:\\tmp";
    data.m_tmpAtStart.clear();
    sandbox().writeFile("tmp/Zelt/.keep", "");
    data.m_workspacePath = "C:\\ws\\demo.zws";
    data.m_workspaceFolder = "C:\\ws\\";
  }
};

// The host at C:\Zelt\bin\zelt.exe with the Vorn family's template: its
// tools (qrdrive, qrtrans, qrbind, qrarch, qrhex) and system folders
// C:\Zelt\lib and C:\Zelt\inc.  The caller resets the program path.
inline void InstallVornTemplate(zt::Sandbox& box) {
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  box.writeFile("Zelt/Config/Builder/Template/Vorn.ini",
                "[TOOLS]\nCC=qrdrive\nAS=qrtrans\nLINK=qrbind\nAR=qrarch\nCONV=qrhex\n"
                "[LIB]\nFILE=1\nFILE0=C:\\Zelt\\lib\n[INC]\nFILE=1\nFILE0=C:\\Zelt\\inc\n");
  box.writeFile("Zelt/lib/.keep", "");
  box.writeFile("Zelt/inc/.keep", "");
  projhub::CPUTools().Load();
}

// A project C:\proj\p.zbp made from the profile text; its working copy goes
// below this test's TEMP, also when tests share a process.
inline std::unique_ptr<projhub::COneProjectData> MakeSandboxProject(zt::Sandbox& box, const std::string& profile) {
  box.writeFile("proj/p.zbp", profile);
  projhub::GetProjectData().m_tempAtStart = box.tempDir();
  return std::make_unique<projhub::COneProjectData>("C:\\proj\\p.zbp", "p");
}

// A version-control service with canned answers; NULL texts fail.
class FakeArchive : public projhub::IArchiveStatus {
 public:
  const char* info = nullptr;
  const char* lockedBy = nullptr;
  std::vector<std::string> asked;

  HRESULT GetFileInfo(BSTR file, BSTR* answer) override { return Answer(file, info, answer); }
  HRESULT QueryFileStatus(BSTR file, BSTR* answer) override { return Answer(file, lockedBy, answer); }

 private:
  HRESULT Answer(BSTR file, const char* text, BSTR* answer) {
    asked.push_back(zo::AnsiFromBstr(file));
    *answer = text ? zo::BstrFromAnsi(text) : nullptr;
    return text ? S_OK : S_FALSE;
  }
};

}  // namespace projtest
