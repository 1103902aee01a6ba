// A debugger window's font and colours from its add-in's font-and-colour
// object: automatic colours (-1,-1,-1) become the item's automatic colour.
#pragma once

#include "addin/interfaces.h"
#include "mfc/gdi.h"

namespace dbgwin {

// The font of the object (10 pt "Courier New" without one); an existing
// font is made again only when its face or size changed.
void LoadWindowFont(zaddin::IFontColor* fontColor, CFont& font);
// The text and background colour of an item; the system window colours
// when the object cannot say.
void ItemColours(zaddin::IFontColor* fontColor, int item, COLORREF& fore, COLORREF& back);
// Average character width and line height (text height plus external
// leading) of the font on the window, at least 1 each.
void FontMetrics(CWnd* wnd, CFont* font, int& charWidth, int& lineHeight);
// A list view's text colour, and back as its background and the
// background of its texts.
void SetListColours(CWnd& list, COLORREF text, COLORREF back);
// A list window's font and the colours of item 0 from the object; when
// the list exists they are applied to it and it is redrawn.  FALSE when it
// does not exist yet.
bool ApplyListFontAndColours(CWnd& list, zaddin::IFontColor* fontColor, CFont& font, COLORREF& text, COLORREF& back);

}  // namespace dbgwin
