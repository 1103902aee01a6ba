// The entry points of a file wizard library over its class table:
// TextWizard.so and OsmoCfgWizard.so, one source compiled for each with
// the library's name, flavor and identities.
#include "addin/addin.h"
#include "filetemplate.h"

namespace {

constexpr CLSID CLSID_FileTemplate = zc::MakeGuid(FILEWIZARD_CLSID_TEMPLATE);
constexpr CLSID CLSID_Version = zc::MakeGuid(FILEWIZARD_CLSID_VERSION);
constexpr IID LIBID_FileWizard = zc::MakeGuid(FILEWIZARD_LIBID);

const zc::ClassEntry kFileWizardClasses[] = {
    zc::ClassOf<filewizard::CFileTemplate>(CLSID_FileTemplate, "FileTemplate").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
const zc::ServerInfo kFileWizardServer =
    zc::MakeServerInfo(FILEWIZARD_LIBRARY, LIBID_FileWizard, kFileWizardClasses, FILEWIZARD_LIBRARY " Type Library");

}  // namespace

ZC_SERVER_MODULE(kFileWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    filewizard::ConfigureLibrary(filewizard::Flavor::FILEWIZARD_FLAVOR);
    return wizardkit::WizardProcessAttach(h);
  }
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  return TRUE;
}
