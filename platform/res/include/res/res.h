// Resource modules: string tables, menus, accelerators, dialog templates
// and bitmap and icon sizes read from "<Name>RES.res" files.
//
// A resource module is the text file the build compiles from a source in
// dist/ (format in platform/README.md, "Resource modules").  LoadLibrary
// ("NameRES.DLL") finds "NameRES.res" and loads it as data; the functions
// here read such a module by its handle.  A code module (a program or a
// shared library) holds no resources: asking it finds nothing, and the
// caller gets its default.  Nothing here ever fails hard on a missing
// module or id.
//
// Texts are UTF-8 in the module and come back in the active ANSI code page.
//
// Languages: a module may hold each resource in several languages.  The
// one chosen for a language L is, in order: exactly L, the same primary
// language, language neutral (0), English (0x0409), the first one listed.
// The language of the plain Load* functions is zres::ResourceLanguage().
#pragma once

#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "ui/menu.h"
#include "ui/types.h"

namespace zui {
struct DLGDEF;
}

// Copies the string (cut to size - 1 bytes on a character boundary, then a
// NUL) and answers its length; 0 and an empty buffer for a missing module
// or id.  A null buffer or size 0 answers 0.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
// A new menu tree / accelerator table, NULL when missing.
HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name);
// An opaque bitmap of the size the module gives, NULL when missing.
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);

// Functions rather than macros: the framework's classes have members of
// these names.
inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  return LoadStringA(module, id, buffer, size);
}
inline HMENU LoadMenu(HINSTANCE module, LPCSTR name) { return LoadMenuA(module, name); }
inline HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) { return LoadAcceleratorsA(module, name); }
inline HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) { return LoadBitmapA(module, name); }

namespace zres {

// The resource module of a component: the component's path up to its last
// ".", plus "RES.DLL", loaded as data; the component itself when that
// cannot be loaded (or for a null handle: the program).
HINSTANCE LoadResourceModule(HINSTANCE component);
// That path in Windows form, without loading anything.
std::string ResourceModuleName(HINSTANCE component);

// The language the plain Load* functions ask for.  0 (the default) means:
// Japanese (0x0411) when the active code page is 932, else English
// (0x0409).
void SetResourceLanguage(LANGID language);
LANGID ResourceLanguage();

// A string in a given language (see the rule above).  False and "" when
// missing.
bool LoadText(HINSTANCE module, UINT id, std::string& text, LANGID language);
bool LoadText(HINSTANCE module, UINT id, std::string& text);

// The dialog template of a module (name: MAKEINTRESOURCE id or text),
// null when missing.  The template lives as long as the process.
const zui::DLGDEF* FindDialog(HINSTANCE module, LPCSTR name);

// Size of a bitmap resource; false when missing.
bool BitmapSize(HINSTANCE module, LPCSTR name, SIZE& size);

// Size of an icon resource; false when missing.
bool IconSize(HINSTANCE module, LPCSTR name, SIZE& size);
// The icon of a module, made once per resource and language and shared by
// every caller (as LoadIcon's icons are); NULL when missing.  Installed as
// the window system's icon loader, so LoadIconA finds module icons.
HICON LoadIconResource(HINSTANCE module, LPCSTR name);
// The cursor of a module (a shared object per resource), NULL when missing.
HCURSOR LoadCursorResource(HINSTANCE module, LPCSTR name);

// A tool bar of a module: its command ids (0 for separators) and the size
// of its button images; false when the module has none of that name.
bool ToolBarButtons(HINSTANCE module, LPCSTR name, std::vector<UINT>& ids, SIZE& imageSize);

// The ids of a module's string table, ascending (tests and tools).
std::vector<UINT> StringIds(HINSTANCE module);

// Installs the window system's dialog-template and icon loaders.  Runs when the
// library is loaded; calling it again is harmless.  (The framework classes
// install their string, menu and accelerator loaders over this library
// themselves.)
void InstallLoaders();

}  // namespace zres
