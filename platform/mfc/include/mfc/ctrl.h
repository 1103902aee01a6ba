// The control classes: thin CWnd wrappers over the standard and common
// controls (ui/controls.h, ui/commctrl.h), and CImageList.  Create makes
// the control as a child with the given id; on an existing control use
// SubclassDlgItem or DDX_Control.
#pragma once

#include "mfc/cstring.h"
#include "mfc/wnd.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/imagedrag.h"
#include "ui/imagelist.h"

// Message reflection: a control class can handle the notifications it
// sends its parent in its own message map.  The parent's CWnd::OnCommand
// and CWnd::OnNotify offer them to the control first (OnChildNotify); a
// reflected handler keeps them from the parent, an _EX handler that
// answers FALSE lets the parent have them too.
#define WM_REFLECT_BASE 0xBC00
// Makes one message-map entry that ends in its own comma, so entries are written one after another
// without separators. The key is WM_REFLECT_BASE plus the message: WM_COMMAND is 0x0111, so the
// entry carries 0xBD11 and cannot be confused with an ordinary WM_COMMAND entry. The thunk answers
// TRUE whatever the handler did, so the handler takes no arguments and any result it has is
// dropped.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                    \
  {                                                                                                                   \
    WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, ZMFC_THUNK(zmfcThis->memberFxn(); return TRUE;) \
  }                                                                                                                   \
  ,
// Here the handler's own result decides. Any nonzero value becomes TRUE, so a handler that forgets
// to answer FALSE keeps the notification from the parent.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                 \
  {                                                                   \
    WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, \
        ZMFC_THUNK(return zmfcThis->memberFxn() ? TRUE : FALSE;)      \
  }                                                                   \
  ,
// Notification codes such as NM_CLICK are negative numbers, while the entry keeps only a WORD: -2
// becomes 0xFFFE. Lookup therefore has to cut the incoming code to 16 bits in the same way, or no
// entry would match. The handler gets its arguments from ZMFC_NOTIFY_ARGS and the thunk answers
// TRUE.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                         \
  {                                                                       \
    WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, nullptr, \
        ZMFC_THUNK(zmfcThis->memberFxn(ZMFC_NOTIFY_ARGS); return TRUE;)   \
  }                                                                       \
  ,
// Uses the same 16-bit code as ON_NOTIFY_REFLECT, but the handler must return something testable,
// since its answer decides whether the parent still sees the notification.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                             \
  {                                                                              \
    WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, nullptr,        \
        ZMFC_THUNK(return zmfcThis->memberFxn(ZMFC_NOTIFY_ARGS) ? TRUE : FALSE;) \
  }                                                                              \
  ,

namespace zmfc {
// Offers a notification (WM_COMMAND or WM_NOTIFY) to the control's own
// reflection entries; TRUE when one took it.
BOOL ReflectChildNotify(CCmdTarget* pControl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
// The parent's WM_DRAWITEM and WM_MEASUREITEM for an owner-drawn control,
// handed to its DrawItem and MeasureItem; else ReflectChildNotify.
template <class Control>
BOOL ReflectOwnerDraw(Control* pControl, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // lParam must point to a live DRAWITEMSTRUCT for the length of the call; it is not tested here.
  // DrawItem is virtual in the control classes, so a derived class's override runs. pResult is
  // left untouched on this path.
  if (message == WM_DRAWITEM) {
    pControl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    return TRUE;
  }
  // Lets one template serve controls with and without a MeasureItem. CButton has none, so for it
  // the branch is discarded at compile time and WM_MEASUREITEM falls through to the reflection
  // entries; CComboBox and CListCtrl have one and are called. A plain if would not compile for
  // CButton.
  if constexpr (requires { pControl->MeasureItem(LPMEASUREITEMSTRUCT{}); }) {
    if (message == WM_MEASUREITEM) {
      pControl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      return TRUE;
    }
  }
  // Whatever was not an owner-draw message goes to the control's message map, so a class can
  // combine DrawItem with ON_CONTROL_REFLECT entries.
  return ReflectChildNotify(pControl, message, wParam, lParam, pResult);
}
// Creates a control of a window class as CWnd::Create does (WS_CHILD).
BOOL CreateControl(CWnd* pWnd, LPCSTR lpszClass, LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, DWORD dwExStyle = 0);
// The text a control answers to (msg, wParam) with the length from lenMsg.
CString ItemText(HWND hWnd, UINT lenMsg, UINT textMsg, WPARAM index);
// Packs a pointer for SendMessage. The const is lost on the way, because an LPARAM cannot carry
// it, so the caller must know whether the message writes through the pointer. Null becomes 0.
inline LPARAM Lp(const void* p) { return reinterpret_cast<LPARAM>(p); }
// Window handles here are small structs with the value in v, not pointers, so they need an
// overload of their own.
inline LPARAM Lp(HWND h) { return static_cast<LPARAM>(h.v); }

// The messages of the item list of a list box and of a combo box.
struct ListBoxMessages {
  // Together with ComboBoxMessages this is the table that lets ItemListMembers be written once.
  // Both structs must offer the same constant names; a name missing from one shows up as a compile
  // error only when the member using it is instantiated for that control.
  static constexpr UINT kGetCount = LB_GETCOUNT, kGetCurSel = LB_GETCURSEL, kSetCurSel = LB_SETCURSEL,
                        kAddString = LB_ADDSTRING, kInsertString = LB_INSERTSTRING, kDeleteString = LB_DELETESTRING,
                        kResetContent = LB_RESETCONTENT, kFindString = LB_FINDSTRING,
                        kFindStringExact = LB_FINDSTRINGEXACT, kSelectString = LB_SELECTSTRING,
                        kGetItemData = LB_GETITEMDATA, kSetItemData = LB_SETITEMDATA, kGetTopIndex = LB_GETTOPINDEX,
                        kSetTopIndex = LB_SETTOPINDEX, kGetItemHeight = LB_GETITEMHEIGHT,
                        kSetItemHeight = LB_SETITEMHEIGHT;
};
// The CB_ numbers differ from the LB_ ones though the operations match, so passing the wrong table
// to ItemListMembers would compile and send messages the control does not understand.
struct ComboBoxMessages {
  static constexpr UINT kGetCount = CB_GETCOUNT, kGetCurSel = CB_GETCURSEL, kSetCurSel = CB_SETCURSEL,
                        kAddString = CB_ADDSTRING, kInsertString = CB_INSERTSTRING, kDeleteString = CB_DELETESTRING,
                        kResetContent = CB_RESETCONTENT, kFindString = CB_FINDSTRING,
                        kFindStringExact = CB_FINDSTRINGEXACT, kSelectString = CB_SELECTSTRING,
                        kGetItemData = CB_GETITEMDATA, kSetItemData = CB_SETITEMDATA, kGetTopIndex = CB_GETTOPINDEX,
                        kSetTopIndex = CB_SETTOPINDEX, kGetItemHeight = CB_GETITEMHEIGHT,
                        kSetItemHeight = CB_SETITEMHEIGHT;
};

// The item-list members list boxes and combo boxes share; Ctl is the
// control class (a CWnd), Msg its messages.
template <class Ctl, class Msg>
class ItemListMembers {
 public:
  // The members down to SetItemHeight add no checks or state: the control's answer comes back as
  // it is, so an error shows as LB_ERR or CB_ERR, both -1.
  int GetCount() const { return Int(Msg::kGetCount); }
  int GetCurSel() const { return Int(Msg::kGetCurSel); }
  // -1 clears the selection. The cast turns it into a WPARAM with all bits set, which reads as -1
  // again when the control narrows it to an int. Setting the selection by message does not notify
  // the parent as a user's choice would.
  int SetCurSel(int nSelect) { return Int(Msg::kSetCurSel, static_cast<WPARAM>(nSelect)); }
  // Returns the index the text landed on, which in a sorted list need not be the last one. Use
  // that index, not GetCount() - 1, for a following SetItemData.
  int AddString(LPCSTR lpszItem) { return Int(Msg::kAddString, 0, Lp(lpszItem)); }
  // An index of -1 appends. Unlike AddString, this does not sort the text into place even if the
  // control has a sort style.
  int InsertString(int nIndex, LPCSTR lpszItem) {
    return Int(Msg::kInsertString, static_cast<WPARAM>(nIndex), Lp(lpszItem));
  }
  // Later items move down by one, so a loop that deletes several should run from the highest index
  // to the lowest.
  int DeleteString(UINT nIndex) { return Int(Msg::kDeleteString, nIndex); }
  void ResetContent() { Send(Msg::kResetContent); }
  // The search begins after nStartAfter and wraps round, so -1 searches from the top. It matches a
  // prefix: "ab" finds "abc", which FindStringExact does not.
  int FindString(int nStartAfter, LPCSTR lpszItem) const {
    return Int(Msg::kFindString, static_cast<WPARAM>(nStartAfter), Lp(lpszItem));
  }
  int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return Int(Msg::kFindStringExact, static_cast<WPARAM>(nIndexStart), Lp(lpszFind));
  }
  // Finds by prefix as FindString does and also selects the match; when nothing matches, the
  // selection stays as it was.
  int SelectString(int nStartAfter, LPCSTR lpszItem) {
    return Int(Msg::kSelectString, static_cast<WPARAM>(nStartAfter), Lp(lpszItem));
  }
  // Goes through Send, not Int, because item data may be a pointer and Int would cut it to 32
  // bits. An error answer of -1 looks the same as stored data with all bits set, so check the
  // index beforehand if that value can occur.
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(Msg::kGetItemData, static_cast<WPARAM>(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return Int(Msg::kSetItemData, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData));
  }
  // Shares its slot with GetItemData, so an item holds either a number or a pointer, not both. The
  // list stores only the pointer value; what it points to must outlive the item or be freed by the
  // owner. An error arrives as a pointer with all bits set, not as null.
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  int GetTopIndex() const { return Int(Msg::kGetTopIndex); }
  int SetTopIndex(int nIndex) { return Int(Msg::kSetTopIndex, static_cast<WPARAM>(nIndex)); }
  // The index matters for lists whose items vary in height. In a combo box, -1 asks for the height
  // of the selection field instead of a list item.
  int GetItemHeight(int nIndex) const { return Int(Msg::kGetItemHeight, static_cast<WPARAM>(nIndex)); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return Int(Msg::kSetItemHeight, static_cast<WPARAM>(nIndex), cyItemHeight);
  }

 private:
  // The cast down to Ctl is valid only when Ctl is the very class that derives from this base, as
  // in CListBox : ItemListMembers<CListBox, ...>. It is what gives this base access to the window
  // without a handle or a virtual call of its own.
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return static_cast<const Ctl*>(this)->SendMessage(msg, wParam, lParam);
  }
  // For answers that are counts, indexes or status codes. Do not use it for item data or anything
  // pointer-sized, since the upper half would be lost.
  int Int(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return static_cast<int>(Send(msg, wParam, lParam)); }
};
}  // namespace zmfc

// A label, icon or bitmap display. Its image members return the handle shown before, so a caller
// that made the old image can destroy it once it is replaced.
class CStatic : public CWnd {
  // Declares the runtime class information behind IsKindOf and similar checks. As usual in MFC, a
  // class with this macro also needs its IMPLEMENT_DYNAMIC in exactly one source file, or linking
  // fails.
  DECLARE_DYNAMIC(CStatic)
 public:
  // Owner drawing, for the classes that override it; nothing is drawn
  // headless, so the control never calls these itself.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  // Offers everything to the message map only, so a WM_DRAWITEM arriving here does not lead to
  // DrawItem, unlike in CButton.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  // The default id 0xFFFF is the customary one for labels that are not looked up later. Give a
  // real id to a static that GetDlgItem must find or whose notifications matter.
  BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF) {
    return zmfc::CreateControl(this, "Static", lpszText, dwStyle, rect, pParentWnd, nID);
  }
  HICON SetIcon(HICON hIcon) {
    // Handles are structs built from a 32-bit value, so the LRESULT is narrowed before it is
    // wrapped. An answer of 0 becomes a null handle.
    return HICON(static_cast<std::uint32_t>(SendMessage(STM_SETICON, static_cast<WPARAM>(hIcon.v))));
  }
  HICON GetIcon() const { return HICON(static_cast<std::uint32_t>(SendMessage(STM_GETICON))); }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return HBITMAP(static_cast<std::uint32_t>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(hBitmap.v))));
  }
  HBITMAP GetBitmap() const { return HBITMAP(static_cast<std::uint32_t>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP))); }
};

// Covers push buttons, check boxes, radio buttons and group boxes, which differ only in the style
// given to Create.
class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  // Owner drawing (BS_OWNERDRAW), for the classes that override it: the
  // parent's WM_DRAWITEM comes back here.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  // The parent's WM_DRAWITEM reaches DrawItem through this override. A derived class that
  // overrides OnChildNotify itself has to call this one, or its owner drawing stops.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectOwnerDraw(this, message, wParam, lParam, pResult);
  }
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, "Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
  }
  // 0 is unchecked, 1 checked and 2 the indeterminate state of a three-state box, so comparing
  // with TRUE treats indeterminate as not checked, while a plain truth test does the opposite.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // Returns a set of BST_ bits: the check state in the low two bits, with pushed and focus as
  // separate flags. Mask it before comparing.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // Changes only the pressed look; it neither checks the button nor counts as a click.
  void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
  // The low word of a window style belongs to the control class (BS_ values), the high word to the
  // general WS_ flags. The mask leaves the BS_ part, which is also the part SetButtonStyle
  // replaces.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
  HICON SetIcon(HICON hIcon) {
    // BM_SETIMAGE serves both image kinds, and wParam says which. It has to agree with the handle
    // type, as does the BS_ICON or BS_BITMAP style of the button.
    return HICON(static_cast<std::uint32_t>(SendMessage(BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(hIcon.v))));
  }
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return HBITMAP(static_cast<std::uint32_t>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(hBitmap.v))));
  }
};

// Single-line or multiline text entry. Character positions count from 0 over the whole text, and
// lines count from 0 too. The clipboard members act on the current selection.
class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, "Edit", "", dwStyle, rect, pParentWnd, nID);
  }
  BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
  // Start in the low word, end in the high word: a selection from 2 to 5 gives 0x00050002. Each
  // half has only 16 bits, so use the two-argument overload for long texts.
  DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
  void GetSel(int& nStartChar, int& nEndChar) const {
    // The control writes 32-bit unsigned values, hence DWORD locals instead of the caller's ints.
    // Starting at 0 gives an empty selection at the beginning if the message is not answered.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), zmfc::Lp(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
  }
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) {
    // Undoes the packing of GetSel(). The casts to short keep -1 intact: 0xFFFF0000 becomes start
    // 0 and end -1, which selects everything. The price is that positions above 32767 turn
    // negative, so those need the int overload.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
  }
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    // (0, -1) selects all and a start of -1 removes the selection. The end is the position after
    // the last selected character, so (2, 5) covers characters 2, 3 and 4.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // EM_SETSEL alone does not scroll, so the caret is brought into view by a second message,
    // which must come after the selection is set.
    if (!bNoScroll) SendMessage(EM_SCROLLCARET);
  }
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE) {
    // With no selection the text goes in at the caret. bCanUndo is FALSE by default, so a caller
    // that wants the user to be able to undo the insertion must pass TRUE.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), zmfc::Lp(lpszNewText));
  }
  // Limits what the user can type or paste. It does not shorten text that is already there or that
  // the program sets itself.
  void SetLimitText(UINT nMax) { SendMessage(EM_SETLIMITTEXT, nMax); }
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  // lpszBuffer's first WORD holds its size, as EM_GETLINE wants.
  int GetLine(int nIndex, LPSTR lpszBuffer) const {
    // The size in the first WORD is overwritten by the text, so it must be written again before
    // each call. The copied line has no terminating zero; put one at the returned length, and
    // leave room for it.
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), zmfc::Lp(lpszBuffer)));
  }
  // For callers that would rather pass the buffer size as an argument than plant it in the buffer.
  int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
  // The position of the first character of a line; -1 means the line with the caret. A line beyond
  // the last gives -1.
  int LineIndex(int nLine = -1) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
  }
  int LineLength(int nLine = -1) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
  }
  // The inverse of LineIndex: any position within a line gives that line's number, and -1 asks for
  // the line with the caret.
  int LineFromChar(int nIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
  }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  // The client point where character nChar is drawn; (-1, -1) beyond the text.
  CPoint PosFromChar(UINT nChar) const {
    // Each half is sign-extended, because text scrolled out of view has negative coordinates:
    // 0xFFFB000C gives x = 12 and y = -5. Without the casts to short, y would read as 65531.
    const DWORD pos = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, nChar));
    return CPoint(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
  }
  // The character nearest a client point (low word) and its line (high word).
  int CharFromPos(CPoint pt) const { return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))); }
  // The message takes characters in wParam and lines in lParam, the reverse of this method's
  // parameters. Both are relative amounts, so negative values scroll back.
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
  }
  // The cast to unsigned char stops a character above 0x7F from being sign-extended: '\xB7' is
  // sent as 0xB7, not as a huge number. 0 shows the text plainly again.
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
  char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
  // Left goes in the low word and right in the high word, so SetMargins(4, 6) sends 0x00060004.
  // Each margin has 16 bits.
  void SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, 3, MAKELONG(nLeft, nRight)); }
  // Stops are in dialog units, not pixels. A count of 0 restores the default spacing, and a count
  // of 1 repeats one distance across the line.
  BOOL SetTabStops(int nTabStops, const int* rgTabStops) {
    return static_cast<BOOL>(SendMessage(EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops), zmfc::Lp(rgTabStops)));
  }
  BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

// Adds to the shared item members what only a list box has: multiple selection, caret and anchor,
// tab stops and horizontal scrolling. GetCurSel and SetCurSel suit single-selection boxes; for
// multiple selection use the GetSel, SetSel and GetSelItems group.
class CListBox : public CWnd, public zmfc::ItemListMembers<CListBox, zmfc::ListBoxMessages> {
  DECLARE_DYNAMIC(CListBox)
 public:
  // Owner drawing, for the classes that override it; nothing is drawn
  // headless, so the control never calls these itself.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/) {}
  // 0 means the two items are equal, so a sorted owner-drawn list without strings gets no order
  // from this default.
  virtual int CompareItem(LPCOMPAREITEMSTRUCT /*lpCompareItemStruct*/) { return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT /*lpDeleteItemStruct*/) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // Reflection entries are the only route from here. DrawItem, MeasureItem, CompareItem and
    // DeleteItem are not called by this override.
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, "ListBox", "", dwStyle, rect, pParentWnd, nID);
  }
  // Positive when the item is selected, 0 when it is not and LB_ERR for a bad index. As LB_ERR is
  // -1, test for > 0 and not merely for nonzero.
  int GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
  int SetSel(int nIndex, BOOL bSelect = TRUE) {
    // The flag travels in wParam and the index in lParam, the reverse of the parameter order. The
    // index keeps its sign, so -1 selects or clears all items of a multiple-selection box.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
  }
  // For multiple-selection boxes; a single-selection box answers LB_ERR. Use the count to size the
  // array for GetSelItems.
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // Writes at most nMaxItems indexes and returns how many were written, so rgIndex needs room for
  // that many ints.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), zmfc::Lp(rgIndex)));
  }
  // Both ends are included and are packed into 16 bits each: items 2 to 5 are sent as 0x00050002.
  // Indexes above 65535 do not fit.
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    return static_cast<int>(
        SendMessage(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELONG(nFirstItem, nLastItem)));
  }
  // No size is passed, so the buffer must hold GetTextLen(nIndex) + 1 characters. The CString
  // overload sizes itself.
  int GetText(int nIndex, LPSTR lpszBuffer) const {
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), zmfc::Lp(lpszBuffer)));
  }
  void GetText(int nIndex, CString& rString) const {
    rString = zmfc::ItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
  }
  int GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
  int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll));
  }
  int GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
  void SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
  int GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
  // The width in pixels that can be scrolled to. The box does not work it out from its texts, so
  // set it after adding items wider than the box.
  void SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
  BOOL SetTabStops(int nTabStops, const int* rgTabStops) {
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops), zmfc::Lp(rgTabStops)));
  }
};

// Joins an edit or static field to a list. The shared item members address the list, while
// LimitText, the EditSel pair and the clipboard members address the edit field and mean little in
// a CBS_DROPDOWNLIST box, which has none.
class CComboBox : public CWnd, public zmfc::ItemListMembers<CComboBox, zmfc::ComboBoxMessages> {
  DECLARE_DYNAMIC(CComboBox)
 public:
  // Owner drawing, for the classes that override it: an owner-drawn box
  // painting into pixels sends its parent WM_MEASUREITEM and WM_DRAWITEM,
  // which come back here.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT /*lpCompareItemStruct*/) { return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT /*lpDeleteItemStruct*/) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // Only drawing and measuring are forwarded to virtual methods. WM_COMPAREITEM and
    // WM_DELETEITEM go to the message map like any other message, not to CompareItem and
    // DeleteItem.
    return zmfc::ReflectOwnerDraw(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, "ComboBox", "", dwStyle, rect, pParentWnd, nID);
  }
  // The buffer needs GetLBTextLen(nIndex) + 1 characters, as no size goes along with the message.
  int GetLBText(int nIndex, LPSTR lpszText) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), zmfc::Lp(lpszText)));
  }
  void GetLBText(int nIndex, CString& rString) const {
    rString = zmfc::ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, static_cast<WPARAM>(nIndex));
  }
  int GetLBTextLen(int nIndex) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
  }
  BOOL LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars))); }
  // Packed like CEdit::GetSel(), start low and end high, 16 bits each.
  DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    // Start in the low word and end in the high word, both signed 16-bit: (0, -1) is sent as
    // 0xFFFF0000 and selects all the text.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar)));
  }
  void ShowDropDown(BOOL bShowIt = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
  int SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
  // Success is CB_OKAY, which is 0, so do not test this result as a BOOL.
  int SetExtendedUI(BOOL bExtended = TRUE) {
    return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended)));
  }
  BOOL GetExtendedUI() const { return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI)); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};

// A drop-down combo box with an edit field whose list holds texts at an
// index (the extended combo box, without images).  The edit field is the
// box's own: its text, selection and clipboard commands are the box's.
class CComboBoxEx : public CComboBox {
  DECLARE_DYNAMIC(CComboBoxEx)
 public:
  // Always a drop-down box with an edit field.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The style's type is a small number and not independent flags: CBS_SIMPLE is 1, CBS_DROPDOWN
    // 2 and CBS_DROPDOWNLIST 3. The old type has to be cleared first: CBS_SIMPLE with 2 merely
    // added would give 3, a box without an edit field. With the mask, 1 and 3 both end as 2.
    dwStyle = (dwStyle & ~static_cast<DWORD>(CBS_DROPDOWNLIST)) | CBS_DROPDOWN;
    return CComboBox::Create(dwStyle, rect, pParentWnd, nID);
  }
  // index -1 appends; the index the text went to, or CB_ERR.
  int InsertItem(int nIndex, LPCSTR lpszText) {
    return static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)), zmfc::Lp(lpszText)));
  }
  // The count left, or CB_ERR for an index out of range.
  int DeleteItem(int nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(nIndex))); }
  // The box's window text is the text of its edit field, which may be something typed that is in
  // no list item.
  CString GetEditText() const {
    CString text;
    GetWindowText(text);
    return text;
  }
  BOOL HasEditSelection() const {
    DWORD start = 0, end = 0;
    // Both positions come back through pointers at full width, avoiding the 16-bit halves of
    // GetEditSel. If the message is not answered both stay 0, which reads as no selection.
    SendMessage(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), zmfc::Lp(&end));
    return start != end;
  }
  // The edit field keeps no undo.
  BOOL CanUndo() const { return FALSE; }
};

// Owns an image list handle: the destructor deletes it. A control only refers to the list it is
// given, so this object normally has to live at least as long as the control that shows its
// images.
class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)
 public:
  CImageList() = default;
  ~CImageList() override { DeleteImageList(); }
  // A copy would hold the same handle and both destructors would delete it. Use
  // Create(CImageList*) for a real duplicate.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // The handle that the members pass to the ImageList_ functions. It is public, but assigning to
  // it directly drops the list held before without deleting it.
  HIMAGELIST m_hImageList;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST h);
  static CImageList* FromHandlePermanent(HIMAGELIST h);

  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  BOOL Create(CImageList* pImageList);  // a copy
  // From a bitmap strip of the resource module: images cx wide, as high
  // as the bitmap; crMask CLR_NONE makes no mask.
  BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Create(LPCSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
  BOOL Attach(HIMAGELIST hImageList);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
  // Returns the index of the first new image, or -1. One bitmap may hold several images side by
  // side, each as wide as the list's image width, so one call can add more than one.
  int Add(HBITMAP hbmImage, HBITMAP hbmMask) { return ImageList_Add(m_hImageList, hbmImage, hbmMask); }
  // Pixels of colour crMask become transparent. The system function may alter the bitmap while it
  // builds the mask, so do not count on its colours afterwards.
  int Add(HBITMAP hbmImage, COLORREF crMask) { return ImageList_AddMasked(m_hImageList, hbmImage, crMask); }
  // Index -1 tells ImageList_ReplaceIcon to append instead of replacing.
  int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
  // The GDI wrappers (CBitmap*) by their handles.
  template <class Bitmap>
  int Add(Bitmap* pbmImage, Bitmap* pbmMask) {
    // Unwraps both objects and calls the HBITMAP overload. A null mask pointer becomes a null
    // handle, meaning no mask. It must be a typed pointer: a bare nullptr gives the compiler no
    // Bitmap type to deduce.
    return Add(HandleOf(pbmImage), HandleOf(pbmMask));
  }
  template <class Bitmap>
  int Add(Bitmap* pbmImage, COLORREF crMask) {
    return Add(HandleOf(pbmImage), crMask);
  }
  // The images after nImage move down by one, so indexes stored in list or tree items no longer
  // match. -1 removes all images.
  BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
  BOOL Replace(int nImage, HBITMAP hbmImage, HBITMAP hbmMask) {
    return ImageList_Replace(m_hImageList, nImage, hbmImage, hbmMask);
  }
  // Returns an index, or -1 on failure, while the bitmap overload returns a BOOL. Replacing image
  // 0 successfully returns 0 here.
  int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
  // Makes a new icon, which the caller has to destroy with DestroyIcon.
  HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
  BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
  }
  COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }
  // The image drag (one at a time): points in the locked window's
  // coordinates, as ImageList_DragEnter takes them.
  BOOL BeginDrag(int nImage, CPoint ptHotSpot) {
    // The hot spot is measured from the image's upper-left corner. The usual order is BeginDrag,
    // DragEnter, DragMove for each mouse move, DragLeave and then EndDrag; nothing shows until
    // DragEnter.
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
  }
  // This and the following drag members are static because the drag state belongs to the process,
  // not to one list. They can be called without the object that began the drag.
  static void EndDrag() { ImageList_EndDrag(); }
  static BOOL DragEnter(CWnd* pWndLock, CPoint point);
  static BOOL DragLeave(CWnd* pWndLock);
  static BOOL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
  // Hides or shows the drag image without unlocking the window. Hide it before repainting what
  // lies beneath, then show it again, or traces of the image may remain.
  static BOOL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
  BOOL GetIconSize(int* cx, int* cy) const { return ImageList_GetIconSize(m_hImageList, cx, cy); }

 private:
  template <class Bitmap>
  static HBITMAP HandleOf(Bitmap* p) {
    // A null wrapper gives a null handle. As a template it needs the definition of the bitmap
    // class only where Add is used, so this header does not have to include the GDI wrappers.
    return p ? HBITMAP(p->GetSafeHandle()) : HBITMAP();
  }
};

// Rows are items and columns are subitems, with subitem 0 being the item itself. Texts go through
// the ANSI messages (the ones ending in A), so the structures passed in must be the ANSI forms
// too.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  // Owner drawing (LVS_OWNERDRAWFIXED in report view): the parent's
  // WM_MEASUREITEM and each row's WM_DRAWITEM come back here.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT /*lpMeasureItemStruct*/) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectOwnerDraw(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, WC_LISTVIEWA, "", dwStyle, rect, pParentWnd, nID);
  }
  BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Differs from Create only in the window's extended style. The list view's own LVS_EX_ styles
    // are a separate set and go through SetExtendedStyle.
    return zmfc::CreateControl(this, WC_LISTVIEWA, "", dwStyle, rect, pParentWnd, nID, dwExStyle);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  // In an ordinary list this only reserves room ahead of many inserts. In a virtual list
  // (LVS_OWNERDATA) it sets the number of items there are.
  BOOL SetItemCount(int nItems) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)));
  }

  int InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), zmfc::Lp(pColumn)));
  }
  int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
  BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, static_cast<WPARAM>(nCol), zmfc::Lp(pColumn)));
  }
  BOOL SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, static_cast<WPARAM>(nCol), zmfc::Lp(pColumn)));
  }
  int GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
  }
  // cx is passed on whole, so the negative values LVSCW_AUTOSIZE (-1) and LVSCW_AUTOSIZE_USEHEADER
  // (-2) reach the control as well as pixel widths.
  BOOL SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), cx));
  }
  int GetColumnCount() const;

  // Creates the row only, so iSubItem must be 0; fill the other columns with SetItem or
  // SetItemText. In a sorted list the returned index can differ from the iItem asked for.
  int InsertItem(const LVITEM* pItem) { return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, zmfc::Lp(pItem))); }
  int InsertItem(int nItem, LPCSTR lpszItem);
  int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  int InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
  // Following items move down by one. Delete several from the highest index to the lowest, or
  // begin again with GetNextItem(-1, ...) after each.
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  // The mask field chooses what is filled in. For text, pszText and cchTextMax must describe a
  // buffer beforehand, and afterwards pszText has to be read from the structure, as the control
  // may point it elsewhere.
  BOOL GetItem(LVITEM* pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, zmfc::Lp(pItem))); }
  BOOL SetItem(const LVITEM* pItem) { return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, zmfc::Lp(pItem))); }
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  // Only bits named in nMask are meaningful in the answer. LVIS_SELECTED and LVIS_FOCUSED are
  // separate bits, so ask for both if both matter.
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
  }
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  BOOL SetItemState(int nItem, LVITEM* pItem) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), zmfc::Lp(pItem)));
  }
  // The check box is a state image whose number sits in bits 12 to 15: 1 is unchecked and 2
  // checked. A state of 0x2000 shifted by 12 gives 2, hence TRUE; 0x1000 gives 1, hence FALSE. An
  // item without a check box has 0 and also reads as FALSE.
  BOOL GetCheck(int nItem) const { return (GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2; }
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE) {
    // Writes state image 2 (0x2000) or 1 (0x1000), the values GetCheck reads. The mask confines
    // the change to those bits, leaving selection and focus alone.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
  }
  // The search leaves out nItem itself, so start with -1 and pass each result back in until -1 is
  // returned.
  int GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags));
  }
  // Selected items in order; the position is the item's index + 1.
  POSITION GetFirstSelectedItemPosition() const;
  // pos is read and moved on, so loop while it is not null. The index + 1 form is what makes that
  // work: item 0 has position 1, leaving 0 to mean the end.
  int GetNextSelectedItem(POSITION& pos) const;
  UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
  int SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
  }
  // Starts after nStart, so -1 includes item 0. The flags in pFindInfo decide whether text or item
  // data is compared.
  int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const {
    return static_cast<int>(SendMessage(LVM_FINDITEMA, static_cast<WPARAM>(nStart), zmfc::Lp(pFindInfo)));
  }
  // The callback receives the item data of the two items, not their indexes, so each item needs
  // data that identifies it. dwData is passed to every comparison. The callback must not change
  // the list.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
  }
  // Here the callback gets the current indexes instead of item data, so it can read the texts, but
  // the indexes hold only for that one comparison because the sort moves items.
  BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMSEX, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
  }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  DWORD SetExtendedStyle(DWORD dwNewStyle) {
    // The wParam of 0 means no mask, so the whole set is replaced. To add one style, pass
    // GetExtendedStyle() | newStyle. The previous set is returned.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
  }
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(int nImageList) const;
  // Put the client point in pHitTestInfo->pt first. The structure is also the output: flags say
  // which part was hit, and -1 is returned when no item was.
  int HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, zmfc::Lp(pHitTestInfo)));
  }
  int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  int SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, zmfc::Lp(pInfo)));
  }
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
  BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
  int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
  // Returns success or failure, unlike CTreeCtrl::SetBkColor, which returns the previous colour.
  // Read GetBkColor first if the old one must be restored.
  BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, cr)); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, cr)); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
  BOOL SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, cr)); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
  BOOL Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem))); }
  // Both ends are included. This only marks the items for repainting; call UpdateWindow if they
  // must be painted at once.
  BOOL RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
  }
  int GetStringWidth(LPCSTR lpsz) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHA, 0, zmfc::Lp(lpsz)));
  }
  CEdit* EditLabel(int nItem);
  CEdit* GetEditControl() const;
};

// Items are named by handles, not indexes. A handle stays valid while other items are added or
// deleted, and becomes useless once its own item or a parent of it is deleted.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, WC_TREEVIEWA, "", dwStyle, rect, pParentWnd, nID);
  }
  BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, WC_TREEVIEWA, "", dwStyle, rect, pParentWnd, nID, dwExStyle);
  }
  HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    // hParent and hInsertAfter in the structure place the item. A null handle means that the
    // insertion failed.
    return Item(SendMessage(TVM_INSERTITEMA, 0, zmfc::Lp(lpInsertStruct)));
  }
  HTREEITEM InsertItem(UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, Lp(hItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, Lp(TVI_ROOT))); }
  BOOL Expand(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, Lp(hItem))); }
  // The base of the walking members below. Codes that start from an item use hItem; those that ask
  // about the whole tree, such as the root or the selection, are given a null handle. A null
  // result ends a walk: take GetChildItem once, then GetNextSiblingItem until null.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return Item(SendMessage(TVM_GETNEXTITEM, nCode, Lp(hItem)));
  }
  HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
  HTREEITEM GetFirstVisibleItem() const { return GetNextItem(HTREEITEM(), TVGN_FIRSTVISIBLE); }
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
  HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
  // Means the last item that is reachable without expanding anything; it may well be scrolled out
  // of the window.
  HTREEITEM GetLastVisibleItem() const { return GetNextItem(HTREEITEM(), TVGN_LASTVISIBLE); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(HTREEITEM(), TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(HTREEITEM(), TVGN_DROPHILITE); }
  HTREEITEM GetRootItem() const { return GetNextItem(HTREEITEM(), TVGN_ROOT); }
  BOOL Select(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, Lp(hItem))); }
  // A null handle clears the selection. The parent is told of the change just as for a user's
  // choice, so a handler that calls this must expect to be entered again.
  BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
  // Moves only the drop highlight; the real selection stays. Pass a null handle at the end of a
  // drag to remove the highlight.
  BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
  // A new image list (the caller deletes it) with the row's picture; null
  // when none can be made.
  CImageList* CreateDragImage(HTREEITEM hItem);
  BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
  // The item is named by pItem->hItem and the fields wanted by pItem->mask, so both must be set
  // before the call.
  BOOL GetItem(TVITEM* pItem) const { return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, zmfc::Lp(pItem))); }
  BOOL SetItem(TVITEM* pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, zmfc::Lp(pItem))); }
  BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  // Same encoding as in CListCtrl: bits 12 to 15 hold the state image, 2 for checked. Unchecked
  // items (1) and items without a box (0) both give FALSE.
  BOOL GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2; }
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE) {
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
  }
  UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
  UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
  UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
  void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  CImageList* GetImageList(UINT nImageList) const;
  // Sorts the direct children by text, leaving deeper levels as they are. SortChildrenCB takes the
  // parent, the callback and its extra value from the structure, and the callback compares item
  // data.
  BOOL SortChildren(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, Lp(hItem))); }
  BOOL SortChildrenCB(LPTVSORTCB pSort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, zmfc::Lp(pSort)));
  }
  BOOL EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, Lp(hItem))); }
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const {
    return Item(SendMessage(TVM_HITTEST, 0, zmfc::Lp(pHitTestInfo)));
  }
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
  CEdit* EditLabel(HTREEITEM hItem);
  CEdit* GetEditControl() const;
  // TRUE throws the typed label away; FALSE ends the edit and keeps it, subject to the parent's
  // answer to the end-edit notification.
  BOOL EndEditLabelNow(BOOL fCancelWithoutSave) {
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
  }
  COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, clr)); }
  COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
  COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, clr)); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
  // Returns the previous height. The signed type matters: -1 is sign-extended in the cast and
  // restores the default height.
  SHORT SetItemHeight(SHORT cyHeight) {
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(cyHeight)));
  }
  SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }

 private:
  // Within this class the name Lp finds this member first and hides the pointer version, which is
  // why the pointer arguments above are written zmfc::Lp.
  static LPARAM Lp(HTREEITEM h) { return static_cast<LPARAM>(h.v); }
  // The reverse of Lp: takes the low 32 bits of the answer as the handle value, so an answer of 0
  // becomes the null handle that callers test for.
  static HTREEITEM Item(LRESULT r) { return HTREEITEM(static_cast<std::uint32_t>(r)); }
};

// A pair of arrows that steps a number, usually shown in a buddy window. The short members work
// with 16-bit values; the ones ending in 32 carry full ints.
class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, UPDOWN_CLASSA, "", dwStyle, rect, pParentWnd, nID);
  }
  // The upper limit goes in the low word and the lower in the high word: SetRange(0, 100) sends
  // 0x00000064. CProgressCtrl::SetRange packs the other way round, so the two must not be copied
  // from one another.
  void SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELONG(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
  DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
  void GetRange(int& lower, int& upper) const;
  // The control writes straight into the caller's variables, so they keep their old values if the
  // message is not answered.
  void GetRange32(int& lower, int& upper) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), zmfc::Lp(&upper));
  }
  // Only the low word carries the position: -5 is sent as 0x0000FFFB. The previous position comes
  // back the same way and is sign-extended, so 0xFFFB reads as -5 again. Use SetPos32 outside the
  // 16-bit range.
  int SetPos(int nPos) { return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELONG(nPos, 0)))); }
  // Returns the answer unsplit: the position is in the low word, and a nonzero high word reports
  // an error.
  int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
  int SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
  // With lpbError given, the control stores there whether reading the value failed, for example
  // because the buddy's text is not a number. Null means that the caller does not want to know.
  int GetPos32(LPBOOL lpbError = nullptr) const {
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, zmfc::Lp(lpbError)));
  }
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
  int SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
  UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
  // pAccel is an array of nAccel entries, each giving a number of seconds and the step used after
  // that time; they should be in ascending order of seconds.
  BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
    return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), zmfc::Lp(pAccel)));
  }
  UINT GetAccel(int nAccel, UDACCEL* pAccel) const {
    return static_cast<UINT>(SendMessage(UDM_GETACCEL, static_cast<WPARAM>(nAccel), zmfc::Lp(pAccel)));
  }
};

// A bar that shows a position within a range. The members that change the position or step return
// the value before the change.
class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, PROGRESS_CLASSA, "", dwStyle, rect, pParentWnd, nID);
  }
  // Lower limit in the low word, upper in the high word: SetRange(0, 100) sends 0x00640000. Use
  // SetRange32 for limits outside 16 bits.
  void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELONG(nLower, nUpper)); }
  void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
  void GetRange(int& nLower, int& nUpper) const {
    PBRANGE r{};
    // The structure receives both limits at full width. The TRUE only selects which of them is
    // also the message's return value, which is ignored here. r starts zeroed, so an unanswered
    // message gives 0 and 0.
    SendMessage(PBM_GETRANGE, TRUE, zmfc::Lp(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
  }
  int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
  int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
  int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
  int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
  // Advances by the SetStep amount. A step past the upper limit wraps round to the lower end,
  // whereas OffsetPos stops at the limit.
  int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
  COLORREF SetBarColor(COLORREF clrBar) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar)); }
  COLORREF SetBkColor(COLORREF clrNew) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew)); }
};

// Holds only the row of tabs. The pages are the parent's windows: on a selection change the parent
// hides one and shows another, placing it with AdjustRect.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)
 public:
  // Owner drawing, for the classes that override it; nothing is drawn
  // headless, so the control never calls these itself.
  virtual void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // Only reflection entries are consulted; DrawItem is not called from this override.
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, WC_TABCONTROLA, "", dwStyle, rect, pParentWnd, nID);
  }
  int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), zmfc::Lp(pTabCtrlItem)));
  }
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  LONG InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    // pTabCtrlItem->mask chooses the fields, and reading text needs a buffer in pszText with its
    // size in cchTextMax.
    return static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem), zmfc::Lp(pTabCtrlItem)));
  }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEMA, static_cast<WPARAM>(nItem), zmfc::Lp(pTabCtrlItem)));
  }
  int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
  // Returns the tab selected before, or -1. The parent gets no selection-change notification for
  // this, so the caller must switch the page itself.
  int SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
  int GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
  void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), zmfc::Lp(lpRect)));
  }
  // lpRect is changed in place. FALSE turns the control's whole rectangle into the area left for a
  // page; TRUE goes the other way, from a wanted page area to the size the control needs.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), zmfc::Lp(lpRect));
  }
  int GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* GetImageList() const;
};

// Lets the user press a key combination and keeps it as one word. It only records the combination;
// making it work as a hot key is a separate step for the program.
class CHotKeyCtrl : public CWnd {
  DECLARE_DYNAMIC(CHotKeyCtrl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return zmfc::CreateControl(this, HOTKEY_CLASSA, "", dwStyle, rect, pParentWnd, nID);
  }
  // Low byte of the answer: the virtual key; high byte: HOTKEYF_* flags.
  void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) {
    // Key in the low byte, modifiers in the high byte: 'A' (0x41) with HOTKEYF_SHIFT |
    // HOTKEYF_CONTROL (3) is sent as 0x0341. The modifiers are HOTKEYF_ values, not the MOD_
    // values of RegisterHotKey, whose bits differ.
    SendMessage(HKM_SETHOTKEY, MAKEWORD(wVirtualKeyCode, wModifiers));
  }
  DWORD GetHotKey() const { return static_cast<DWORD>(SendMessage(HKM_GETHOTKEY)); }
  void GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const {
    DWORD k = GetHotKey();
    // Takes apart what SetHotKey packed: 0x0341 gives key 0x41 and modifiers 3. Both are 0 when no
    // key is set.
    wVirtualKeyCode = LOBYTE(LOWORD(k));
    wModifiers = HIBYTE(LOWORD(k));
  }
  void SetRules(WORD wInvalidComb, WORD wModifiers) {
    // wInvalidComb is a set of HKCOMB_ flags for combinations to refuse; when the user presses
    // one, the modifiers in the low word of lParam are used in its place.
    SendMessage(HKM_SETRULES, wInvalidComb, MAKELONG(wModifiers, 0));
  }
  // "Ctrl+Shift+A" style names of the current key.
  CString GetHotKeyName() const;
  static CString GetKeyName(UINT vk, BOOL fExtended);
};

// Shows short texts for tools, each identified by a window together with an id. The members that
// take pWnd and nIDTool must be given the same pair that AddTool was given.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    return zmfc::ReflectChildNotify(this, message, wParam, lParam, pResult);
  }
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle = 0, DWORD dwStyleEx = 0);
  // A tool for a whole window (TTF_IDISHWND) when lpRectTool is NULL and
  // nIDTool is 0, else for a rectangle of it.
  BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // Takes the text from a string resource id. The overload is chosen by the type of the second
  // argument, so an id held in a variable should be a UINT.
  BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  // The default id 0 matches a tool added for a whole window with AddTool's defaults; rectangle
  // tools need their own id.
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  BOOL GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  // The structure must name an existing tool through hwnd and uId and have cbSize set. Filling it
  // with GetToolInfo first keeps the fields that are not meant to change.
  void SetToolInfo(TOOLINFO* lpToolInfo) { SendMessage(TTM_SETTOOLINFOA, 0, zmfc::Lp(lpToolInfo)); }
  void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
  void Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
  // One time in milliseconds, from which the control derives its three delays in their default
  // proportions.
  void SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
  // dwDuration selects which delay to set (a TTDT_ value) and iTime is the time in milliseconds,
  // so the first argument is not a time despite its name.
  void SetDelayTime(DWORD dwDuration, int iTime) { SendMessage(TTM_SETDELAYTIME, dwDuration, iTime); }
  int GetDelayTime(DWORD dwDuration) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration)); }
  // Setting a width also allows texts to run over several lines; -1 lifts the limit. The previous
  // maximum is returned.
  int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
  int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
  // The tooltip messages take the colour in wParam, unlike the list, tree and progress controls,
  // which take it in lParam.
  void SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
  COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
  void SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
  COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
  // Passes on a mouse message so that the control can tell when the pointer rests on a tool. It is
  // needed for tools that are not subclassed (TTF_SUBCLASS), usually from PreTranslateMessage.
  void RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, zmfc::Lp(lpMsg)); }
  // Hides the tip shown now, but later ones still appear; Activate(FALSE) is what keeps them from
  // appearing.
  void Pop() { SendMessage(TTM_POP); }
  void Update() { SendMessage(TTM_UPDATE); }

 private:
  void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};
