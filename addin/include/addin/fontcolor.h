// The font-and-colour object of a window add-in ("FontColor"): the font
// and the colours of each kind of text the window draws, kept in the
// registry under HKCU "Software\Vantori\Dararezidiziz\Zelt\<window key>\".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/server.h"
#include "gdi/gdi.h"

namespace zaddin {

inline constexpr COLORREF kAutoColor = 0xFFFFFFFF;

// One row of an add-in's colour table, shared by the object and the window.
struct ColorItem {
  UINT nameId;            // display name: a string of the resource library
  const char* valueName;  // name of the row's registry values
  COLORREF foreColor;
  COLORREF backColor;
  COLORREF defaultForeColor;
  COLORREF defaultBackColor;
  int autoForeIndex = 8;  // system colour for an automatic text colour
  int autoBackIndex = 5;  // and for an automatic background
};

// What a window add-in tells the object about itself.
struct FontColorConfig {
  std::string windowKey;          // "<window key>" below the Zelt key
  UINT windowNameId = 0;          // display name of the window
  std::vector<ColorItem>* items;  // the module's table
  std::function<void()> apply;    // rebuild fonts and brushes, redraw
  // When set, Apply calls it instead and answers what it answers.
  std::function<HRESULT()> applyAnswer = {};
  // How many rows the object offers (all of the table when not set).
  std::function<LONG()> itemCount = {};
  // The font when the registry has none: the face as text, else a string
  // of the resource library, else "FixedSys"; the points (14 when 0).
  UINT defaultFaceId = 0;
  std::string defaultFace{};
  LONG defaultPoints = 0;
  // A window with one font and no colour rows: the name as it is (instead
  // of windowNameId), the fixed-pitch flag, and plain colours: one black
  // text and one white background colour that cannot be set (E_UNEXPECTED).
  std::string windowName{};
  bool fixedPitch = false;
  bool plainColours = false;
};

class CFontColor : public zc::ComClass<CFontColor, zo::DispatchImpl<IFontColor>> {
 public:
  // Reads the font and colour settings (see Load).
  explicit CFontColor(FontColorConfig config);

  ZADDIN_FONTCOLOR_OVERRIDES

  const LOGFONTA& font() const { return font_; }
  // The registry key of the window: "Software\...\Zelt\<window key>\".
  std::string KeyPath(const char* sub) const;

 private:
  void Load();
  std::string DefaultFace() const;
  bool ReadFont(const char* key);
  void SetColor(LONG red, LONG green, LONG blue, LONG nIndex, bool fore);
  ColorItem* Row(LONG nIndex) const;
  // A row's colour (the plain window's colour for its one row 0), and a
  // row's automatic colour, the system colour of its index (fallback for
  // no row), split into red, green and blue.
  HRESULT AnswerColor(COLORREF ColorItem::*color, COLORREF plain, LONG nIndex, LONG* pRed, LONG* pGreen,
                      LONG* pBlue) const;
  HRESULT AnswerAutoColor(int ColorItem::*index, int fallback, COLORREF plain, LONG nIndex, LONG* pRed, LONG* pGreen,
                          LONG* pBlue) const;

  FontColorConfig config_;
  LOGFONTA font_{};
  LONG minSize_ = 0;
  LONG maxSize_ = 0;
};

}  // namespace zaddin
