// A watch page: the base window with a blank last row into which the user
// types a new expression, expressions replaced in place, RAM monitoring of
// rows and the bulk questions of the watch pages.
#pragma once

#include <string>
#include <vector>

#include "model/clipdata.h"
#include "window/basewnd.h"
#include "window/clipboard.h"

namespace exprview {

class CWatchPage : public CWatchBaseWnd {
 public:
  CWatchPage();
  BOOL CreatePage(CWnd* parent, const CRect& rect, UINT id);

  bool CanEditValue(HTREEITEM row) override;
  void GetItemImages(HTREEITEM row, int& image, int& selectedImage) override;
  std::string GetTipText(HTREEITEM row) override;
  void ChangeExpression(HTREEITEM row, const std::string& text) override;
  UINT BulkQuestionId() const override { return 11046; }
  UINT BulkCancelQuestionId() const override { return 11047; }

  std::string WriteScript(const char* variable) override;

  // Value recording: the file chosen by the user, the file written when
  // it stops (asking for another file on a full one when dialog).
  bool StartRecording();
  void StopRecording(bool dialog);
  bool WriteRecording(bool dialog);
  bool ChooseRecordingFile(std::string& path, bool& append);

  // Clipboard and drops (the formats of FillDataSource, or CF_TEXT).
  bool RowMonitored(HTREEITEM row) override;
  bool CanAcceptData(COleDataObject& data);
  // After the item; first when head (a drop on the first row).
  bool PasteData(COleDataObject& data, VariableDecorator* after, bool head = false);
  int PasteRecords(const WatchRecordSet& set, VariableDecorator* after, bool head = false);
  bool AddFromDebugItems(const std::vector<zc::ComPtr<IDispatch>>& items, VariableDecorator* after);
  VariableDecorator* AddFromText(const std::string& text, VariableDecorator* after, bool head = false);
  DROPEFFECT DropEffect(COleDataObject& data, DWORD keys, HTREEITEM target);
  bool TakeDrop(COleDataObject& data, DROPEFFECT effect, HTREEITEM target);
  CWatchPageDropTarget& DropTarget() { return dropTarget_; }

  void ReplaceExpression(HTREEITEM row, const std::string& text);
  void DeleteRow(HTREEITEM row);
  // 1 in every case but a refusal of the monitor shown to the user.
  int SetRamTrace(HTREEITEM row, bool on);
  bool CanRamTrace(HTREEITEM row);
  bool IsRamTraced(HTREEITEM row);

  // The row icons by the height of "Project" in the window's font: the
  // 8-pixel strip 8273 below 14 pixels, else the 16-pixel strip 8207.
  void BuildImages();
  UINT IconBitmap() const { return iconBitmap_; }
  int IconSize() const { return iconSize_; }

 protected:
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  void PasteChildren(VariableDecorator* item, const WatchRecord& record);
  VariableDecorator* AnchorBefore(HTREEITEM target, bool& head);
  afx_msg void OnPaste();
  afx_msg void OnUpdatePaste(CCmdUI* ui);
  afx_msg void OnCut();
  afx_msg void OnUpdateCut(CCmdUI* ui);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRecord();
  afx_msg void OnUpdateRecord(CCmdUI* ui);
  afx_msg void OnProperties();
  afx_msg void OnUpdateProperties(CCmdUI* ui);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnRamTrace();
  afx_msg void OnUpdateRamTrace(CCmdUI* ui);
  // The top-level rows of the top selection that take part in RAM
  // monitoring, and whether every one of them is monitored.
  std::vector<HTREEITEM> RamTraceRows(bool& allMonitored);

  CImageList images_;
  CWatchPageDropTarget dropTarget_;
  UINT iconBitmap_ = 0;
  int iconSize_ = 0;
  DECLARE_MESSAGE_MAP()
};

// RAM monitoring of the selected rows.
inline constexpr UINT kCmdRamTrace = 38959;

// A script of the script host is running.
bool WatchScriptRuns();

}  // namespace exprview
