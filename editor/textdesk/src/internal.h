// Helpers shared by TextDesk's sources.
#pragma once

#include "mfc/cstring.h"
#include "mfc/resscope.h"

class SECEditView;

namespace textdesk {

// Makes TextDesk's resource library the current one for dialogs while it
// lives.
class ResourceScope : public zmfc::ResourceHandleScope {
 public:
  ResourceScope();
};

// Shows a message box owned by the main window; the answer.
int ShowMessage(const CString& text, unsigned type);

// The view makes its font again from the buffer's font settings.
void ResetViewFont(SECEditView& view);

}  // namespace textdesk
