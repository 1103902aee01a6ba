// The File page's template object, one design for two libraries:
// TextWizard's source and text files and OsmoCfgWizard's RTOS
// configuration file.  A kind makes an empty file in the chosen folder
// (missing folders made), optionally adds it to a project through the file
// view and opens it in the host.
#pragma once

#include <string>
#include <vector>

#include "com/server.h"
#include "wizardkit/templates.h"
#include "wizardkit/wizardkit.h"

namespace filewizard {

// A kind: its name string, list bitmap and default-extension string.
struct FileKind {
  UINT name;
  LONG bitmap;
  UINT extension;
};

enum class Flavor { Text, OsmoCfg };

// TextWizard's kinds for an installation with these families.
std::vector<FileKind> TextKinds(const std::vector<std::string>& families);
// OsmoCfgWizard's one kind.
std::vector<FileKind> OsmoCfgKinds();

// The project folder OsmoCfgWizard's files go into.
inline constexpr const char* kOsmoCfgFolder = "OsmoCfg Files";

// The library's flavor (set by its entry point; tests set it too).
void ConfigureLibrary(Flavor flavor);

class CFileTemplate : public zc::ComClass<CFileTemplate, wizardkit::FileChoices> {
 public:
  HRESULT get_TypeKindCnt(LONG* value) override;
  HRESULT put_Application(IUnknown* value) override;
  HRESULT put_CheckAddToProject(VARIANT_BOOL value) override;
  HRESULT CreateFile(LONG kind, VARIANT_BOOL* result) override;
  HRESULT GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) override;

  // Takes the library's flavor and kinds (TextWizard's from the
  // installation's families).
  HRESULT FinalConstruct();
  bool CheckAddToProject() const { return checkAddToProject_; }

 protected:
  CFileTemplate();
  ~CFileTemplate();

 private:
  bool Create(const FileKind& kind);
  void Message(UINT text, const std::string& argument, UINT style) const;
  void AddFailed(const std::string& path, LONG code) const;

  Flavor flavor_ = Flavor::Text;
  std::vector<FileKind> kinds_;
  bool dkavelSA1Only_ = false;
  bool checkAddToProject_ = false;
  wizardkit::HostLink host_;
  zc::ComPtr<IDispatch> workspace_, faultHelp_;
};

// Makes the folder's missing levels (a network path's server and share
// are not made); stops at the first level that cannot be made.
void MakeFolderLevels(const std::string& folder);

}  // namespace filewizard
