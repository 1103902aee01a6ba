// Print, preview and the script host, shared by the debugger windows.
#pragma once

#include <cstdint>
#include <string>

#include "com/base.h"
#include "mfc/wnd.h"

namespace zaddin {
struct IApplication;
}

namespace dbgwin {

// Writes text (LF made CR LF) to a new temporary file and hands it to the
// source editor's service ("TextDesk.SourceService") by name: member is
// "FilePrint" or "FilePrintPreView".  S_OK; the code of a dispatch
// exception (its description in *description when asked); E_FAIL when
// the file or the service is missing.  The temporary file is removed
// afterwards.
HRESULT PrintText(zaddin::IApplication* app, const char* member, const std::string& text, const std::string& title,
                  std::string* description = nullptr);

// The script host's members, called by name on its service object.
// One message of a script object: source class and name, the code, the
// text (none when empty).
void ScriptMessage(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t code,
                   const std::string& text);
// A script object's refusal: the message, then E_FAIL for the member.
HRESULT ScriptFailure(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t code,
                      const std::string& text = std::string());
// A failed server call in a script: base | the result's low 16 bits, with
// the script host's text for the result or else fallback.
void ScriptServerFailure(IUnknown* cueHost, const GUID& sourceClass, const char* source, std::uint32_t base, HRESULT hr,
                         const std::string& fallback);
// The script host's text for a server result ("" when it has none).
std::string ScriptErrorText(IUnknown* cueHost, HRESULT code);
// The script output, one call per text.
HRESULT ScriptOutput(IUnknown* cueHost, const std::string& text);
// A line of the script log ("AddLogString").
HRESULT ScriptLog(IUnknown* cueHost, const std::string& text);
// The full path of a script's output file ("GetOutputFilePath": txt, csv,
// prn) or script file ("GetCueFilePath"); FALSE when refused.
bool ScriptFilePath(IUnknown* cueHost, const char* member, const std::string& name, std::string& path);

// Shows a context menu's popup for a window: a point outside the client
// area (or -1,-1 from the keyboard) becomes the client area's centre; the
// menu is tracked with the right button for the host's main window and
// destroyed afterwards.
void TrackContextMenu(CWnd* wnd, CPoint point, HMENU menu, HMENU popup);
// The add-in's menu resource menuId with its first popup; null (popup null,
// nothing kept) when either is missing.  The caller destroys the menu.
HMENU LoadContextMenu(UINT menuId, HMENU& popup);
// TRUE when a context menu's screen point lies in the column header of a
// list view (a menu from the keyboard, at -1,-1, never does).
bool InListHeader(CWnd* list, CPoint point);

// The message of a file that could not be written: the add-in's string
// 61734 with the path for its "%1" (the path alone without the string),
// shown over owner with the icon.
std::string FileNotWrittenText(const std::string& path);
void ShowFileNotWritten(HWND owner, const std::string& path, UINT icon);

// The text alone on the clipboard as CF_TEXT (owner may be null); false
// when the clipboard cannot be taken.
bool PutClipboardText(HWND owner, const std::string& text);

}  // namespace dbgwin
