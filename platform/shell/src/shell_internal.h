// Helpers shared by the shell layer's sources.
#pragma once

#include <vector>

#include "shell/oledd.h"

namespace zsh {

HGLOBAL CopyGlobal(HGLOBAL src);
// Sets what CommDlgExtendedError answers on this thread.
void SetCommonDialogError(DWORD error);

// The record of a help call (an HtmlHelpCall or a WinHelpCall): who asked
// for which file, with which command and data.
template <class Call, class Data>
Call HelpCallOf(HWND owner, LPCSTR file, UINT command, Data data) {
  Call call;
  call.owner = owner;
  call.file = file ? file : "";
  call.command = command;
  call.data = data;
  return call;
}

}  // namespace zsh
