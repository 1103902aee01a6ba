// The special folders a program asks the shell for.
#include <cstring>
#include <string>

#include "com/base.h"
#include "shell/shellapi.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/registry.h"

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (!path || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA) return E_INVALIDARG;
  const std::string windows = zw::ToWindows(zw::UserConfigFolder());
  if (windows.size() >= MAX_PATH) return E_FAIL;
  if (folder & CSIDL_FLAG_CREATE) {
    // Each missing level, from the top.
    for (std::size_t at = windows.find('\\', 3); at != std::string::npos; at = windows.find('\\', at + 1))
      CreateDirectoryA(windows.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(windows.c_str(), nullptr);
    if (GetFileAttributesA(windows.c_str()) == INVALID_FILE_ATTRIBUTES) return E_FAIL;
  }
  std::memcpy(path, windows.c_str(), windows.size() + 1);
  return S_OK;
}
