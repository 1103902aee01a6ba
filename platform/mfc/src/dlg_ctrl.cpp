/*
 * Implements the methods of the control wrappers that need more than a single message: they pack
 * arguments into the structures of the common controls, send them and unpack the answer. Image
 * lists are the part with shared state: two maps under one mutex tie a handle either to the object
 * that owns it or to a temporary wrapper, and the list, tree and tab controls turn the handles
 * they get back into objects through those maps. Notifications that a parent reflects to a control
 * reach its message map through ReflectChildNotify.
 */
#include <map>
#include <mutex>

#include "mfc/ctrl.h"
#include "mfc/globals.h"
#include "res/res.h"
#include "ui/itemtext.h"
#include "ui/input.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace zmfc {

// WS_CHILD is added here, so callers need not pass it.
BOOL CreateControl(CWnd* pWnd, LPCSTR lpszClass, LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, DWORD dwExStyle) {
  return pWnd->CreateEx(dwExStyle, lpszClass, lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Offers a notification to the control's own message map. The low word of the code is the
// notification and the high word the reflected message, which keeps these entries apart from
// ordinary commands. FALSE means the control did not handle it.
BOOL ReflectChildNotify(CCmdTarget* pControl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    int code = MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND);
    return pControl->OnCmdMsg(0, code, nullptr, nullptr);
  }
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    LRESULT ignored = 0;
    // A caller that wants no result passes null; the handler still needs somewhere to write, hence
    // the local.
    AFX_NOTIFY notify{pResult ? pResult : &ignored, hdr};
    // MAKELONG keeps the low 16 bits of the code, so NM_CLICK, which is -2, becomes 0xFFFE in the
    // low word.
    int code = MAKELONG(hdr->code, WM_REFLECT_BASE + WM_NOTIFY);
    return pControl->OnCmdMsg(0, code, &notify, nullptr);
  }
  return FALSE;
}

CString ItemText(HWND hWnd, UINT lenMsg, UINT textMsg, WPARAM index) {
  return CString(zui::ItemText(hWnd, lenMsg, textMsg, index).c_str());
}

}  // namespace zmfc

// ------------------------------------------------------------------ CEdit

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  // EM_GETLINE reads the buffer's size from its first WORD, so the size is limited to 65535 and
  // written into the buffer before the call.
  WORD max = static_cast<WORD>(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
  // The size takes two bytes; a buffer of one character has no room for it and just receives a
  // terminator.
  if (nMaxLength >= 2) {
    std::memcpy(lpszBuffer, &max, sizeof max);
  } else {
    lpszBuffer[0] = 0;
    return 0;
  }
  // By the message's contract the copied line has no terminating null; the returned count marks
  // its end.
  return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), zmfc::Lp(lpszBuffer)));
}

// ------------------------------------------------------------- CImageList

namespace {
// Guards both maps below. It is not recursive, so no function here may call another that locks it
// while holding it.
std::mutex& ImageMapMutex() {
  static std::mutex m;
  return m;
}
// Handles to the CImageList objects that hold them; the map does not own the objects. It is
// allocated once and not freed, so it stays usable for objects destroyed during static
// destruction.
std::map<std::uint32_t, CImageList*>& PermanentLists() {
  static auto* m = new std::map<std::uint32_t, CImageList*>;
  return *m;
}
// Wrappers made by FromHandle for lists that no object holds. This map owns the wrappers, but not
// the image lists behind them.
std::map<std::uint32_t, std::unique_ptr<CImageList>>& TemporaryLists() {
  static auto* m = new std::map<std::uint32_t, std::unique_ptr<CImageList>>;
  return *m;
}
}  // namespace

namespace {
// The image list of a control's answer (a handle).
CImageList* ImageListOf(LRESULT handle) {
  return CImageList::FromHandle(HIMAGELIST(static_cast<std::uint32_t>(handle)));
}
// Sets an image list (null: none) by a control message; answers the old one.
CImageList* SendImageList(const CWnd& ctl, UINT msg, WPARAM which, CImageList* list) {
  // The list that was set before comes back as an object, or null if there was none; it is not
  // destroyed here.
  return ImageListOf(ctl.SendMessage(msg, which, list ? static_cast<LPARAM>(list->m_hImageList.v) : 0));
}
// A hit test at a point by a control's HitTest(Info*); the flags to pFlags.
template <class Info, class Ctl>
auto HitTestAt(const Ctl& ctl, CPoint pt, UINT* pFlags) {
  // Callers name Info, while the control's type is deduced; the result type follows the control,
  // an index for a list and an item handle for a tree.
  Info hi{};
  hi.pt = pt;
  auto r = ctl.HitTest(&hi);
  // The flags are given on a miss as well, since they tell where outside the items the point lies.
  if (pFlags) *pFlags = hi.flags;
  return r;
}
}  // namespace

CImageList* CImageList::FromHandlePermanent(HIMAGELIST h) {
  std::lock_guard<std::mutex> lk(ImageMapMutex());
  auto it = PermanentLists().find(h.v);
  return it == PermanentLists().end() ? nullptr : it->second;
}

// Answers the object holding the handle if there is one, else a temporary wrapper that is created
// once and reused. The caller must not delete the result, and a wrapper is gone once another
// object attaches the same handle.
CImageList* CImageList::FromHandle(HIMAGELIST h) {
  if (!h) return nullptr;
  // Done before the lock, because FromHandlePermanent takes the same mutex.
  if (CImageList* p = FromHandlePermanent(h)) return p;
  std::lock_guard<std::mutex> lk(ImageMapMutex());
  auto& temp = TemporaryLists()[h.v];
  if (!temp) {
    // A wrapper that does not own the list.
    temp = std::make_unique<CImageList>();
    // Set directly: Attach would lock the mutex again and enter the wrapper as a permanent object.
    temp->m_hImageList = h;
  }
  return temp.get();
}

// Fails on a null handle, which is how a failed creation shows in the Create functions, and on an
// object that already holds a list.
BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (!hImageList || m_hImageList) return FALSE;
  m_hImageList = hImageList;
  std::lock_guard<std::mutex> lk(ImageMapMutex());
  PermanentLists()[hImageList.v] = this;
  auto it = TemporaryLists().find(hImageList.v);
  if (it != TemporaryLists().end()) {
    // Emptied before it is erased, so that the wrapper's destruction finds no list to destroy.
    // DeleteImageList returns for an empty object before it reaches the mutex held here.
    it->second->m_hImageList = HIMAGELIST();
    TemporaryLists().erase(it);
  }
  return TRUE;
}

// Gives up the handle without destroying the list; the caller becomes responsible for it. An empty
// object answers a null handle.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  if (h) {
    std::lock_guard<std::mutex> lk(ImageMapMutex());
    auto it = PermanentLists().find(h.v);
    // The entry is removed if it names this object; one that belongs to another object with the
    // same handle stays.
    if (it != PermanentLists().end() && it->second == this) PermanentLists().erase(it);
    auto tmp = TemporaryLists().find(h.v);
    // If this object is itself the temporary wrapper, erasing the entry would delete it in the
    // middle of its own method, so ownership is released first.
    if (tmp != TemporaryLists().end() && tmp->second.get() == this) {
      (void)tmp->second.release();  // its owner is the caller
      TemporaryLists().erase(tmp);
    }
  }
  m_hImageList = HIMAGELIST();
  return h;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(CImageList* pImageList) {
  // Duplicates the source, so each object ends up with a list of its own.
  return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

// Without a window the coordinates are relative to the screen.
BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  return ImageList_DragEnter(pWndLock ? pWndLock->m_hWnd : HWND(), point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(pWndLock ? pWndLock->m_hWnd : HWND()); }

// The caller owns the returned object and must delete it; null means the control made no drag
// image.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
  const HIMAGELIST list(static_cast<std::uint32_t>(SendMessage(TVM_CREATEDRAGIMAGE, 0, static_cast<LPARAM>(hItem.v))));
  if (!list) return nullptr;
  auto* images = new CImageList;
  images->Attach(list);
  return images;
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
  return Create(MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask);
}

// Cuts a bitmap strip into images cx wide and as high as the bitmap: a 64 by 16 strip with cx 16
// gives four images.
BOOL CImageList::Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask) {
  HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), lpszBitmapID);
  BITMAP bm{};
  if (!bitmap || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm || cx <= 0) return FALSE;
  // With CLR_NONE there is no transparent colour, so the list is made without a mask.
  UINT flags = ILC_COLOR | (crMask != CLR_NONE ? ILC_MASK : 0);
  if (!Create(cx, bm.bmHeight, flags, 0, nGrow)) return FALSE;
  // Add answers the index of the first new image, or -1 on failure; index 0 is therefore a
  // success.
  return Add(bitmap, crMask) >= 0;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  bool temporary;
  {
    // The inner scope ends the lock before Detach below, which takes the same mutex.
    std::lock_guard<std::mutex> lk(ImageMapMutex());
    auto it = TemporaryLists().find(m_hImageList.v);
    temporary = it != TemporaryLists().end() && it->second.get() == this;
  }
  if (temporary) {
    m_hImageList = HIMAGELIST();  // a temporary wrapper never destroys the list
    return FALSE;
  }
  // Detach removes the handle from the maps before the list is destroyed, so a later list given
  // the same handle value does not find this object.
  return ImageList_Destroy(Detach());
}

// ------------------------------------------------------------- CListCtrl

namespace {
// The data of the item that `it` names (with its LVIF_PARAM or TVIF_PARAM
// mask); 0 when the control has no such item.
template <class Ctrl, class Item>
DWORD_PTR itemData(const Ctrl& ctrl, Item it) {
  return ctrl.GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

// A list or tree view item of the fields both kinds have.
template <class Item>
Item viewItem(UINT mask, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM lParam) {
  // The mask tells the control which fields count, so callers pass zeros for the rest. The cast
  // drops const because the structure serves reading as well as setting; when setting, the control
  // just reads the text.
  Item it{};
  it.mask = mask;
  it.pszText = const_cast<LPSTR>(text);
  it.iImage = image;
  it.state = state;
  it.stateMask = stateMask;
  it.lParam = lParam;
  return it;
}

LVITEM listItem(UINT mask, int item, int subItem, LPCSTR text, int image, UINT state, UINT stateMask, LPARAM lParam) {
  LVITEM it = viewItem<LVITEM>(mask, text, image, state, stateMask, lParam);
  it.iItem = item;
  it.iSubItem = subItem;
  return it;
}

TVITEM treeItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                LPARAM lParam) {
  TVITEM it = viewItem<TVITEM>(mask, text, image, state, stateMask, lParam);
  it.hItem = item;
  it.iSelectedImage = selectedImage;
  return it;
}
}  // namespace

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_FMT;
  c.pszText = const_cast<LPSTR>(lpszColumnHeading);
  c.fmt = nFormat;
  // -1 stands for "not given": the mask bit stays off and the control uses its own default, for
  // the subitem below as for the width.
  if (nWidth != -1) {
    c.mask |= LVCF_WIDTH;
    c.cx = nWidth;
  }
  if (nSubItem != -1) {
    c.mask |= LVCF_SUBITEM;
    c.iSubItem = nSubItem;
  }
  return InsertColumn(nCol, &c);
}

// Counts by asking for column 0, 1, 2 and so on until one is missing. The format is requested
// because it needs no text buffer.
int CListCtrl::GetColumnCount() const {
  int n = 0;
  LVCOLUMN c{};
  c.mask = LVCF_FMT;
  while (GetColumn(n, &c)) ++n;
  return n;
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
  LVITEM it = listItem(nMask, nItem, 0, lpszItem, nImage, nState, nStateMask, lParam);
  return InsertItem(&it);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam) {
  LVITEM it = listItem(nMask, nItem, nSubItem, lpszItem, nImage, nState, nStateMask, lParam);
  return SetItem(&it);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  // Grows the buffer until the text fits.
  for (int size = 256;; size *= 2) {
    std::string buf(static_cast<std::size_t>(size), '\0');
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = buf.data();
    it.cchTextMax = size;
    int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), zmfc::Lp(&it)));
    // A count of size - 1 may mean that the text was cut, so the buffer is doubled: with 256, a
    // text of 254 characters is returned and one of 255 is read again with 512. Above 1048576 the
    // loop stops and returns what it has.
    if (n < size - 1 || size > (1 << 20)) return CString(buf.c_str());
  }
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
  LVITEM it{};
  it.iSubItem = nSubItem;
  it.pszText = lpszText;
  it.cchTextMax = nLen;
  return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), zmfc::Lp(&it)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
  LVITEM it{};
  it.iSubItem = nSubItem;
  it.pszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), zmfc::Lp(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  return itemData(*this, listItem(LVIF_PARAM, nItem, 0, nullptr, 0, 0, 0, 0));
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// Bits outside nMask keep their value; setting nState without its mask bits has no effect.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  LVITEM it{};
  it.state = nState;
  it.stateMask = nMask;
  return SetItemState(nItem, &it);
}

// A POSITION holds the item's index plus one, so that item 0 differs from null: item 0 gives 1,
// and no selection, -1, gives null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  int i = GetNextItem(-1, LVNI_SELECTED);
  return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 1));
}

// Answers the item pos stands for and moves pos to the next selected one. With items 2 and 5
// selected, pos starts at 3; the first call returns 2 and leaves 6, the second returns 5 and
// leaves null. Test pos before calling, since null yields -1 and starts again from the first.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  int i = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  int next = GetNextItem(i, LVNI_SELECTED);
  pos = reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
  return i;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return SendImageList(*this, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), pImageList);
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  return ImageListOf(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const { return HitTestAt<LVHITTESTINFO>(*this, pt, pFlags); }

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
  if (!lpRect) return FALSE;
  // The message reads the wanted part of the item (an LVIR_ code) from left before it overwrites
  // the rectangle.
  lpRect->left = static_cast<LONG>(nCode);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), zmfc::Lp(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
  // On input the message takes the area code from left and the subitem from top. A local rectangle
  // is used so that ref stays unchanged on failure.
  RECT r{nArea, iSubItem, 0, 0};
  BOOL ok = static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), zmfc::Lp(&r)));
  if (ok) ref = r;
  return ok;
}

CEdit* CListCtrl::EditLabel(int nItem) {
  return static_cast<CEdit*>(
      CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(nItem))))));
}

CEdit* CListCtrl::GetEditControl() const {
  return static_cast<CEdit*>(CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(LVM_GETEDITCONTROL)))));
}

// ------------------------------------------------------------- CTreeCtrl

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  // The item handle is left empty because the control assigns one and returns it.
  TVINSERTSTRUCT ins{hParent, hInsertAfter,
                     treeItem(HTREEITEM(), nMask, lpszItem, nImage, nSelectedImage, nState, nStateMask, lParam)};
  return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                    hInsertAfter);
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
  TVITEM it = treeItem(hItem, nMask, lpszItem, nImage, nSelectedImage, nState, nStateMask, lParam);
  return SetItem(&it);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  for (int size = 256;; size *= 2) {
    std::string buf(static_cast<std::size_t>(size), '\0');
    TVITEM it{};
    it.hItem = hItem;
    it.mask = TVIF_TEXT;
    it.pszText = buf.data();
    it.cchTextMax = size;
    if (!GetItem(&it)) return CString();
    // The tree answers success rather than a length, so the text is measured here. A text that
    // fills the buffer may have been cut and is read again with twice the size, up to the same
    // limit as for list items.
    if (std::strlen(buf.c_str()) < static_cast<std::size_t>(size - 1) || size > (1 << 20)) return CString(buf.c_str());
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCSTR lpszItem) {
  return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  return itemData(*this, treeItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, 0));
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

// If the item cannot be read, both output arguments keep their former values.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  TVITEM it{};
  it.hItem = hItem;
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  if (!GetItem(&it)) return FALSE;
  nImage = it.iImage;
  nSelectedImage = it.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, static_cast<WPARAM>(hItem.v), nStateMask));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  TVITEM it{};
  it.hItem = hItem;
  it.mask = TVIF_CHILDREN;
  return GetItem(&it) && it.cChildren != 0;
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
  return SendImageList(*this, TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), pImageList);
}

CImageList* CTreeCtrl::GetImageList(UINT nImageList) const {
  return ImageListOf(SendMessage(TVM_GETIMAGELIST, nImageList));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const { return HitTestAt<TVHITTESTINFO>(*this, pt, pFlags); }

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
  if (!lpRect) return FALSE;
  // The message expects the item's handle at the start of the rectangle that it then fills.
  // Copying the bytes avoids writing through a pointer of another type.
  std::memcpy(lpRect, &hItem.v, sizeof hItem.v);
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), zmfc::Lp(lpRect)));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
  return static_cast<CEdit*>(
      CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(TVM_EDITLABELA, 0, Lp(hItem))))));
}

CEdit* CTreeCtrl::GetEditControl() const {
  return static_cast<CEdit*>(CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(TVM_GETEDITCONTROL)))));
}

// ------------------------------------------------------- CSpinButtonCtrl

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  DWORD r = GetRange();
  // The packed range has the upper limit in the low word and the lower in the high word, both
  // signed: 0xFFF60064 is -10 to 100. Without the casts to short, -10 would read as 65526.
  upper = static_cast<short>(LOWORD(r));
  lower = static_cast<short>(HIWORD(r));
}

// Answers the previous buddy; passing null leaves the control without one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  LRESULT old = SendMessage(UDM_SETBUDDY, pWndBuddy ? static_cast<WPARAM>(pWndBuddy->GetSafeHwnd().v) : 0);
  return CWnd::FromHandle(HWND(static_cast<std::uint32_t>(old)));
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandle(HWND(static_cast<std::uint32_t>(SendMessage(UDM_GETBUDDY))));
}

// --------------------------------------------------------------- CTabCtrl

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
  return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam) {
  TCITEM it{};
  it.mask = nMask;
  it.pszText = const_cast<LPSTR>(lpszItem);
  it.iImage = nImage;
  it.lParam = lParam;
  return InsertItem(nItem, &it);
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
  return SendImageList(*this, TCM_SETIMAGELIST, 0, pImageList);
}

CImageList* CTabCtrl::GetImageList() const { return ImageListOf(SendMessage(TCM_GETIMAGELIST)); }

// ------------------------------------------------------------ CHotKeyCtrl

CString CHotKeyCtrl::GetKeyName(UINT vk, BOOL fExtended) {
  (void)fExtended;
  static const std::map<UINT, const char*> names = {
      {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},       {VK_RETURN, "Enter"},   {VK_ESCAPE, "Esc"},
      {VK_SPACE, "Space"},    {VK_PRIOR, "Page Up"}, {VK_NEXT, "Page Down"}, {VK_END, "End"},
      {VK_HOME, "Home"},      {VK_LEFT, "Left"},     {VK_UP, "Up"},          {VK_RIGHT, "Right"},
      {VK_DOWN, "Down"},      {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"}};
  auto it = names.find(vk);
  if (it != names.end()) return CString(it->second);
  // The virtual key codes of digits and letters equal their ASCII characters, so the code itself
  // is the name.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return CString(static_cast<char>(vk));
  if (vk >= VK_F1 && vk <= VK_F24) {
    CString s;
    // Counts from the first function key: VK_F5 is 4 above VK_F1 and gives "F5".
    s.Format("F%u", vk - VK_F1 + 1);
    return s;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    CString s;
    s.Format("Num %u", vk - VK_NUMPAD0);
    return s;
  }
  // A key outside these groups has an empty name.
  return CString();
}

// The prefixes come in the fixed order Ctrl, Shift, Alt, whatever the order of the bits: Shift and
// Control with VK_F5 give "Ctrl+Shift+F5".
CString CHotKeyCtrl::GetHotKeyName() const {
  WORD vk, mods;
  GetHotKey(vk, mods);
  CString name;
  if (mods & HOTKEYF_CONTROL) name += "Ctrl+";
  if (mods & HOTKEYF_SHIFT) name += "Shift+";
  if (mods & HOTKEYF_ALT) name += "Alt+";
  name += GetKeyName(vk, (mods & HOTKEYF_EXT) != 0);
  return name;
}

// ----------------------------------------------------------- CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx) {
  // Created without a size, since a tip window sizes itself to its text when it shows. As a popup
  // it has pParentWnd for its owner.
  return CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : HWND(), HMENU(), nullptr);
}

// Builds the pair of window and id by which the control recognizes a tool. Adding, changing and
// deleting go through here, so the same pWnd and nIDTool must be passed each time to reach the
// same tool.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  ti = TOOLINFO{};
  ti.cbSize = sizeof ti;
  HWND h = pWnd ? pWnd->GetSafeHwnd() : HWND();
  // Id 0 makes the whole window the tool: its handle serves as the id and its parent as the window
  // that gets the notifications, or the window itself when it has no parent. Another id names an
  // area inside pWnd.
  if (nIDTool == 0) {
    ti.hwnd = h ? ::GetParent(h) : HWND();
    if (!ti.hwnd) ti.hwnd = h;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = static_cast<UINT_PTR>(h.v);
  } else {
    ti.hwnd = h;
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // Without a rectangle it stays zero, which suits a whole-window tool, as that does not use one.
  if (lpRectTool) ti.rect = *lpRectTool;
  // Matters when lpszText is a string resource id instead of a pointer.
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, zmfc::Lp(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // This string dies on return, so the control has to keep its own copy of the text.
  CString text;
  text.LoadString(nIDText);
  return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  SendMessage(TTM_DELTOOLA, 0, zmfc::Lp(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXTA, 0, zmfc::Lp(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  CString text;
  text.LoadString(nIDText);
  UpdateTipText(text, pWnd, nIDTool);
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // Zeroed, so a tool the control does not know gives an empty string. The size passed in the
  // message limits the text to 1023 characters and the terminator.
  char buf[1024] = {};
  ti.lpszText = buf;
  SendMessage(TTM_GETTEXTA, sizeof buf, zmfc::Lp(&ti));
  str = buf;
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  if (!lpToolInfo) return FALSE;
  // FillInToolInfo clears the whole structure, so the caller's text buffer is saved before it and
  // put back for the control to fill.
  LPSTR buffer = lpToolInfo->lpszText;
  FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
  lpToolInfo->lpszText = buffer;
  return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOA, 0, zmfc::Lp(lpToolInfo)));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // A null rectangle leaves the tool with an empty area.
  if (lpRect) ti.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECTA, 0, zmfc::Lp(&ti));
}
