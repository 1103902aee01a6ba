// What the debugger window add-ins share beside the start-address dialog:
// the modeless progress dialog, the drop target that takes debug items
// dragged from another debugger window, and the rules of the coverage
// filter's two count ranges.
#pragma once

#include <functional>
#include <string>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "mfc/ole.h"
#include "oleaut/dispatch.h"

// Where a progress dialog's template and controls come from, and its
// caption.  The defaults are the add-in framework's own dialog.
struct ProgressDialogLayout {
  UINT templateId = 9153;
  UINT progressId = 10179;
  UINT textId = 10180;
  // Null: the add-in's resource module.
  HINSTANCE resources{};
  // Empty: the template's caption stays.
  std::string caption;
};

// The modeless progress dialog (template 9153 of the add-in's resources,
// or the template a layout names).
class CProgressDialog : public CDialog {
 public:
  enum { IDD = 9153 };
  enum : UINT { kProgressId = 10179, kTextId = 10180 };

  // A null parent: the main window of the current thread.
  explicit CProgressDialog(CWnd* pParent = nullptr);
  explicit CProgressDialog(const ProgressDialogLayout& layout, CWnd* pParent = nullptr);
  ~CProgressDialog() override;

  // FALSE when the dialog window cannot be made.  The parent is disabled
  // until DestroyProgress.
  BOOL Create(LPCSTR text, int lower, int upper);
  void SetPos(int position);
  // The cancelled flag; while it is clear, the thread's waiting messages
  // are handled first.
  BOOL CheckCancelButton();
  // Withdraws a cancel request (the user chose to go on).
  void ClearCancel() { cancelled_ = FALSE; }
  void DestroyProgress();
  const ProgressDialogLayout& Layout() const { return layout_; }

  BOOL m_bCancelAllowed = TRUE;

 protected:
  void OnCancel() override;
  void OnOK() override {}

 private:
  ProgressDialogLayout layout_;
  HWND parent_;
  BOOL cancelled_ = FALSE;
  BOOL parentDisabled_ = FALSE;
  CProgressCtrl progress_;
};

// The drop target of the debugger windows: data of the clipboard format
// "Zelt Debugger" (a stream holding one debug item) becomes a new debug
// item that the owner's callbacks judge.
class CDebuggrDropTarget : public COleDropTarget {
  DECLARE_DYNAMIC(CDebuggrDropTarget)
 public:
  static constexpr const char* kFormatName = "Zelt Debugger";
  // The debug item (its IDispatch) and the target window; the answer is
  // the drop effect (drag) or whether it was taken (drop).
  using Callback = std::function<int(IDispatch* item, HWND window)>;

  CDebuggrDropTarget();

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
  DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                      CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

  CLIPFORMAT m_cfFormat;
  Callback m_pfnDrop;
  Callback m_pfnDragOver;
  DWORD m_dwUserValue = 0;

 private:
  // The callback's answer for the dragged item; 0 when the data is none
  // or no debug item can be made of it.
  int Judge(CWnd* pWnd, COleDataObject* pDataObject, BOOL drop);
};

namespace zaddin {

// The debug item's class and the interface its objects are made with.
extern const CLSID kClsidDebuggerObject;
extern const IID kIidDebuggerObject;

// The debug items' stream (format CDebuggrDropTarget::kFormatName) of a
// data object, rewound, with the medium that holds it; null (nothing left
// to release) when the object carries none.
IStream* TakeDebuggerItemStream(COleDataObject* data, CLIPFORMAT format, STGMEDIUM& medium);

// The coverage filter's two count ranges: the first from 1 up (to empty =
// no upper end), the second within 0 to 100.  A field is a number or
// empty (no value).
struct CoverageRange {
  bool hasFrom = true;
  long from = 0;
  bool hasTo = false;
  long to = 0;
};

// Reads a field as a C number (decimal, 0x hexadecimal, leading-0 octal,
// stopping at the first character that does not fit); empty = no value.
bool ReadCoverageField(const char* text, long& value);

// Corrections after a spin or when a field loses the focus.
void CorrectFirstFrom(CoverageRange& range);
void CorrectFirstTo(CoverageRange& range);
void CorrectSecondFrom(CoverageRange& range);
void CorrectSecondTo(CoverageRange& range);

// The filter dialog's range controls: check boxes 10160 and 10165, the
// fields and spins 10161-10164 and 10166-10169, button 10170.
class CCoverageRangeFields {
 public:
  explicit CCoverageRangeFields(CWnd* dialog) : dialog_(dialog) {}
  // A spin of field id by delta: the value minus delta, then corrected.
  void Spin(UINT fieldId, int delta);
  // Leaving a field corrects it unless it is empty.
  void KillFocus(UINT fieldId);
  // The check boxes' enabling of their controls and of the button.
  void UpdateEnabling();

 private:
  CoverageRange Read(bool first) const;
  void Write(bool first, const CoverageRange& range);
  CWnd* dialog_;
};

}  // namespace zaddin
