// SpaceWizard's template object: the Workspace page's one kind, an empty
// workspace that the host creates, opens and saves.
#pragma once

#include <string>

#include "com/server.h"
#include "wizardkit/templates.h"
#include "wizardkit/wizardkit.h"

namespace spacewizard {

inline constexpr UINT kKindName = 13396;
inline constexpr LONG kKindBitmap = 13399;

class CWorkspaceTemplate
    : public zc::ComClass<CWorkspaceTemplate, wizardkit::TemplateChoices<wizardkit::IWorkspaceTemplate>> {
 public:
  HRESULT get_TypeKindCnt(LONG* value) override;
  HRESULT put_Application(IUnknown* value) override;
  HRESULT CreateFile(LONG kind, VARIANT_BOOL* result) override;
  HRESULT GetTypeKind(BSTR* name, LONG* bitmapId, LONG kind) override;

  // The workspace path without extension for a folder and a name.
  static std::string WorkspacePath(std::string folder, const std::string& name);

 private:
  wizardkit::HostLink host_;
};

extern const zc::ServerInfo kSpaceWizardServer;

}  // namespace spacewizard
