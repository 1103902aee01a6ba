// The event resource release: the dialog that lists the events holding a
// resource in short supply (CEventRelease with its list CEventReleaseWnd),
// where the user disables or deletes holders, and its run.
#pragma once

#include <string>
#include <vector>

#include "events.h"
#include "mfc/dialog.h"
#include "mfc/gdi.h"
#include "toolkit/treectrl.h"

namespace stopview {

class CEventReleaseWnd : public SECTreeCtrl {
 public:
  HandleList m_holders;
  std::vector<bool> m_enabled;
  HandleList m_removed;
  std::vector<bool> m_removedEnabled;
  void Refresh();
  std::vector<int> SelectedRows() const;
  std::vector<HTREEITEM> m_rows;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CEventRelease : public CDialog {
 public:
  enum { IDD = 9145 };
  explicit CEventRelease(CWnd* parent = nullptr);
  HandleList m_requested;
  int m_mode = 2;
  LONG m_shortageKind = 0;
  CEventReleaseWnd m_list;
  CImageList m_images;
  CBitmap m_toggleBitmap;

  // The holders of the resource without the requested handles.
  void ReadHolders();
  // The run: automatic release (shortage action 0) or the dialog.
  INT_PTR Run();
  void ToggleSelected();
  void DeleteSelected();
  void UpdateCheck();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace stopview
