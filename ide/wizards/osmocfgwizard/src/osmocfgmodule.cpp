// The wizard library OsmoCfgWizard.so: TextWizard's file template with the
// RTOS configuration file as its one kind.
#include "addin/addin.h"
#include "filetemplate.h"

namespace {

constexpr CLSID CLSID_FileTemplate = zc::MakeGuid("{ED1FB64E-F1FA-4D7C-A2EA-5ED389EA1C43}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{D2BC1FBD-23E8-4354-8F86-E1244C6E745C}");
constexpr IID LIBID_OsmoCfgWizard = zc::MakeGuid("{7E8222D2-D8CA-4291-AC7B-95BDC297BC47}");

// Pairs each class with the CLSID a client creates it by; both are registered for apartment
// threading.
const zc::ClassEntry kOsmoCfgWizardClasses[] = {
    zc::ClassOf<filewizard::CFileTemplate>(CLSID_FileTemplate, "FileTemplate").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
const zc::ServerInfo kOsmoCfgWizardServer =
    zc::MakeServerInfo("OsmoCfgWizard", LIBID_OsmoCfgWizard, kOsmoCfgWizardClasses, "OsmoCfgWizard Type Library");

}  // namespace

ZC_SERVER_MODULE(kOsmoCfgWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // The flavour is set before the common start-up, so the shared file template already has its
    // one kind when attach returns.
    filewizard::ConfigureLibrary(filewizard::Flavor::OsmoCfg);
    // With the default suffix, "OsmoCfgWizard.so" looks for "OsmoCfgWizardRES.DLL" in its own
    // folder.
    return wizardkit::WizardProcessAttach(h);
  }
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  // Thread attach and detach need no work and also end here.
  return TRUE;
}
