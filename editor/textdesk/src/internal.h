// Helpers shared by TextDesk's sources.
#pragma once

#include "mfc/cstring.h"
#include "mfc/modstate.h"

namespace textdesk {

// Makes TextDesk's resource library the current one for dialogs, icons
// and strings while it lives.
class ResourceScope {
 public:
  ResourceScope();
  ~ResourceScope() = default;
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;

 private:
  AFX_MAINTAIN_STATE2 keep_;
};

// Shows a message box owned by the main window; the answer.
int ShowMessage(const CString& text, unsigned type);

}  // namespace textdesk
