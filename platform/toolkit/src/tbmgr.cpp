// SECToolBarManager.

#include "toolkit/tbmgr.h"

#include <algorithm>

#include "gdi/raster.h"
#include "mfc/app.h"
#include "res/res.h"

// Keeps a frame window's customisable tool bars, the button pictures they share and four look
// settings. Default bars are first described with DefineDefaultToolBar; SetDefaultDockState then
// loads the settings and makes a docked or floating window for each description that has no live
// bar yet. Pictures enter through AddButtonBitmap into a small and a large image list, each with
// its own map from command id to image index, and the large-button setting decides which pair the
// getters use. The Enable methods change a setting, write it to the profile once a profile name is
// known, and push it to the bars in m_toolBars.
IMPLEMENT_DYNAMIC(SECToolBarManager, CCmdTarget)

namespace {

// Ids for bars the user creates; CreateUserToolBar takes the lowest free one. Both ends count, so
// the range holds 0xE8FE - 0xE820 + 1 = 223 ids.
constexpr UINT kUserBarFirst = 0xE820;
constexpr UINT kUserBarLast = 0xE8FE;
// Pixels a button is wider and taller than its picture: a 16 by 15 picture gives a 23 by 22
// button.
constexpr int kButtonFrame = 7;
// The profile section of the settings and their entries.
constexpr const char* kDefaultProfile = "ToolBarManager";
constexpr const char* kToolTips = "ToolTips";
constexpr const char* kFlyBy = "FlyBy";
constexpr const char* kCoolLook = "CoolLook";
constexpr const char* kLargeButtons = "LargeButtons";
// The colour of a strip's pixels that let the button face show.
constexpr COLORREF kTransparent = RGB(192, 192, 192);

// Button and image sizes of a bar from the manager's image size.
void SetBarSizes(SECCustomToolBar* bar, CSize img) {
  bar->SetSizes(CSize(img.cx + kButtonFrame, img.cy + kButtonFrame), img);
}

// A bar of the manager's tool-bar class, created in its frame with the
// manager's extended style and button sizes; null when it cannot be made.
SECCustomToolBar* NewToolBar(SECToolBarManager& manager, DWORD style, UINT nID, LPCSTR title) {
  auto* bar = zmfc::CreateObjectOf<SECCustomToolBar>(manager.m_pToolBarClass, RUNTIME_CLASS(SECCustomToolBar));
  if (!bar) return nullptr;
  // Set before CreateEx, so code that runs during the window's creation already finds the manager.
  bar->m_pManager = &manager;
  bar->m_bAutoDelete = TRUE;
  if (!bar->CreateEx(manager.GetDefaultBarExStyle(), manager.GetFrameWnd(), style, nID, title)) {
    bar->m_pManager = nullptr;
    delete bar;
    return nullptr;
  }
  // The size follows the present large-button setting, so a bar made while large buttons are on
  // starts out large.
  SetBarSizes(bar, manager.GetButtonSize());
  return bar;
}

// Joins the first count images of bitmap (size each) to list, made on
// first use, as those of the commands ids; answers how many joined (-1 when
// the list refused the bitmap).
int AddStrip(HIMAGELIST& list, std::map<UINT, int>& images, HBITMAP bitmap, CSize size, const UINT* ids, int count) {
  // The first strip fixes the list's image size. ILC_MASK gives the list the mask that
  // ImageList_AddMasked fills from the transparent colour.
  if (!list) list = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 8);
  // Index of the strip's first picture: with 10 images already in the list, ids[0] maps to 10 and
  // ids[1] to 11.
  const int first = ImageList_GetImageCount(list);
  // How many images join depends on the bitmap's width, not on count, so the number is taken from
  // the list's growth. A strip of 5 pictures with a count of 3 grows the list by 5, and the last
  // two are removed again.
  if (ImageList_AddMasked(list, bitmap, kTransparent) < 0) return -1;
  // Images past count are not needed: the list keeps only the commands' ones.
  const int used = std::min(ImageList_GetImageCount(list) - first, std::max(0, count));
  while (ImageList_GetImageCount(list) > first + used) ImageList_Remove(list, first + used);
  // A zero id keeps its picture in the list, so later positions still match, but no command maps
  // to it. An id that is already in the map moves to the new picture.
  for (int i = 0; i < used; ++i)
    if (ids && ids[i]) images[ids[i]] = first + i;
  return used;
}

// The part from of a bitmap's pixels stretched to size (each pixel from the
// nearest source pixel, as StretchBlt with COLORONCOLOR); null when the
// bitmap has none.
HBITMAP Stretched(HBITMAP bitmap, const RECT& from, CSize size) {
  zgdi::Image src;
  if (!bitmap || !zgdi::BitmapHasPixels(bitmap) || !zgdi::BitmapImage(bitmap, &src) || size.cx <= 0 || size.cy <= 0)
    return HBITMAP();
  const int w = from.right - from.left, h = from.bottom - from.top;
  zgdi::Image out;
  out.width = size.cx;
  out.height = size.cy;
  // Target pixels whose source position falls outside the bitmap keep this white.
  out.pixels.assign(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), 0xFFFFFF);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      // Integer division rounds down: from a 16 wide source to a 24 wide target, x = 10 reads
      // column 10 * 16 / 24 = 6 and x = 23 reads column 15. from.left and from.top move the result
      // to this image's place in the list's bitmap.
      const int sx = from.left + x * w / size.cx, sy = from.top + y * h / size.cy;
      if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)
        out.pixels[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(x)] = src.at(sx, sy);
    }
  // The caller owns the new bitmap and has to delete it.
  return zgdi::BitmapOfImage(out);
}

// Gives command id the small image's picture (and mask) stretched to the
// large list's size, the list made on first use; FALSE when the small
// image has no pixels to stretch.
BOOL AddStretchedImage(HIMAGELIST small, int image, HIMAGELIST& large, std::map<UINT, int>& images, CSize size,
                       UINT id) {
  IMAGEINFO info{};
  // Fails for an index the list does not have. The bitmaps in info belong to the image list and
  // hold all its images, so they are not deleted here and rcImage picks out the one wanted.
  if (!ImageList_GetImageInfo(small, image, &info)) return FALSE;
  HBITMAP color = Stretched(info.hbmImage, info.rcImage, size);
  if (!color) return FALSE;
  // A missing mask is allowed: the picture is then added with the transparent colour instead.
  HBITMAP mask = Stretched(info.hbmMask, info.rcImage, size);
  if (!large) large = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 8);
  // The list keeps copies of the pixels.
  const int at = mask ? ImageList_Add(large, color, mask) : ImageList_AddMasked(large, color, kTransparent);
  DeleteObject(color);
  if (mask) DeleteObject(mask);
  if (at < 0) return FALSE;
  images[id] = at;
  return TRUE;
}

}  // namespace

SECToolBarManager::SECToolBarManager(CFrameWnd* pFrameWnd)
    : m_pToolBarClass(RUNTIME_CLASS(SECCustomToolBar)), m_pFrameWnd(pFrameWnd) {}

SECToolBarManager::~SECToolBarManager() {
  // Bars can outlive the manager, which does not delete them, so their pointers back to it are
  // cleared.
  for (SECCustomToolBar* bar : m_toolBars) bar->m_pManager = nullptr;
  m_toolBars.clear();
  // The lists go before the bitmaps, because a list may still use a loaded bitmap as its picture.
  if (m_hButtonImages) ImageList_Destroy(m_hButtonImages);
  if (m_hLargeButtonImages) ImageList_Destroy(m_hLargeButtonImages);
  for (HBITMAP b : m_buttonBitmaps) DeleteObject(b);
}

// Adds a strip of small pictures for the commands in lpIDArray, in array order, and a large strip
// if nIDLargeBitmap is not 0. FALSE means the small strip could not be loaded or added; a large
// strip that does not load counts as none given.
BOOL SECToolBarManager::AddButtonBitmap(HINSTANCE module, UINT nIDBitmap, const UINT* lpIDArray, int nCount,
                                        UINT nIDLargeBitmap) {
  HBITMAP bitmap = ::LoadBitmapA(module, MAKEINTRESOURCEA(nIDBitmap));
  if (!bitmap) return FALSE;
  // A bitmap without pixels stays the list's picture: the manager keeps it.
  m_buttonBitmaps.push_back(bitmap);
  const int used = AddStrip(m_hButtonImages, m_listImages, bitmap, m_sizeSmall, lpIDArray, nCount);
  if (used < 0) return FALSE;
  // Kept apart from m_largeListImages at first, so the loop below can tell the commands this large
  // strip covers from those covered by an earlier call.
  std::map<UINT, int> largeImages;
  if (HBITMAP large = nIDLargeBitmap ? ::LoadBitmapA(module, MAKEINTRESOURCEA(nIDLargeBitmap)) : HBITMAP()) {
    m_buttonBitmaps.push_back(large);
    AddStrip(m_hLargeButtonImages, largeImages, large, m_sizeLarge, lpIDArray, nCount);
  }
  // Commands that got a small image here but no large one show the small
  // picture stretched to the large size (none when it has no pixels).
  for (const auto& [id, image] : largeImages) m_largeListImages[id] = image;
  // With ids 101, 102 and 103 and a large strip of two pictures, 101 and 102 use the strip and 103
  // gets its small picture stretched.
  for (int i = 0; lpIDArray && i < used; ++i) {
    const UINT id = lpIDArray[i];
    // When stretching fails the entry is erased, so an older large picture does not stay beside
    // the command's new small one.
    if (id && !largeImages.count(id) &&
        !AddStretchedImage(m_hButtonImages, m_listImages[id], m_hLargeButtonImages, m_largeListImages, m_sizeLarge, id))
      m_largeListImages.erase(id);
  }
  for (SECCustomToolBar* bar : m_toolBars)
    if (bar->GetSafeHwnd()) bar->Invalidate();
  return TRUE;
}

HIMAGELIST SECToolBarManager::GetButtonImageList() const {
  // The large list serves only when the setting is on and the list exists. GetButtonListImage
  // makes the same choice, so its index belongs to the list answered here as long as neither
  // changes between the two calls.
  return m_bLargeBtns && m_hLargeButtonImages ? m_hLargeButtonImages : m_hButtonImages;
}

int SECToolBarManager::GetButtonListImage(UINT nID) const {
  const std::map<UINT, int>& images = m_bLargeBtns && m_hLargeButtonImages ? m_largeListImages : m_listImages;
  // With large pictures in use, a command that has only a small one answers -1.
  auto it = images.find(nID);
  return it == images.end() ? -1 : it->second;
}

// Only records the two ids; nothing is loaded here.
BOOL SECToolBarManager::LoadToolBarResource(UINT nIDSmall, UINT nIDLarge) {
  m_nIDSmallBitmap = nIDSmall;
  m_nIDLargeBitmap = nIDLarge;
  return TRUE;
}

// An id's position in this array is the image number GetButtonImage answers; the image lists' maps
// play no part in it. A negative count gives an empty array.
void SECToolBarManager::SetButtonImages(const UINT* lpIDArray, int nCount) {
  m_imageIDs.assign(lpIDArray, lpIDArray + std::max(0, nCount));
}

BOOL SECToolBarManager::GetButtonImage(UINT nID, int& nImage) const {
  auto it = std::find(m_imageIDs.begin(), m_imageIDs.end(), nID);
  // Id 0 is refused even when the array holds it, and nImage is left untouched on failure. For a
  // repeated id the first position counts.
  if (nID == 0 || it == m_imageIDs.end()) return FALSE;
  nImage = static_cast<int>(it - m_imageIDs.begin());
  return TRUE;
}

// Answers the picture size; SetBarSizes adds kButtonFrame to get the size of the button itself.
CSize SECToolBarManager::GetButtonSize() const { return m_bLargeBtns ? m_sizeLarge : m_sizeSmall; }

// Copies the entries before the one of type BUTTON_CLASS_END, so the caller's array has to end
// with such an entry. A null map just empties the present one.
void SECToolBarManager::SetButtonMap(const SECBtnMapEntry* pMap) {
  m_buttonMap.clear();
  for (const SECBtnMapEntry* p = pMap; p && p->m_nType != BUTTON_CLASS_END; ++p) m_buttonMap.push_back(*p);
}

// The answer points into m_buttonMap and goes stale at the next SetButtonMap.
const SECBtnMapEntry* SECToolBarManager::FindButtonMapEntry(UINT nID) const {
  for (const SECBtnMapEntry& e : m_buttonMap)
    if (e.m_nID == nID) return &e;
  return nullptr;
}

// Only records the description; no window is made here. Defining an id again replaces the old
// description in place, so it keeps its turn in the order of creation.
void SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                                             DWORD dwAlignment, UINT nDockBarID, UINT nDockNextToID, BOOL bDocked,
                                             BOOL bVisible) {
  SECDefaultToolBar def;
  def.nID = nID;
  def.strTitle = lpszTitle;
  if (lpBtnIDs) def.buttons.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
  def.dwAlignment = dwAlignment;
  def.nDockBarID = nDockBarID;
  def.nDockNextToID = nDockNextToID;
  def.bDocked = bDocked;
  def.bVisible = bVisible;
  if (SECDefaultToolBar* old = GetDefaultToolBar(nID))
    *old = def;
  else
    m_defaultBars.push_back(def);
}

// The answer points into m_defaultBars, so defining a new id or dropping one can leave it
// dangling.
SECDefaultToolBar* SECToolBarManager::GetDefaultToolBar(UINT nID) {
  for (SECDefaultToolBar& d : m_defaultBars)
    if (d.nID == nID) return &d;
  return nullptr;
}

// Forgets the description only; a bar already made from it stays.
BOOL SECToolBarManager::DropDefaultToolBar(UINT nID) {
  auto it = std::find_if(m_defaultBars.begin(), m_defaultBars.end(),
                         [nID](const SECDefaultToolBar& d) { return d.nID == nID; });
  if (it == m_defaultBars.end()) return FALSE;
  m_defaultBars.erase(it);
  return TRUE;
}

DWORD SECToolBarManager::GetDefaultBarStyle() const {
  DWORD style = 0x50002804;  // visible child, top, bottom border, dynamic size
  if (m_bToolTips) style |= CBRS_TOOLTIPS;
  if (m_bFlyBy) style |= CBRS_FLYBY;
  return style;
}

// The profile is read only while no profile name is set. LoadState sets one, so a second call does
// not load the settings again.
void SECToolBarManager::SetDefaultDockState() {
  m_bDefaultDockStateSet = TRUE;
  // Bars are made with the settings the user left.
  if (m_strProfileName.IsEmpty()) LoadState();
  // Bars docked next to another come after it.
  std::vector<SECDefaultToolBar> defs = m_defaultBars;
  // Looping over a copy keeps the loop valid if the definitions change meanwhile. Bars that
  // already exist are left alone, so a repeated call makes only the missing ones. A bar docked
  // beside another has to be defined after it, as the neighbour is looked up among the bars
  // already made.
  for (const SECDefaultToolBar& def : defs)
    if (!FindToolBar(def.nID)) CreateDefaultToolBar(def);
}

SECCustomToolBar* SECToolBarManager::CreateDefaultToolBar(const SECDefaultToolBar& def) {
  if (!m_pFrameWnd || !m_pFrameWnd->m_hWnd || !m_pToolBarClass) return nullptr;
  SECCustomToolBar* bar = NewToolBar(*this, GetDefaultBarStyle(), def.nID, def.strTitle);
  if (!bar) return nullptr;
  AddToolBar(bar);
  bar->SetButtons(def.buttons.data(), static_cast<int>(def.buttons.size()));
  bar->EnableDocking(def.dwAlignment);
  if (def.bDocked) {
    SECCustomToolBar* next = def.nDockNextToID ? FindToolBar(def.nDockNextToID) : nullptr;
    if (next && next->m_hWnd) {
      CRect rc;
      // The neighbour's screen rectangle, moved one pixel along the dock bar, tells DockControlBar
      // to put the new bar in the same row just after it: to the right at the top or bottom,
      // downwards at the sides.
      next->GetWindowRect(&rc);
      if (def.nDockBarID == AFX_IDW_DOCKBAR_TOP || def.nDockBarID == AFX_IDW_DOCKBAR_BOTTOM)
        rc.OffsetRect(1, 0);
      else
        rc.OffsetRect(0, 1);
      m_pFrameWnd->DockControlBar(bar, def.nDockBarID, &rc);
    } else {
      m_pFrameWnd->DockControlBar(bar, def.nDockBarID);
    }
  }
  // Lays the frame out now, so a later bar that docks beside this one reads its real position.
  m_pFrameWnd->RecalcLayout();
  if (!def.bVisible) m_pFrameWnd->ShowControlBar(bar, FALSE, FALSE);
  if (!def.bDocked) m_pFrameWnd->FloatControlBar(bar, CPoint(100, 100));
  return bar;
}

SECCustomToolBar* SECToolBarManager::CreateUserToolBar(LPCSTR lpszTitle, BOOL bVisible) {
  if (!m_pFrameWnd || !m_pFrameWnd->m_hWnd || !m_pToolBarClass) return nullptr;
  UINT nID = 0;
  // Asks the frame and not m_toolBars, so ids of control bars outside the manager are passed over
  // too.
  for (UINT id = kUserBarFirst; id <= kUserBarLast && !nID; ++id)
    if (!m_pFrameWnd->GetControlBar(id)) nID = id;
  if (!nID) return nullptr;
  DWORD style = GetDefaultBarStyle();
  if (!bVisible) style &= ~static_cast<DWORD>(WS_VISIBLE);
  SECCustomToolBar* bar = NewToolBar(*this, style, nID, lpszTitle ? lpszTitle : "");
  if (!bar) return nullptr;
  bar->EnableDocking(CBRS_ALIGN_ANY);
  AddToolBar(bar);
  return bar;
}

// A bar without a window is skipped even while it is still listed, since its id is read from the
// window.
SECCustomToolBar* SECToolBarManager::FindToolBar(UINT nID) const {
  for (SECCustomToolBar* bar : m_toolBars)
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  return nullptr;
}

// Adding a bar twice is harmless: it is listed once.
void SECToolBarManager::AddToolBar(SECCustomToolBar* pBar) {
  if (std::find(m_toolBars.begin(), m_toolBars.end(), pBar) == m_toolBars.end()) m_toolBars.push_back(pBar);
  pBar->m_pManager = this;
}

void SECToolBarManager::RemoveToolBar(SECCustomToolBar* pBar) {
  m_toolBars.erase(std::remove(m_toolBars.begin(), m_toolBars.end(), pBar), m_toolBars.end());
}

BOOL SECToolBarManager::DestroyToolBar(UINT nID) {
  SECCustomToolBar* bar = FindToolBar(nID);
  if (!bar) return FALSE;
  // Taken off the list before its window goes. Bars from NewToolBar have m_bAutoDelete set and are
  // deleted with their window, so the pointer is not used after DestroyWindow.
  RemoveToolBar(bar);
  bar->DestroyWindow();
  if (m_pFrameWnd && m_pFrameWnd->m_hWnd) m_pFrameWnd->RecalcLayout();
  return TRUE;
}

// Chooses the profile section for loading and saving. A given name is remembered for later calls,
// and the default name steps in when none was ever given.
CWinApp* SECToolBarManager::ProfileApp(LPCSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  if (lpszProfileName && *lpszProfileName) m_strProfileName = lpszProfileName;
  if (m_strProfileName.IsEmpty()) m_strProfileName = kDefaultProfile;
  return app;
}

BOOL SECToolBarManager::LoadState(LPCSTR lpszProfileName) {
  CWinApp* app = ProfileApp(lpszProfileName);
  if (!app) return FALSE;
  // A setting that is not stored (it answers either default) stays as it is;
  // one that differs from the present one is applied.
  auto changed = [&](LPCSTR entry, BOOL now, BOOL& value) {
    // Asks with both defaults: a missing entry answers 0 and then 1, so a and b differ and the
    // setting is skipped. A stored 1 answers 1 twice and is applied only when the setting is now
    // off.
    const UINT a = app->GetProfileInt(m_strProfileName, entry, 0), b = app->GetProfileInt(m_strProfileName, entry, 1);
    value = a != 0;
    return a == b && value != (now != FALSE);
  };
  BOOL on = FALSE;
  // WriteSetting does nothing while this is set, so the values just loaded are not written
  // straight back.
  m_bLoadingState = TRUE;
  if (changed(kToolTips, m_bToolTips, on)) EnableToolTips(on);
  if (changed(kFlyBy, m_bFlyBy, on)) EnableFlyByHelp(on);
  if (changed(kCoolLook, m_bCoolLook, on)) EnableCoolLook(on, m_dwCoolExStyle);
  if (changed(kLargeButtons, m_bLargeBtns, on)) EnableLargeBtns(on);
  m_bLoadingState = FALSE;
  return TRUE;
}

BOOL SECToolBarManager::SaveState(LPCSTR lpszProfileName) {
  CWinApp* app = ProfileApp(lpszProfileName);
  if (!app) return FALSE;
  BOOL ok = app->WriteProfileInt(m_strProfileName, kToolTips, m_bToolTips ? 1 : 0);
  // The write stands before "&& ok", so each entry is written even after an earlier one failed.
  ok = app->WriteProfileInt(m_strProfileName, kFlyBy, m_bFlyBy ? 1 : 0) && ok;
  ok = app->WriteProfileInt(m_strProfileName, kCoolLook, m_bCoolLook ? 1 : 0) && ok;
  ok = app->WriteProfileInt(m_strProfileName, kLargeButtons, m_bLargeBtns ? 1 : 0) && ok;
  return ok;
}

// Stores a setting as soon as it changes, but not before LoadState or SaveState has settled the
// profile name.
void SECToolBarManager::WriteSetting(LPCSTR lpszEntry, BOOL bValue) {
  if (m_bLoadingState || m_strProfileName.IsEmpty()) return;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(m_strProfileName, lpszEntry, bValue ? 1 : 0);
}

void SECToolBarManager::EnableToolTips(BOOL bEnable) {
  m_bToolTips = bEnable;
  WriteSetting(kToolTips, bEnable);
  for (SECCustomToolBar* bar : m_toolBars)
    bar->SetBarStyle(bEnable ? (bar->GetBarStyle() | CBRS_TOOLTIPS) : (bar->GetBarStyle() & ~CBRS_TOOLTIPS));
}

void SECToolBarManager::EnableFlyByHelp(BOOL bEnable) {
  m_bFlyBy = bEnable;
  WriteSetting(kFlyBy, bEnable);
  for (SECCustomToolBar* bar : m_toolBars)
    bar->SetBarStyle(bEnable ? (bar->GetBarStyle() | CBRS_FLYBY) : (bar->GetBarStyle() & ~CBRS_FLYBY));
}

void SECToolBarManager::EnableCoolLook(BOOL bEnable, DWORD dwExStyle) {
  m_bCoolLook = bEnable;
  WriteSetting(kCoolLook, bEnable);
  // Kept even when the look is turned off, so that LoadState and the tool-bars page can pass the
  // same style back when they turn it on again.
  m_dwCoolExStyle = dwExStyle;
  for (SECCustomToolBar* bar : m_toolBars) bar->SetExBarStyle(bEnable ? dwExStyle : 0, FALSE);
  if (m_pFrameWnd && m_pFrameWnd->m_hWnd) m_pFrameWnd->RecalcLayout();
}

void SECToolBarManager::EnableLargeBtns(BOOL bEnable) {
  // Has to change first: GetButtonSize below reads it.
  m_bLargeBtns = bEnable;
  WriteSetting(kLargeButtons, bEnable);
  CSize img = GetButtonSize();
  for (SECCustomToolBar* bar : m_toolBars) {
    SetBarSizes(bar, img);
    if (bar->GetSafeHwnd()) bar->Invalidate();
  }
  if (m_pFrameWnd && m_pFrameWnd->m_hWnd) m_pFrameWnd->RecalcLayout();
}
