// A test add-in standing in for the file view: it drives ProjHub through
// the host's notifications.  On opening it hands the workspace to ProjHub;
// when the opening is done it either changes the projects
// (ZELT_E2E_MODE=change) or writes a dump of ProjHub's answers to
// ZELT_E2E_DUMP (ZELT_E2E_MODE=dump), then saves the workspace through the
// host; on saving and closing it passes both on to ProjHub.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace treedriver {
namespace {

// A host object by name; NULL when the host has none.
IDispatch* HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  IDispatch* object = nullptr;
  // Callers test the pointer alone, so a failed lookup must leave null whatever the call wrote. A
  // non-null result is a reference the caller releases.
  if (FAILED(app->get_Object(text, &object))) object = nullptr;
  SysFreeString(text);
  return object;
}

// Looks the object up afresh and invokes the member by name. A missing object or a failing HRESULT
// is only printed, so the steps after it in Change or Dump still run.
void Call(const char* objectName, const char* member, std::initializer_list<VARIANT> args) {
  IDispatch* object = HostObject(objectName);
  if (!object) {
    std::printf("driver: no %s\n", objectName);
    return;
  }
  CComVariant result;
  const HRESULT hr = zo::Invoke(object, member, DISPATCH_METHOD, args, &result);
  std::printf("driver: %s.%s -> 0x%08X\n", objectName, member, static_cast<unsigned>(hr));
  object->Release();
}

std::string Query(LONG code, const char* project) {
  IDispatch* object = HostObject("ProjHub.Service");
  if (!object) return "<none>";
  CComVariant id(code), name(project), argument(""), answer;
  const HRESULT hr = zo::Invoke(object, "ProjectData", DISPATCH_PROPERTYGET, {id, name, argument}, &answer);
  object->Release();
  if (hr != S_OK) std::printf("driver: ProjectData %d -> 0x%08X\n", static_cast<int>(code), static_cast<unsigned>(hr));
  return answer.vt == VT_BSTR && answer.bstrVal ? zo::AnsiFromBstr(answer.bstrVal) : std::string("<null>");
}

// An unset variable gives an empty mode, which matches neither "change" nor "dump": the driver
// then only passes on opening, saving and closing.
std::string Mode() {
  const char* mode = std::getenv("ZELT_E2E_MODE");
  return mode ? mode : "";
}

void Change(const std::string& workspace) {
  Call("ProjHub.Service", "AddFile", {CComVariant("a.abs"), CComVariant("extra.c")});
  Call("ProjHub.Service", "AddTarget", {CComVariant("a.abs"), CComVariant("Debug"), CComVariant("Test")});
  Call("ProjHub.Service", "AddLinkProject", {CComVariant("a.abs"), CComVariant("b.abs")});
  Call("ProjHub.Project", "SetOutputDir", {CComVariant("b.abs"), CComVariant("Release"), CComVariant(".\\out")});
  Call("ProjHub.Project", "SetFileBuild",
       {CComVariant("a.abs"), CComVariant("Debug"), CComVariant("main.c"), CComVariant(static_cast<LONG>(0))});
  // Comes last so that the save follows the edits. It is asked of the host; ProjHub gets its own
  // SaveWorkspace call from Notify, on 4107.
  Call("Zelt.Workspace", "SaveWorkspace", {CComVariant(workspace.c_str())});
}

// Without ZELT_E2E_DUMP this returns before the save as well. A dump file that cannot be opened
// does not stop the save.
void Dump(const std::string& workspace) {
  const char* path = std::getenv("ZELT_E2E_DUMP");
  if (!path) return;
  std::string text;
  text += "2=" + Query(2, "") + "\n";
  // Two projects times three codes add six entries after the one for code 2, in a fixed order:
  // "a.abs 6=", "a.abs 7=", "a.abs 12=", then the same for b.abs.
  for (const char* project : {"a.abs", "b.abs"})
    for (LONG code : {6, 7, 12})
      text += std::string(project) + " " + std::to_string(code) + "=" + Query(code, project) + "\n";
  if (FILE* out = std::fopen(path, "wb")) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  Call("Zelt.Workspace", "SaveWorkspace", {CComVariant(workspace.c_str())});
}

// A value that is not a string becomes empty text, not an error.
std::string TextOf(const VARIANT& v) { return v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : ""; }

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication*, bool, LONG) override { return S_OK; }
  void DisconnectAddin() override {}
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  // Answers S_OK to every notification, also when a forwarded call failed; such failures show only
  // in the printed lines.
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT&) override {
    switch (id) {
      case 4097:
        Call("ProjHub.Service", "OpenWorkspace", {CComVariant(TextOf(v1).c_str())});
        break;
      // Changes and queries wait for this later notification, since ProjHub is only handed the
      // workspace on 4097. The mode equals at most one of the two words, so at most one branch
      // runs.
      case 4118:
        if (Mode() == "change") Change(TextOf(v1));
        if (Mode() == "dump") Dump(TextOf(v1));
        break;
      case 4107:
        Call("ProjHub.Service", "SaveWorkspace", {CComVariant(static_cast<LONG>(1))});
        break;
      case 4098:
        Call("ProjHub.Service", "CloseWorkspace", {});
        break;
      default:
        break;
    }
    // Output to a pipe or file is buffered, so lines still held would be lost if the host ended
    // abruptly.
    std::fflush(stdout);
    return S_OK;
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(zc::MakeGuid("{6B0C3E10-2D4F-4A51-9E62-7D8A9B0C1D01}"), "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(zc::MakeGuid("{6B0C3E10-2D4F-4A51-9E62-7D8A9B0C1D02}"), "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(zc::MakeGuid("{6B0C3E10-2D4F-4A51-9E62-7D8A9B0C1D03}"), "Version").Threading("Both"),
};

}  // namespace
}  // namespace treedriver

// A const object at namespace scope has internal linkage, so the name stays local without an
// unnamed namespace.
const zc::ServerInfo kServer = zc::MakeServerInfo("TreeDriver", zc::MakeGuid("{6B0C3E10-2D4F-4A51-9E62-7D8A9B0C1D00}"),
                                                  treedriver::kClasses, "TreeDriver Type Library");
ZELT_ADDIN_MODULE(kServer)
