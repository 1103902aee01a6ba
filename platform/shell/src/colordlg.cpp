// The colour dialog as a window: the basic and custom colours, and the
// part that defines custom colours by red, green and blue or by hue,
// saturation and luminosity.
#include <algorithm>
#include <cstdlib>

#include "commdlg_internal.h"
#include "shell/dlgs.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/syscolor.h"

namespace zsh::colordlg {

namespace {

constexpr int kColumns = 8;
constexpr int kBasicCount = 48;
constexpr int kCustomCount = 16;

const COLORREF kBasic[kBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Hue, luminosity and saturation on the dialog's 0..240 scale.
constexpr int kHlsMax = 240;

struct Hls {
  int h = 0, l = 0, s = 0;
};

Hls ToHls(COLORREF c) {
  const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hls o;
  o.l = ((mx + mn) * kHlsMax + 255) / (2 * 255);
  if (mx == mn) {
    o.h = kHlsMax * 2 / 3;
    return o;
  }
  const int d = mx - mn;
  o.s = o.l <= kHlsMax / 2 ? (d * kHlsMax + (mx + mn) / 2) / (mx + mn)
                           : (d * kHlsMax + (2 * 255 - mx - mn) / 2) / (2 * 255 - mx - mn);
  const int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d;
  const int gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d;
  const int bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
  if (r == mx)
    o.h = bd - gd;
  else if (g == mx)
    o.h = kHlsMax / 3 + rd - bd;
  else
    o.h = 2 * kHlsMax / 3 + gd - rd;
  if (o.h < 0) o.h += kHlsMax;
  if (o.h > kHlsMax) o.h -= kHlsMax;
  return o;
}

int HueToValue(int n1, int n2, int h) {
  if (h < 0) h += kHlsMax;
  if (h > kHlsMax) h -= kHlsMax;
  if (h < kHlsMax / 6) return n1 + ((n2 - n1) * h + kHlsMax / 12) / (kHlsMax / 6);
  if (h < kHlsMax / 2) return n2;
  if (h < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - h) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

COLORREF FromHls(const Hls& c) {
  if (c.s == 0) {
    const int v = c.l * 255 / kHlsMax;
    return RGB(v, v, v);
  }
  const int m2 = c.l <= kHlsMax / 2 ? (c.l * (kHlsMax + c.s) + kHlsMax / 2) / kHlsMax
                                    : c.l + c.s - (c.l * c.s + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * c.l - m2;
  auto channel = [&](int h) { return std::clamp((HueToValue(m1, m2, h) * 255 + kHlsMax / 2) / kHlsMax, 0, 255); };
  return RGB(channel(c.h + kHlsMax / 3), channel(c.h), channel(c.h - kHlsMax / 3));
}

// The controls of the part that defines custom colours.
constexpr int kMixIds[] = {COLOR_CURRENT, stc5,      stc6,      stc7,      stc8,        stc9,       stc10,
                           COLOR_HUE,     COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_ADD};
constexpr int kEditIds[] = {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE};

class ColorWindow : public dlg::DialogObject<ColorWindow> {
  friend class dlg::DialogObject<ColorWindow>;

 public:
  explicit ColorWindow(CHOOSECOLORA* cc) : cc_(cc) {
    color_ = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFFu) : RGB(0, 0, 0);
    if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + kCustomCount, custom_);
    for (int i = 0; i < kBasicCount; ++i)
      if (kBasic[i] == color_) basic_ = i;
  }

  std::optional<COLORREF> Run() {
    zui::DLGDEF t = dlg::Frame("Color", kFullWidth, 186);
    t.items = {
        zui::ChildItem("Static", stc1, "&Basic colors:", SS_LEFT, 6, 6, 140, 9),
        zui::ChildItem(dlg::CanvasClass(), COLOR_BOX1, "", WS_TABSTOP, 6, 16, 140, 86),
        zui::ChildItem("Static", stc2, "&Custom colors:", SS_LEFT, 6, 106, 140, 9),
        zui::ChildItem(dlg::CanvasClass(), COLOR_CUSTOM1, "", WS_TABSTOP, 6, 116, 140, 28),
        zui::ChildItem("Button", COLOR_MIX, "&Define Custom Colors >>", BS_PUSHBUTTON | WS_TABSTOP, 6, 150, 140, 14),
        zui::ChildItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 168, 44, 14),
        zui::ChildItem("Button", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 55, 168, 44, 14),
        zui::ChildItem("Button", pshHelp, "&Help", BS_PUSHBUTTON | WS_TABSTOP, 104, 168, 42, 14),
        zui::ChildItem(dlg::CanvasClass(), COLOR_CURRENT, "", 0, 156, 6, 70, 40),
        zui::ChildItem("Static", stc5, "Color|Solid", SS_CENTER, 156, 48, 70, 8),
        zui::ChildItem("Static", stc6, "Hu&e:", SS_RIGHT, 156, 64, 26, 8),
        zui::ChildItem("Edit", COLOR_HUE, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 184, 62, 24, 12),
        zui::ChildItem("Static", stc7, "&Sat:", SS_RIGHT, 156, 80, 26, 8),
        zui::ChildItem("Edit", COLOR_SAT, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 184, 78, 24, 12),
        zui::ChildItem("Static", stc8, "&Lum:", SS_RIGHT, 156, 96, 26, 8),
        zui::ChildItem("Edit", COLOR_LUM, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 184, 94, 24, 12),
        zui::ChildItem("Static", stc9, "&Red:", SS_RIGHT, 214, 64, 30, 8),
        zui::ChildItem("Edit", COLOR_RED, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 246, 62, 24, 12),
        zui::ChildItem("Static", stc10, "&Green:", SS_RIGHT, 214, 80, 30, 8),
        zui::ChildItem("Edit", COLOR_GREEN, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 246, 78, 24, 12),
        zui::ChildItem("Static", stc11, "Bl&ue:", SS_RIGHT, 214, 96, 30, 8),
        zui::ChildItem("Edit", COLOR_BLUE, "", WS_BORDER | WS_TABSTOP | ES_NUMBER, 246, 94, 24, 12),
        zui::ChildItem("Button", COLOR_ADD, "&Add to Custom Colors", BS_PUSHBUTTON | WS_TABSTOP, 156, 150, 120, 14),
    };
    if (!(cc_->Flags & CC_SHOWHELP)) t.items[7].style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (dlg::RunModal(t, cc_->hwndOwner, &dlg::ObjectProc<ColorWindow>, this) != IDOK) return std::nullopt;
    if (cc_->lpCustColors) std::copy(custom_, custom_ + kCustomCount, cc_->lpCustColors);
    return color_;
  }

 private:
  INT_PTR Other(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != dlg::kCanvasInput) return FALSE;
    Input(LOWORD(wParam), HIWORD(wParam), lParam);
    return TRUE;
  }

  void Ok() { EndDialog(hwnd, IDOK); }

  static constexpr short kHalfWidth = 152;
  static constexpr short kFullWidth = 282;

  void Init() {
    // Half the dialog until the person asks to define colours.
    const bool full = (cc_->Flags & CC_FULLOPEN) && !(cc_->Flags & CC_PREVENTFULLOPEN);
    if (cc_->Flags & CC_PREVENTFULLOPEN) dlg::EnableItem(hwnd, COLOR_MIX, false);
    if (!full)
      Fold(true);
    else
      dlg::EnableItem(hwnd, COLOR_MIX, false);
    ShowValues(-1);
  }

  void Fold(bool folded) {
    for (int id : kMixIds) dlg::ShowItem(hwnd, id, !folded);
    RECT half{0, 0, folded ? kHalfWidth : kFullWidth, 0};
    MapDialogRect(hwnd, &half);
    RECT client, frame;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &frame);
    const int grow = half.right - client.right;
    SetWindowPos(hwnd, HWND(), 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  INT_PTR Command(int id, int code) {
    switch (id) {
      case COLOR_MIX:
        Fold(false);
        dlg::EnableItem(hwnd, COLOR_MIX, false);
        SetFocus(GetDlgItem(hwnd, COLOR_RED));
        return TRUE;
      case COLOR_ADD:
        custom_[nextCustom_] = color_;
        customAt_ = nextCustom_;
        basic_ = -1;
        nextCustom_ = (nextCustom_ + 1) % kCustomCount;
        Repaint();
        return TRUE;
      default:
        if (code == EN_CHANGE && !showing_ &&
            std::find(std::begin(kEditIds), std::end(kEditIds), id) != std::end(kEditIds))
          Typed(id);
        return FALSE;
    }
  }

  // A value typed into one of the six edits.
  void Typed(int id) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hwnd, id, &ok, FALSE);
    if (!ok) return;
    if (id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) {
      const int r = id == COLOR_RED ? std::min(255u, v) : GetRValue(color_);
      const int g = id == COLOR_GREEN ? std::min(255u, v) : GetGValue(color_);
      const int b = id == COLOR_BLUE ? std::min(255u, v) : GetBValue(color_);
      color_ = RGB(r, g, b);
    } else {
      Hls h = ToHls(color_);
      const int value = static_cast<int>(std::min<UINT>(v, id == COLOR_HUE ? kHlsMax - 1 : kHlsMax));
      if (id == COLOR_HUE) h.h = value;
      if (id == COLOR_SAT) h.s = value;
      if (id == COLOR_LUM) h.l = value;
      color_ = FromHls(h);
    }
    basic_ = customAt_ = -1;
    ShowValues(id);
  }

  // The colour's numbers in every edit but the one being typed in.
  void ShowValues(int except) {
    showing_ = true;
    const Hls h = ToHls(color_);
    const int values[] = {h.h, h.s, h.l, GetRValue(color_), GetGValue(color_), GetBValue(color_)};
    for (size_t i = 0; i < std::size(kEditIds); ++i)
      if (kEditIds[i] != except) SetDlgItemInt(hwnd, kEditIds[i], static_cast<UINT>(values[i]), FALSE);
    showing_ = false;
    Repaint();
  }

  void Repaint() {
    for (int id : {COLOR_BOX1, COLOR_CUSTOM1, COLOR_CURRENT})
      if (HWND c = GetDlgItem(hwnd, id)) InvalidateRect(c, nullptr, FALSE);
  }

  static RECT Cell(const RECT& area, int index, int rows) {
    const int w = (area.right - area.left) / kColumns, h = (area.bottom - area.top) / rows;
    const int col = index % kColumns, row = index / kColumns;
    return RECT{area.left + col * w, area.top + row * h, area.left + (col + 1) * w, area.top + (row + 1) * h};
  }

  void Draw(const DRAWITEMSTRUCT& d) {
    HDC dc = d.hDC;
    FillRect(dc, &d.rcItem, GetSysColorBrush(COLOR_3DFACE));
    if (d.CtlID == COLOR_CURRENT) {
      RECT r = d.rcItem;
      DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      HBRUSH b = CreateSolidBrush(color_);
      FillRect(dc, &r, b);
      DeleteObject(b);
      return;
    }
    const bool basic = d.CtlID == COLOR_BOX1;
    const int count = basic ? kBasicCount : kCustomCount, rows = count / kColumns;
    const int selected = basic ? basic_ : customAt_;
    for (int i = 0; i < count; ++i) {
      RECT cell = Cell(d.rcItem, i, rows);
      RECT swatch{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
      if (i == selected) {
        RECT mark{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
        FrameRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
        if (d.itemState & ODS_FOCUS) DrawFocusRect(dc, &cell);
      }
      DrawEdge(dc, &swatch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      HBRUSH b = CreateSolidBrush(basic ? kBasic[i] : custom_[i]);
      FillRect(dc, &swatch, b);
      DeleteObject(b);
    }
  }

  // A click on a swatch, or an arrow key moving between them.
  void Input(int id, UINT what, LPARAM lParam) {
    if (id != COLOR_BOX1 && id != COLOR_CUSTOM1) return;
    const bool basic = id == COLOR_BOX1;
    const int count = basic ? kBasicCount : kCustomCount;
    int& selected = basic ? basic_ : customAt_;
    int at = selected;
    if (what == WM_LBUTTONDOWN || what == WM_LBUTTONDBLCLK) {
      RECT area;
      GetClientRect(GetDlgItem(hwnd, id), &area);
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      at = -1;
      for (int i = 0; i < count; ++i) {
        const RECT c = Cell(area, i, count / kColumns);
        if (p.x >= c.left && p.x < c.right && p.y >= c.top && p.y < c.bottom) at = i;
      }
    } else if (what == WM_KEYDOWN) {
      const int from = selected < 0 ? 0 : selected;
      switch (lParam) {
        case VK_LEFT:
          at = from - 1;
          break;
        case VK_RIGHT:
          at = from + 1;
          break;
        case VK_UP:
          at = from - kColumns;
          break;
        case VK_DOWN:
          at = from + kColumns;
          break;
        default:
          return;
      }
      if (selected < 0) at = 0;
    }
    if (at < 0 || at >= count) return;
    (basic ? customAt_ : basic_) = -1;
    selected = at;
    if (!basic) nextCustom_ = at;
    color_ = basic ? kBasic[at] : custom_[at];
    ShowValues(-1);
  }

  CHOOSECOLORA* cc_;
  COLORREF color_;
  COLORREF custom_[kCustomCount] = {};
  int basic_ = -1;
  int customAt_ = -1;
  int nextCustom_ = 0;
  bool showing_ = false;
};

}  // namespace

}  // namespace zsh::colordlg

namespace zsh::dlg {

std::optional<COLORREF> RunColorWindow(CHOOSECOLORA* cc) {
  colordlg::ColorWindow window(cc);
  return window.Run();
}

}  // namespace zsh::dlg
