// A workspace model in a sandbox for the model's tests: the workspace
// C:\ws\demo.zws open, a recording host workspace object, ProjHub's
// resource texts, and projects added through the model's AddProject.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostfake.h"
#include "oleaut/variant.h"
#include "projfixture.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "ui/commctrl.h"
#include "ui/window.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/registry.h"

namespace projtest {

inline HINSTANCE ProjHubResources() {
  static HINSTANCE module = LoadLibraryA(PROJHUB_RES_MODULE);
  return module;
}

// A VARIANT string that frees itself.
class Text {
 public:
  explicit Text(const std::string& text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = zo::BstrFromAnsi(text);
  }
  ~Text() { VariantClear(&v); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  operator const VARIANT&() const { return v; }
  VARIANT v;
};

// A by-reference string-array VARIANT as the service's callers pass it.
class FileList {
 public:
  explicit FileList(const std::vector<std::string>& files) {
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    v.pparray = &array;
    projhub::StringArrayToSafeArray(&v, files);
  }
  ~FileList() {
    if (array) SafeArrayDestroy(array);
  }
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;
  // What the caller's own array holds after the call.
  std::vector<std::string> Taken() {
    std::vector<std::string> out;
    VARIANT own;
    VariantInit(&own);
    own.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    own.pparray = &array;
    projhub::SafeArrayToStringArray(&own, out);
    array = nullptr;
    return out;
  }
  SAFEARRAY* array = nullptr;
  VARIANT v;
};

class ModelTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    projhub::SetResourceModule(ProjHubResources());
    projhub::PrjSvcProFile().Load();
    ClearWorkspaceObject();
    projhub::CProjectData& data = model();
    data.ResetViewState();
    data.m_trees[0].AttachTree(HWND());
    data.m_trees[1].AttachTree(HWND());
    data.m_tempAtStart = sandbox().tempDir();
    data.m_tmpAtStart.clear();
    data.m_workspacePath = "C:\\ws\\demo.zws";
    data.m_workspaceFolder = "C:\\ws\\";
    data.m_pWorkspace = &host;
    data.m_strFamilyFilter.clear();
    data.m_activeProjectName.clear();
    data.m_strLastAddSection.clear();
    // The configurations as a closed workspace leaves them.
    data.m_activeConfiguration.clear();
    data.m_storedConfiguration.clear();
    data.m_strLinkCount.clear();
    data.m_arrLinkLines.clear();
    data.m_openStateFile.clear();
    data.m_nCurrentTree = 1;
    host.workspaceName = data.m_workspacePath;
    sandbox().writeFile("ws/demo.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n");
  }
  void TearDown() override {
    model().DeleteAllProjects();
    model().ResetViewState();
    model().m_pWorkspace = nullptr;
    for (HWND window : windows)
      if (IsWindow(window)) DestroyWindow(window);
    model().m_trees[0].AttachTree(HWND());
    model().m_trees[1].AttachTree(HWND());
    KbgSetProgramPath("");
    projhub::SetResourceModule(HINSTANCE());
    zt::SandboxTest::TearDown();
  }

  projhub::CProjectData& model() { return projhub::GetProjectData(); }

  // Writes a build profile below C: ("ws/app/app.zbp") and adds it.
  projhub::COneProjectData* Add(const std::string& rel, const std::string& profile) {
    sandbox().writeFile(rel, profile);
    const std::string path = Windows(rel);
    EXPECT_TRUE(model().AddProject(Text(path))) << rel << " " << std::hex << model().m_lastErrorCode;
    return projhub::FindProjectByKey(ChangeExt(path, ".ZBP").c_str());
  }
  static std::string Windows(const std::string& rel) {
    std::string path = "C:\\" + rel;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
  static std::string ChangeExt(const std::string& path, const std::string& ext) {
    return path.substr(0, path.rfind('.')) + ext;
  }
  // A tree control of the file view.
  HWND NewTree() {
    HWND window = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP | TVS_HASBUTTONS, 0, 0, 200, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    EXPECT_TRUE(window);
    windows.push_back(window);
    return window;
  }
  std::string Value(const projhub::COneProjectData& p, const char* section, const char* key) {
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, p.m_workingCopy.c_str());
    return buffer;
  }

  projhubtest::FakeWorkspace host;
  std::vector<HWND> windows;
};

// A value of the builder's settings in the registry.
inline void SetBuilderValue(const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// A build profile: Output, CPU, Debug and Release, optional extra text.
inline std::string BuildProfile(const std::string& output, const std::string& cpu = "Vorn",
                                const std::string& extra = "") {
  return "[PROJECT]\r\nOutput=" + output + "\r\nCPU=" + cpu + "\r\nCPUFAMILY=" + cpu + "\r\nTarget=Debug;Release;\r\n" +
         extra + "[PROJECT!MACRO!Debug]\r\nProjectCompile=-g\r\n[PROJECT!MACRO!Release]\r\nProjectCompile=-O\r\n";
}

}  // namespace projtest
