// Texts of the link, library and path pages: quotes around a folder or
// file, the folder and name of a path, and the linker's "-F" value as the
// page shows it.
#pragma once

#include <mfc/cstring.h>

namespace settings {

// Removes the double quotes around a text: TRUE when the text was whole
// (no quote, or one quoted part that ends the text); a stray quote cuts
// the text before it and answers FALSE.
BOOL UnquoteText(CString& text);

// A path's folder (what precedes its last "\\" or "/", without it; "" for a
// path without one) and its name (what follows it; the whole path without
// one).  Characters of the active code page are walked whole.
CString PathFolderPart(const CString& path);
CString PathNamePart(const CString& path);

// The value field's text ("0x" and four digits) for a "-F" value of the
// linker string; `suffix` when "-H" makes the linker read suffix notation.
// FALSE when the value cannot be read: the option is dropped and the field
// shows "0x0000".
BOOL ReadFillValue(const CString& value, BOOL suffix, CString& shown);
// The "-F" value to store for the field's text: suffix notation ("00FFH")
// under "-H", else the text itself.
CString FillOptionValue(const CString& shown, BOOL suffix);

}  // namespace settings
