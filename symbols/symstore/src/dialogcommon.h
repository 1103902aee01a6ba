// What SymStore's dialogs share: running a template of the resource
// library and the F1 help topic.
#pragma once

#include "mfc/dialog.h"

namespace symstore {

// Runs the dialog from its template in the resource library; -1 without it.
INT_PTR RunDialogFromResources(CDialog& dialog, UINT id);
// WM_HELP opens the topic in the family's help file (when the host has one).
bool HandledAsDialogHelp(UINT message, const char* topic);

}  // namespace symstore
