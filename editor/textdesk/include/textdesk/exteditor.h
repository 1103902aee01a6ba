// The external editor: the command template of the profile ("EDITOR") with
// its macros "$(Source)" and "$(Line)", and its start.
#pragma once

#include "mfc/cstring.h"

// The command line for a file and line (the text shown in messages).
CString ExpandEditorCommand(CString sourcePath, int line);
// Starts the editor for a file and line; TRUE when it started.  The
// template is split into arguments first and the macros are put into each
// argument, so a path is always one argument and never read as a command.
BOOL OpenInExternalEditor(const char* sourcePath, int line);

// One argument of the template with its macros put in; empty-path rules:
// "$(Line)" is 0 and "$(Source)" is dropped.
CString ExpandEditorArgument(const CString& argument, const CString& sourcePath, int line);
