// A test add-in that does one step of a new project's life in the real
// host, then closes the host: ZELT_E2E_STEP is "create" (a blank Vorn
// project ZELT_E2E_NAME in the folder ZELT_E2E_FOLDER with a new
// workspace, made as the New dialog's blank project makes it),
// "build:<configuration>" (the file view's build of the workspace's
// project, waiting for the build service to finish) or "add:<file>" (the
// file added to the project through the file view).  Each call's outcome
// goes to the transcript ZELT_E2E_DUMP as "key: value" lines.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addin/addin.h"
#include "mfc/app.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/queue.h"

namespace builddriver {
namespace {

constexpr LONG kNotifyStartupDone = 4108;
// The build service's ends of a request list: done, cancelled, failed.
constexpr LONG kNotifyBuildRequestsDone = 0x3101;
constexpr LONG kNotifyBuildFailed = 0x3103;

struct State {
  bool started = false;
  bool waitingForBuild = false;
  FILE* dump = nullptr;
};
State& S() {
  static State s;
  return s;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void Line(const std::string& key, const std::string& value) {
  if (!S().dump) S().dump = std::fopen(Env("ZELT_E2E_DUMP").c_str(), "ab");
  if (!S().dump) return;
  std::fprintf(S().dump, "%s: %s\n", key.c_str(), value.c_str());
  std::fflush(S().dump);
}

IDispatch* HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(text, &object))) object = nullptr;
  SysFreeString(text);
  return object;
}

std::string TextOf(const VARIANT& v) {
  if (v.vt == VT_BSTR) return zo::AnsiFromBstr(v.bstrVal);
  CComVariant copy;
  if (FAILED(VariantChangeType(&copy, &v, 0, VT_BSTR)) || !copy.bstrVal) return "<" + std::to_string(v.vt) + ">";
  return zo::AnsiFromBstr(copy.bstrVal);
}

// A member called by name; "hr answer" goes to the transcript.
HRESULT Call(const char* objectName, const char* member, std::initializer_list<VARIANT> args,
             CComVariant* answer = nullptr, WORD flags = DISPATCH_METHOD) {
  CComVariant own;
  if (!answer) answer = &own;
  IDispatch* object = HostObject(objectName);
  if (!object) {
    Line(std::string(objectName) + "." + member, "no object");
    return E_FAIL;
  }
  const HRESULT hr = zo::Invoke(object, member, flags, args, answer);
  object->Release();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  Line(std::string(objectName) + "." + member, std::string(code) + " " + TextOf(*answer));
  return hr;
}

void Close() {
  for (const zui::MessageBoxRecord& box : zui::MessageBoxLog()) Line("message", box.text);
  // The host's closing questions: keep the files as they are.
  zui::ClearMessageBoxes();
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  Line("end", "1");
  if (S().dump) std::fclose(S().dump);
  S().dump = nullptr;
  if (CWnd* main = AfxGetMainWnd()) PostMessageA(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

std::string ProjectName() { return Env("ZELT_E2E_NAME") + ".abs"; }

void SaveWorkspace() {
  CComVariant workspace;
  Call("Zelt.Workspace", "WorkspaceName", {}, &workspace, DISPATCH_PROPERTYGET);
  Call("Zelt.Workspace", "SaveWorkspace", {CComVariant(TextOf(workspace).c_str())});
}

void Create() {
  std::string folder = Env("ZELT_E2E_FOLDER");
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  const std::string name = Env("ZELT_E2E_NAME"), base = folder + name;
  Call("Zelt.Workspace", "CreateWorkspaceFile", {CComVariant(base.c_str())});
  CComVariant values[6] = {CComVariant(folder.c_str()),
                           CComVariant(name.c_str()),
                           CComVariant("Vorn"),
                           CComVariant(""),
                           CComVariant(""),
                           CComVariant("")};
  VARIANT refs[6];
  for (int i = 0; i < 6; ++i) {
    VariantInit(&refs[i]);
    refs[i].vt = VT_VARIANT | VT_BYREF;
    refs[i].pvarVal = &values[i];
  }
  Call("ProjHub.Service", "CreateBlankProject", {refs[0], refs[1], refs[2], refs[3], refs[4], refs[5]});
  Call("Zelt.Workspace", "AddProject", {CComVariant(base.c_str()), CComVariant(base.c_str())});
  Call("Zelt.Workspace", "AddProfile",
       {CComVariant(base.c_str()), CComVariant((base + ".zbp").c_str()), CComVariant(false)});
  Call("Zelt.Workspace", "OpenWorkspace", {CComVariant(base.c_str())});
  SaveWorkspace();
}

void CALLBACK StartTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  const std::string step = Env("ZELT_E2E_STEP");
  if (step == "create") {
    Create();
  } else if (step.rfind("build:", 0) == 0) {
    S().waitingForBuild = true;
    // A project without a linker command file is asked about one: build
    // all the same, as the question offers.
    zui::SetModalHook([](HWND dialog) {
      char title[256] = {};
      GetWindowTextA(dialog, title, sizeof title);
      if (std::string(title) != "Linker Command File") return;
      for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        std::string label;
        for (const char* c = text; *c; ++c)
          if (*c != '&') label += *c;  // without its mnemonic mark
        if (label == "Build") {
          SendMessageA(child, BM_CLICK, 0, 0);
          return;
        }
      }
    });
    // After a file was added: build although the dependencies are not
    // updated.
    zui::QueueMessageBoxAnswer(IDYES);
    // The build service tells every add-in when its list is done, and the
    // host is closed then.
    if (Call("TreeDesk.Service", "Build",
             {CComVariant(ProjectName().c_str()), CComVariant(step.substr(6).c_str()),
              CComVariant(static_cast<LONG>(0))}) == S_OK)
      return;
    S().waitingForBuild = false;
    Call("TreeDesk.Service", "LastErrorCode", {}, nullptr, DISPATCH_PROPERTYGET);
    Call("TreeDesk.Service", "LastErrorMessage", {}, nullptr, DISPATCH_PROPERTYGET);
  } else if (step.rfind("add:", 0) == 0) {
    Call("TreeDesk.Service", "AddFile",
         {CComVariant(ProjectName().c_str()), CComVariant(""), CComVariant(step.substr(4).c_str())});
    SaveWorkspace();
  }
  Close();
}

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication*, bool, LONG) override { return S_OK; }
  void DisconnectAddin() override {}
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  HRESULT Notify(LONG id, const VARIANT&, const VARIANT&) override {
    if (id == kNotifyStartupDone && !S().started) {
      S().started = true;
      // After the host has opened the workspace of its command line.
      SetTimer(nullptr, 0, 200, &StartTimer);
    } else if (id >= kNotifyBuildRequestsDone && id <= kNotifyBuildFailed && S().waitingForBuild) {
      S().waitingForBuild = false;
      Line("build", id == kNotifyBuildRequestsDone ? "done" : id == kNotifyBuildFailed ? "failed" : "cancelled");
      SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        Close();
      });
    }
    return S_OK;
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(zc::MakeGuid("{3E5B7A20-6D1C-4F82-A0B3-9C4D2E1F0B01}"), "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(zc::MakeGuid("{3E5B7A20-6D1C-4F82-A0B3-9C4D2E1F0B02}"), "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(zc::MakeGuid("{3E5B7A20-6D1C-4F82-A0B3-9C4D2E1F0B03}"), "Version").Threading("Both"),
};

}  // namespace
}  // namespace builddriver

namespace {
const zc::ServerInfo kServer = zc::MakeServerInfo("BuildDriver", zc::MakeGuid("{3E5B7A20-6D1C-4F82-A0B3-9C4D2E1F0B00}"),
                                                  builddriver::kClasses, "BuildDriver Type Library");
}  // namespace
ZELT_ADDIN_MODULE(kServer)
