// The event dialogs: the common condition dialog base (status, trigger,
// pass count and kind selectors over the working event), the general
// event setting dialog, the AND/OR, sequence and trigger-action dialogs,
// and the flows that register what they give.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/eventinfo.h"
#include "events.h"
#include "mfc/ctrl.h"
#include "mfc/dialog.h"

namespace stopview {

class CEventCommonDlg : public CDialog {
 public:
  CEventCommonDlg(UINT templateId, bool breakMode, CWnd* parent = nullptr);
  UINT m_templateId;
  zc::ComPtr<pilothub::IEventInfo> m_event;
  DWORD m_handle = 0;
  bool m_breakMode;
  SHORT m_chosenTrigger = -1;
  std::string m_helpTopic;

  virtual void FillTriggerList();
  virtual bool UpdateControlStates();
  void ApplyToEvent(bool commit);
  virtual bool CommitEvent();
  void FillStatusList();
  void FillKindList();

  // What the controls hold now.
  std::string StatusText() const;
  SHORT SelectedTrigger() const;
  LONG SelectedKind() const;

 protected:
  // The derived dialog's own fields, written before the common ones.
  virtual void ApplyFields(bool) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The detail button: the working event copied into the detail dialog;
  // its OK ends this dialog with 255.
  void OpenDetail();
  // The flags of a field's check on leaving it (-1: none).
  virtual int CheckFlags(int id) const;
  // A field left for another control: its check; a failure puts the
  // focus back.
  void CheckLeftField(int id);
  // The field's check now (true for a field without one).
  bool FieldPasses(int id);
  // Says why the field's text was refused and puts the focus back there.
  void ReportRefusedField(int id);
  bool m_refusing = false;
  CComboBox* Combo(int id) const { return static_cast<CComboBox*>(GetDlgItem(id)); }
  void Enable(int id, bool on);
  // The control and its label (the window before it, when it is one).
  void EnableWithLabel(int id, bool on);
  std::string ItemText(int id) const;
};

// The evaluation check of an entry field (flags 4 whole number, 1 at most
// the largest address, 2 within the target's data width); an empty text
// passes.
bool EvaluationCheck(const std::string& text, int flags);

// The general event setting dialog (template 9138).
class CEventSetDlg : public CEventCommonDlg {
 public:
  explicit CEventSetDlg(bool breakMode, CWnd* parent = nullptr);
  // The most recently used texts of the address, data start and data end
  // fields, for the process lifetime, newest first.
  static std::vector<std::string>& History(int field);
  static void Remember(int field, const std::string& text);
  bool CommitEvent() override;
  // What the address input sheet gave (its text, type, file, function and
  // variable).
  std::string m_sheetAddress, m_sheetFile, m_sheetFunction, m_sheetVariable;
  int m_sheetType = -1;
  bool m_sheetUsed = false;
  void OpenAddressInput();
  int CheckFlags(int id) const override;

 protected:
  BOOL OnInitDialog() override;
  void ApplyFields(bool commit) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// A registration with the resource request and the failure report; the
// trace trigger dialog after success with trigger 10.
HRESULT RegisterWithRetry(CWnd* parent, SHORT trigger, const std::function<HRESULT()>& call);

// The AND/OR dialog (template 9193): members checked among the candidates.
class CEventAndOrSet : public CEventCommonDlg {
 public:
  CEventAndOrSet(bool breakMode, CWnd* parent = nullptr);
  bool m_and = true;
  HandleList m_members;
  HandleList m_candidates;
  std::vector<bool> m_checked;
  // The number of checked entries passes ConnectMax (message otherwise).
  bool CheckConnectMax(std::size_t count);
  bool CommitEvent() override { return true; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void FillTriggerList() override;
};

// The sequence dialog (template 9143).
class CEventSeqSet : public CEventCommonDlg {
 public:
  CEventSeqSet(bool breakMode, CWnd* parent = nullptr);
  HandleList m_members, m_clear;
  std::string m_name;
  bool m_openClear = false;
  bool m_clearOpened = false;
  bool CommitEvent() override { return true; }
  void MoveSelected(int by);
  void FillLists();
  // Up and down are offered only where the selected step can move.
  void UpdateMoveButtons();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The add (mode 0) and clear (mode 1) list of a sequence (template 9134).
class CEventSeqClearSet : public CDialog {
 public:
  CEventSeqClearSet(int mode, CWnd* parent = nullptr);
  int m_mode;
  HandleList m_edited, m_other, m_candidates;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The sequence's name (template 9208).
class CEventSeqNameDlg : public CDialog {
 public:
  explicit CEventSeqNameDlg(CWnd* parent = nullptr) : CDialog(9208, parent) {}
  std::string m_name;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The events taken out of a sequence in its add or clear dialog, offered
// again while the same sequence dialog stays open.
HandleList& RemovedSequenceMembers();

// The trigger-action choice (template 9144): without an action the
// common trigger list; with a timer (1 on, 2 off, 3 assert) or external
// action (1 on, 2 off, 3 pulse, 4 assert) only the triggers of that
// action.
class CEventTriggerSet : public CEventCommonDlg {
 public:
  explicit CEventTriggerSet(CWnd* parent = nullptr);
  int m_timerAction = 0;
  int m_externalAction = 0;
  void FillTriggerList() override;
  bool CommitEvent() override { return true; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The trigger names of a timer or external action (lower case), those with
// an id in section "DefaultTrigger".
std::vector<std::string> ActionTriggerNames(bool timer, int action);

// The candidates of a member list: the members first, then every other
// event the server offers that neither list holds.
HandleList ConnectionCandidates(const HandleList& members, const HandleList& other);

// The AND/OR flow and the sequence flow.
void RunAndOrFlow(CWnd* parent, DWORD handle, HandleList members, SHORT trigger, bool breakMode, bool initialAnd);
void RunSequenceFlow(CWnd* parent, DWORD handle, HandleList members, HandleList clear, SHORT trigger, bool openClear,
                     bool breakMode, const std::string& name);

}  // namespace stopview

namespace stopview {

// The entry dialogs by how the address is given, and the detail dialog.
class CEventEntryVariable : public CEventCommonDlg {
 public:
  explicit CEventEntryVariable(bool breakMode, CWnd* parent = nullptr);
  // Registers, then keeps the data texts among the used ones.
  bool CommitEvent() override;

 protected:
  BOOL OnInitDialog() override;
  void ApplyFields(bool commit) override;
};

// The address mask as a selector ("--", "1bit", "2bit") in place of its
// edit when "AddressMask" is neither 0 nor 2.
class CMaskedEntryDlg : public CEventCommonDlg {
 public:
  using CEventCommonDlg::CEventCommonDlg;
  CComboBox m_maskSelector;
  int m_maskEdit = 10126;
  void SetupMask(const std::string& mask);
  std::string MaskText();
  // A selector of those entries in place of an edit.
  void SelectorInPlaceOf(CWnd& edit, CComboBox& selector, UINT id, std::initializer_list<const char*> entries);
};

class CEventEntryLine : public CMaskedEntryDlg {
 public:
  explicit CEventEntryLine(bool breakMode, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void ApplyFields(bool commit) override;
};

class CEventEntryFunction : public CMaskedEntryDlg {
 public:
  explicit CEventEntryFunction(bool breakMode, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void ApplyFields(bool commit) override;
};

class CEventDetailSetDlg : public CMaskedEntryDlg {
 public:
  explicit CEventDetailSetDlg(bool breakMode, CWnd* parent = nullptr);
  bool UpdateControlStates() override;
  int CheckFlags(int id) const override;
  CComboBox m_externalSelector;
  std::vector<std::string> m_registers;
  // The resolved address of a start (10111) or end (10112) text, shown in
  // its label.
  void ShowResolved(int field);

 protected:
  BOOL OnInitDialog() override;
  void ApplyFields(bool commit) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateParts();
  void SetupRegisterOrRepeat();
  void SetupExternal();
};

// The entries a template gives a selector in its text ("a|b|c"), when the
// selector has none yet.
void FillFromTemplateText(CComboBox* selector);

// The dialog an address type opens: 0 variable, 1 function, 2 line,
// 3 detail, other the event setting dialog.
INT_PTR RunEventDialogFor(SHORT addressType, DWORD handle, pilothub::IEventInfo* info, bool breakMode, CWnd* parent);

}  // namespace stopview
