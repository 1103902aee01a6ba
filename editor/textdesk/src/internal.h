// Helpers shared by TextDesk's sources.
#pragma once

#include "mfc/cstring.h"
#include "win/handles.h"

namespace textdesk {

// Makes TextDesk's resource library the current one for dialogs, icons
// and strings while it lives.
class ResourceScope {
 public:
  ResourceScope();
  ~ResourceScope();
  ResourceScope(const ResourceScope&) = delete;
  ResourceScope& operator=(const ResourceScope&) = delete;

 private:
  HINSTANCE previous_;
};

// Shows a message box owned by the main window; the answer.
int ShowMessage(const CString& text, unsigned type);

}  // namespace textdesk
