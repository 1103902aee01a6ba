// The build-settings binding: the family add-in of a project's CPU is
// connected for its dialog and disconnected after it.
#include "fileview.h"
#include "internal.h"
#include "kitbag/program.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "settings/service.h"
#include "win/module.h"

namespace treedesk {

namespace {

struct Family {
  LONG code;
  const char* library;
  const char* progId;
  IID service;
};

constexpr Family kFamilies[] = {
    {kFamilyQuor, "\\system\\Target_Dependent\\OptDeckQuor.tlb", "OptDeckQuor.Service", settings::IID_IServiceQuor},
    {kFamilyKavel, "\\system\\Target_Dependent\\OptDeckKavel.tlb", "OptDeckKavel.Service", settings::IID_IServiceKavel},
    {kFamilyKavelSA1, "\\system\\Target_Dependent\\OptDeckKavelSA1.tlb", "OptDeckKavelSA1.Service",
     settings::IID_IServiceKavelSA1},
    {kFamilyVorn, "\\system\\Target_Dependent\\OptDeck.tlb", "OptDeck.Service", settings::IID_IServiceVorn},
};

const Family& FamilyOf(LONG code) {
  for (const Family& family : kFamilies)
    if (family.code == code || (code == kFamilyQuor + 1 && family.code == kFamilyQuor) ||
        (code == kFamilyKavel + 1 && family.code == kFamilyKavel))
      return family;
  return kFamilies[3];
}

}  // namespace

LONG CPrjSvc::FamilyCode(const std::string& cpu) {
  if (EqualNoCase(cpu, "Quor")) return kFamilyQuor;
  if (EqualNoCase(cpu, "QuorA")) return kFamilyQuor + 1;
  if (EqualNoCase(cpu, "Kavel/C")) return kFamilyKavel;
  if (EqualNoCase(cpu, "Kavel/C1")) return kFamilyKavel + 1;
  if (EqualNoCase(cpu, "DKavelSA1")) return kFamilyKavelSA1;
  return kFamilyVorn;
}

std::string CPrjSvc::InstallationFolder() {
  // The parent of the host program's folder ("<install>\bin\zelt.exe").
  std::string folder = KbgGetProgramPath();
  for (int level = 0; level < 2; ++level) {
    const size_t slash = folder.find_last_of('\\');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  }
  return folder;
}

std::string CPrjSvc::TypeLibraryPath(LONG code) { return InstallationFolder() + FamilyOf(code).library; }

std::string CPrjSvc::ActiveTypeLibraryPath() {
  std::string cpu;
  GetCPU(cpu);
  return TypeLibraryPath(FamilyCode(cpu));
}

bool CPrjSvc::ConnectBuildSettings(const std::string& cpu, LONG& cookie) {
  cookie = 0;
  if (!host) return false;
  CComBSTR path(TypeLibraryPath(FamilyCode(cpu)));
  LONG result = 0;
  host->Connect(path.m_str, 1, &cookie, &result);
  return result != 0;
}

LONG CPrjSvc::BindBuildSettings(LONG code, LONG cookie) {
  if (!host) return 0;
  const Family& family = FamilyOf(code);
  IDispatch* object = nullptr;
  CComBSTR name(family.progId);
  host->get_Object(name.m_str, &object);
  if (!object) {
    LONG result = 0;
    host->Disconnect(cookie, &result);
    return 0;
  }
  settings::IService* service = nullptr;
  HRESULT answer = 0;
  if (SUCCEEDED(object->QueryInterface(family.service, reinterpret_cast<void**>(&service))) && service) {
    answer = service->ShowBuildSettings();
    service->Release();
  }
  object->Release();
  return static_cast<LONG>(answer);
}

void CPrjSvc::ShowBuildSettings(const std::string& projectName) {
  std::string cpu;
  GetProjectKey(projectName, "PROJECT", "CPU", cpu);
  const LONG code = FamilyCode(cpu);
  LONG cookie = 0, result = 0;
  if (host) {
    CComBSTR path(TypeLibraryPath(code));
    host->Connect(path.m_str, 1, &cookie, &result);
    host->CallNotify(kEventSettingsOpening, CComVariant(cpu), CComVariant(), 0, &result);
  }
  const LONG shown = BindBuildSettings(code, cookie);
  if (host) {
    host->CallNotify(kEventSettingsClosed, CComVariant(shown), CComVariant(), 0, &result);
    host->Disconnect(cookie, &result);
  }
  if (shown == 0)
    if (CFileView* tree = FileView(); tree && tree->GetSafeHwnd()) {
      tree->DrawBuildCheck();
      tree->RedrawNow();
    }
}

}  // namespace treedesk
