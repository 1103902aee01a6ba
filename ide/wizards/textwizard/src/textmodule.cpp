// The wizard library TextWizard.so: its entry points over the class table.
#include "addin/addin.h"
#include "filetemplate.h"

namespace {

constexpr CLSID CLSID_FileTemplate = zc::MakeGuid("{1CD51E9C-B488-453D-9FBA-7E4A6272B021}");
constexpr CLSID CLSID_Version = zc::MakeGuid("{68944F4E-7A6D-44EA-900E-DDD61E168CA7}");
constexpr IID LIBID_TextWizard = zc::MakeGuid("{DDB34E39-D12F-4597-A06E-BBE69F703FF8}");

const zc::ClassEntry kTextWizardClasses[] = {
    zc::ClassOf<filewizard::CFileTemplate>(CLSID_FileTemplate, "FileTemplate").Threading("Apartment"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
};
const zc::ServerInfo kTextWizardServer =
    zc::MakeServerInfo("TextWizard", LIBID_TextWizard, kTextWizardClasses, "TextWizard Type Library");

}  // namespace

ZC_SERVER_MODULE(kTextWizardServer)

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE h, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    filewizard::ConfigureLibrary(filewizard::Flavor::Text);
    return wizardkit::WizardProcessAttach(h);
  }
  if (reason == DLL_PROCESS_DETACH) wizardkit::WizardProcessDetach();
  return TRUE;
}
