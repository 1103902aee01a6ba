// PilotWizard: the New dialog's entry for new debugger settings.  Its
// template object makes a new debugger profile (".zdp") for a project: it
// checks the debugger session, lets the debugger server prepare a table
// for the new file, runs the fifteen-page wizard over it and lets the
// server save and list the profile when the user finishes.
#pragma once

#include <functional>
#include <string>

#include "com/comptr.h"
#include "com/server.h"
#include "wizardkit/templates.h"
#include "wizardkit/wizardkit.h"

namespace pilotwizard {

// Resource numbers.
inline constexpr UINT kKindName = 11126;
inline constexpr LONG kKindBitmap = 8206;
inline constexpr UINT kAskRunning = 11271;
inline constexpr UINT kAskConnected = 11272;
inline constexpr UINT kAskOverwrite = 11347;
inline constexpr LONG kNotifyProfileWizardDone = 0x200A;

// The library-wide bindings, filled when the host sets Application.
struct Bindings {
  wizardkit::HostLink host;
  zc::ComPtr<IDispatch> manager;      // IManager
  zc::ComPtr<IDispatch> target;       // ITargetCommand
  zc::ComPtr<IDispatch> kavelTarget;  // ITargetKavelCommand
  zc::ComPtr<IDispatch> fileView;     // TreeDesk::IService
  void Reset();
};
Bindings& TheBindings();

// The new profile's path: Name gets ".zdp" unless it ends in it (without
// case, longer than 4 characters), a Name ending in "." gets "zdp"; then
// Folder and a "\" between them unless Folder is empty or ends in one.
std::string ProfilePathFor(const std::string& name, const std::string& folder);
// The project's path: Folder, a "\" unless it is empty or ends in one, and
// AddToProject.
std::string ProjectPathFor(const std::string& folder, const std::string& project);

// Runs the wizard sheet over the prepared table; true when the user
// finished.  Tests replace it.
using SheetRunner = std::function<bool(const std::string& profilePath)>;
bool RunProfileWizard(const std::string& profilePath);
void SetSheetRunner(SheetRunner runner);

class CProjectTemplate : public zc::ComClass<CProjectTemplate, wizardkit::ProjectChoices> {
 public:
  HRESULT get_TypeKindCnt(LONG* value) override;
  HRESULT put_Application(IUnknown* value) override;
  HRESULT CreateFile(LONG kind, VARIANT_BOOL* result) override;
  HRESULT GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) override;

 protected:
  CProjectTemplate();
  ~CProjectTemplate();
  // The name with an open project, the workspace and the project to join
  // while no script runs; nothing else.
  HRESULT Enabled(LONG kind, wizardkit::ProjectField field, bool& enabled) override;

 private:
  // A Cue script runs: CueHost's script state is -1.
  bool ScriptRuns() const;
  bool NewProfile();

  bool projectOpen_ = false;
};

extern const zc::ServerInfo kPilotWizardServer;

}  // namespace pilotwizard
