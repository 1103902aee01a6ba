// The editor-options command: the option sheet for a source file, then the
// new settings reach the open windows.
#pragma once

// sourceFile may be null.
void ShowEditorOptions(const char* sourceFile);
