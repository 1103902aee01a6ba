// What the New dialog's wizard libraries share: the library start-up with
// its resource library, the template folder and its family list, folder
// normalisation, and calls to the host's objects.
#pragma once

#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "oleaut/dispatch.h"
#include "win/module.h"

namespace wizardkit {

// ---- start-up

// Process attach of a wizard library: remembers the module and loads its
// resource library, "<library path without extension>" + suffix.
BOOL WizardProcessAttach(HINSTANCE self, const char* suffix = "RES.DLL");
void WizardProcessDetach();
// What InstanceHandle answers: the resource library's handle, 0 when it
// did not load.
LONG ResourceInstanceValue();
// The resource library's handle (null when it did not load).
HINSTANCE ResourceInstance();
// Takes the resource library from a path (tests, which have no module).
bool UseResourceLibrary(const std::string& path);
// A text of the resource library ("" when it has none).
std::string LoadWizardString(UINT id);

// ---- folders

// Parts between backslashes joined again with a backslash after each;
// a network path ("\\..." longer than 2 characters) keeps its "\\".
// "C:\a\\b" and "C:\a\b\" both give "C:\a\b\".
std::string NormaliseFolder(const std::string& folder);
// "<parent of the program's folder>Config\Builder\Template\", from the
// program's path ("C:\inst\bin\zelt.exe" gives
// "C:\inst\Config\Builder\Template\").
std::string TemplateFolderFor(const std::string& programPath);
// The same for the running program (Kitbag's program path).
std::string TemplateFolder();
// The names of a folder's sub-folders, sorted without case (none when the
// folder cannot be listed).
std::vector<std::string> SubFolders(const std::string& folder);
// The family folders of a template folder (ending in "\"): sub-folders
// without an extension, sorted without case, that hold "F\F.INI".
std::vector<std::string> FamilyList(const std::string& templateFolder);
// [SYSTEM] "DisplayName" of the family's INI ("" when absent).
std::string FamilyDisplayName(const std::string& templateFolder, const std::string& family);
// The names of the files a blank project of the family gets from its
// template, in list order: the destinations of [BLANK!English] "FILE0",
// "FILE1", ... ("source;destination", or one name for both), up to the
// first missing or empty entry.
std::vector<std::string> BlankProjectFiles(const std::string& templateFolder, const std::string& family);
// Exactly one family, named "DKavelSA1" (no case).
bool IsDKavelSA1Only(const std::vector<std::string>& families);
// Text without white space at either end.
std::string Trim(const std::string& text);
bool FileExists(const std::string& path);

// ---- the host

// A VARIANT's text ("" when it has none or cannot convert).
std::string TextOf(const VARIANT& value);
// TRUE-valued: VARIANT_TRUE, or any non-zero number.
bool IsTrue(const VARIANT& value);

// The host application a template object was given, and the objects
// it names.
class HostLink {
 public:
  // Queries the object for IApplication; FALSE without it.
  bool Attach(IUnknown* object);
  void Reset() { app_.Reset(); }
  zaddin::IApplication* app() const { return app_.Get(); }
  // IApplication::Object; null when nothing answers the name.
  zc::ComPtr<IDispatch> Object(const char* name) const;
  // IApplication::OpenFile(path, mode).
  bool OpenFile(const std::string& path, LONG mode) const;
  // IApplication::CallNotify with two texts (an empty text is VT_EMPTY).
  bool CallNotify(LONG id, const std::string& first, const std::string& second) const;

 private:
  zc::ComPtr<zaddin::IApplication> app_;
};

// A method of a host object by name: its HRESULT, the answer in *result.
HRESULT CallMember(IDispatch* object, const char* member, std::initializer_list<VARIANT> args,
                   VARIANT* result = nullptr);
// A method that answers a BOOL: true only for S_OK with a true answer.
bool CallBool(IDispatch* object, const char* member, std::initializer_list<VARIANT> args);
// A property get's text ("" when it fails).
std::string GetText(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {});

}  // namespace wizardkit
