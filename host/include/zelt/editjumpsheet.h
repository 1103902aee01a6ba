// The find, replace and jump sheet: a modeless property sheet whose pages
// write the user's request into the edit-jump object and hand it to the
// frame's edit target, or to the add-in that owns a jump item.
#pragma once

#include <string>
#include <vector>

#include "zelt/helppage.h"

namespace zelt {

class CEditJump;
class CEditJumpPropSheet;

class CEditFindPropPage : public CHelpPage {
 public:
  CEditFindPropPage(CEditJump* editJump, CEditJumpPropSheet* sheet, UINT templateId = 13162);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Refills the boxes from the histories, keeping what the user typed.
  virtual void Refresh();
  virtual void UpdateButtons();
  // The find text: the box's text, or its selected item's text.
  std::string FindText() const;
  // The focus to the find box, holding the word the request brought (the
  // word at the caret) all selected, so that typing replaces it.
  void FocusFindText();
  // Sends the request of kind (0 find, 1 replace) in the direction.
  void DoFind(BOOL previous, LONG kind);

  afx_msg void OnFindNext();
  afx_msg void OnFindPrevious();
  afx_msg void OnFindTextChange();
  const char* HelpTopic() const override { return "html\\FRM_DLG_Search.htm"; }

 protected:
  void TakeOptions();
  void ShowOptions();
  void FillCombo(int id, const std::vector<std::string>& items, const std::string& text);
  CEditJump* m_pEditJump;
  CEditJumpPropSheet* m_pSheet;
  DECLARE_MESSAGE_MAP()
};

class CEditReplacePropPage : public CEditFindPropPage {
 public:
  CEditReplacePropPage(CEditJump* editJump, CEditJumpPropSheet* sheet);
  void Refresh() override;
  void UpdateButtons() override;
  const char* HelpTopic() const override { return "html\\FRM_DLG_Replace.htm"; }
  afx_msg void OnReplace();
  afx_msg void OnReplaceAll();

 private:
  void DoReplace(BOOL all);
  DECLARE_MESSAGE_MAP()
};

class CEditJumpPropPage : public CHelpPage {
 public:
  CEditJumpPropPage(CEditJump* editJump, CEditJumpPropSheet* sheet);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnSelectItem();
  // An edited value with text takes the focus, all of it selected.
  void FocusValue();
  void UpdateJumpButtons();
  BOOL IsListMode() const { return m_bListMode; }

  afx_msg void OnItemChange();
  afx_msg void OnValueChange();
  afx_msg void OnJump();
  afx_msg void OnPrevious();
  const char* HelpTopic() const override { return "html\\FRM_DLG_Jump.htm"; }
  afx_msg LRESULT OnFocusValue(WPARAM, LPARAM);
  enum : UINT { kFocusValueMessage = WM_APP + 0x131 };

 private:
  // The value the controls show ("" when none).
  std::string ValueText() const;
  // The index of the jump item the list selects; -1 for none.
  int SelectedJumpItem() const;
  CEditJump* m_pEditJump;
  CEditJumpPropSheet* m_pSheet;
  BOOL m_bListMode = FALSE;
  std::vector<LONG> m_itemData;
  DECLARE_MESSAGE_MAP()
};

class CEditJumpPropSheet : public CPropertySheet {
 public:
  explicit CEditJumpPropSheet(CEditJump* editJump);
  ~CEditJumpPropSheet() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Cancel (the button, Escape, the close box) destroys the sheet: a
  // modeless sheet that only ended would stay behind hidden.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Sends a request for a jump item: to its owner add-in, or to the edit
  // target when it has none.  Answers the target's answer (0 for an owner).
  LRESULT SendJumpRequest(const std::string& owner, WPARAM request);
  // A request to the frame's edit target without any message box.
  LRESULT SendToTarget(LONG kind, WPARAM request);
  // The focus to the active page's text field, as the sheet opens or is
  // asked for again.
  void FocusField();

  CEditJump* m_pEditJump;
  // The five options both find pages show.
  int m_options[5] = {};
  CEditFindPropPage* m_pFind;
  CEditReplacePropPage* m_pReplace;
  CEditJumpPropPage* m_pJump;
};

}  // namespace zelt
