// Views whose window is a control: CCtrlView makes the view's window of a
// control class, CListView a list-view control, CTreeView a tree-view
// control.  GetListCtrl and GetTreeCtrl answer a control object over the
// view's own window (it is not in the handle map: the view stays the
// window's permanent object).
#pragma once

#include "mfc/ctrl.h"
#include "mfc/doc.h"

class CCtrlView : public CView {
  DECLARE_DYNCREATE(CCtrlView)
 public:
  CCtrlView();
  CCtrlView(LPCSTR lpszClass, DWORD dwStyle);
  ~CCtrlView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The control paints itself.
  void OnDraw(CDC* pDC) override;

  CString m_strClass;
  DWORD m_dwDefaultStyle = 0;

  afx_msg void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CListView : public CCtrlView {
  DECLARE_DYNCREATE(CListView)
 public:
  CListView();
  CListCtrl& GetListCtrl() const;
  // Owner drawing (LVS_OWNERDRAWFIXED): the control's WM_DRAWITEM comes
  // here through the parent's reflection.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void RemoveImageList(int nImageList);
  afx_msg void OnNcDestroy();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  mutable CListCtrl m_listCtrl;
};

class CTreeView : public CCtrlView {
  DECLARE_DYNCREATE(CTreeView)
 public:
  CTreeView();
  CTreeCtrl& GetTreeCtrl() const;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  mutable CTreeCtrl m_treeCtrl;
};
