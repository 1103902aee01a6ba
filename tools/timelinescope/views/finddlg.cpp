/*
 * Runs a modeless search window whose tabs hold one page for each kind of search that fits the
 * document's kernel. CreateFor copies call codes and object names out of the document before the
 * window exists, because the pages fill their lists from those copies while it is being created.
 * Page values move between controls and a FindCriteria through UpdateData, and matching reads the
 * criteria, so the controls must be saved before a search. OK and Cancel both save and then send
 * one message to the frame, which reads m_bClosing to tell a search from a close. Neither ends the
 * window; it deletes itself once destroyed.
 */
#include "timeline/finddlg.h"

#include "mfc/ctrl.h"
#include "mfc/ddx.h"
#include "mfc/frame.h"
#include "timeline/trackdoc.h"

namespace timeline {

namespace {

// Sizes of the stack buffers below, passed along as the capacity when codes are fetched.
constexpr int kFdMaxCalls = 265;
constexpr int kFdMaxCodes = 512;

// These three give the naming methods one shared signature, so AddCodes can take whichever fits
// its list.
const char* FdOtherName(const CRTOS& r, int c) { return r.GetOtherCodeName(c); }
const char* FdSysdwnName(const CRTOS& r, int c) { return r.GetSystemDownName(c); }
const char* FdTimeoutName(const CRTOS& r, int c) { return r.GetTimeOutCodeName(c); }

}  // namespace

// ---- pages ----

BEGIN_MESSAGE_MAP(CTrackFindPage, CDialog)
ON_CBN_SELCHANGE(kFindList1, OnCallChanged)
ON_CBN_SELENDOK(kFindList1, OnCallChanged)
END_MESSAGE_MAP()

CTrackFindPage::CTrackFindPage(FindPageKind kind, CTrackFindDlg* finder)
    : m_nTemplate(kFirstTemplate + static_cast<UINT>(kind)), m_pFinder(finder) {
  // The kind is also stored in the criteria, since Match hands over nothing but the criteria and
  // the event.
  m_criteria.page = kind;
}

// Compares with the values of the last save, not with what the controls show now. A null event
// does not match.
BOOL CTrackFindPage::Match(const TrackEvent* event) { return event && MatchFindCriteria(m_criteria, *event); }

// Empties the control and its choice vector together, because item data are indexes into that
// vector. The (All) entry takes index 0, with code -1 and an empty object as its "no restriction"
// values.
void CTrackFindPage::ResetCombo(int control) {
  if (auto* box = static_cast<CComboBox*>(GetDlgItem(control))) box->ResetContent();
  m_choices[control].clear();
  AddChoice(control, {"(All)", -1, {}});
}

// Each item carries the index of its choice, so kind and id stay apart.
void CTrackFindPage::AddChoice(int control, const FindChoice& choice) {
  // The vector grows even when the control is missing, so the two can differ in length.
  std::vector<FindChoice>& list = m_choices[control];
  list.push_back(choice);
  auto* box = static_cast<CComboBox*>(GetDlgItem(control));
  if (!box) return;
  const int at = box->AddString(choice.text);
  // The index is stored with the item because a sorting combo box may insert it elsewhere. The
  // third choice added carries 2 wherever it lands.
  if (at >= 0) box->SetItemData(at, list.size() - 1);
}

// Appends without clearing, so several kinds can share one list. The range check matters because
// UpdateTargetList passes on whatever kind the kernel object reports for a call, and the arrays
// are indexed by it.
void CTrackFindPage::AddObjectsOfKind(int control, int kind) {
  if (kind < 0 || kind > 15) return;
  const auto& names = m_pFinder->m_objectNames[kind];
  const auto& ids = m_pFinder->m_objectIds[kind];
  for (size_t i = 0; i < names.size(); ++i) AddChoice(control, {names[i], -1, {kind, ids[i]}});
}

// Kind 0 is left out here; AddTasksAndHandlers puts it in front.
void CTrackFindPage::AddHandlers(int control) {
  for (int kind : {1, 2, 3, 4, 5, 13, 14}) AddObjectsOfKind(control, kind);
}

void CTrackFindPage::AddTasksAndHandlers(int control) {
  AddObjectsOfKind(control, 0);
  AddHandlers(control);
}

// Unlike the object helpers, this one clears its list first, so callers need no ResetCombo before
// it.
void CTrackFindPage::AddServiceCalls(int control) {
  ResetCombo(control);
  for (size_t i = 0; i < m_pFinder->m_callNames.size(); ++i)
    AddChoice(control, {m_pFinder->m_callNames[i], m_pFinder->m_callCodes[i], {}});
}

// A code without a name is still listed, with empty text, so it can be chosen.
void CTrackFindPage::AddCodes(int control, int count, const int* codes, const char* (*name)(const CRTOS&, int)) {
  for (int i = 0; i < count; ++i) {
    const char* text = name(*m_pFinder->m_pRtos, codes[i]);
    AddChoice(control, {text ? text : "", codes[i], {}});
  }
}

BOOL CTrackFindPage::OnInitDialog() {
  CDialog::OnInitDialog();
  const CRTOS* rtos = m_pFinder->m_pRtos;
  int codes[kFdMaxCodes];
  // The list is cleared without ResetCombo, because the choices that follow are taken as the
  // complete list. Without a kernel object that is just (All).
  auto errorCodes = [&](int control) {
    if (auto* box = static_cast<CComboBox*>(GetDlgItem(control))) box->ResetContent();
    m_choices[control].clear();
    for (const FindChoice& c : rtos ? FindErrorCodeChoices(*rtos) : std::vector<FindChoice>{{"(All)", -1, {}}})
      AddChoice(control, c);
  };
  // The lists filled for a page must be the ones DoDataExchange reads for the same page, with
  // objects and codes in the same places.
  switch (Kind()) {
    case kFindSyscall:
    case kFindSrvcall:
      AddServiceCalls(kFindList1);
      ResetCombo(kFindList2);
      AddTasksAndHandlers(kFindList2);
      ResetCombo(kFindList3);
      if (Kind() == kFindSrvcall) errorCodes(kFindList4);
      break;
    case kFindHandler:
      ResetCombo(kFindList1);
      AddHandlers(kFindList1);
      break;
    case kFindScheduling:
      for (int control : {kFindList1, kFindList2}) {
        ResetCombo(control);
        AddObjectsOfKind(control, 0);
      }
      break;
    case kFindError:
      ResetCombo(kFindList1);
      AddTasksAndHandlers(kFindList1);
      AddServiceCalls(kFindList2);
      errorCodes(kFindList3);
      break;
    case kFindOther:
      ResetCombo(kFindList1);
      if (rtos) AddCodes(kFindList1, rtos->GetOtherCodes(codes, kFdMaxCodes), codes, &FdOtherName);
      break;
    case kFindSysdwn:
      ResetCombo(kFindList1);
      if (rtos) AddCodes(kFindList1, rtos->GetSystemDownCodes(codes, kFdMaxCodes), codes, &FdSysdwnName);
      break;
    case kFindTimeout:
      ResetCombo(kFindList1);
      AddObjectsOfKind(kFindList1, 0);
      ResetCombo(kFindList2);
      if (rtos) AddCodes(kFindList2, rtos->GetTimeOutCodes(codes, kFdMaxCodes), codes, &FdTimeoutName);
      break;
    case kFindTskExc:
      ResetCombo(kFindList1);
      AddObjectsOfKind(kFindList1, 0);
      break;
  }
  // The target list depends on the chosen call, so it is built after the call list has been
  // filled.
  if (Kind() == kFindSyscall || Kind() == kFindSrvcall) UpdateTargetList();
  UpdateData(FALSE);
  return TRUE;
}

// Rebuilds the target list for the chosen call. Saving first brings the new call into callCode and
// keeps the old target; after the refill, loading selects that target again if the call's kind
// still offers it, else the first item. With (All) as the call, or no kernel object, the list
// holds just (All).
void CTrackFindPage::UpdateTargetList() {
  if (m_hWnd) UpdateData(TRUE);
  ResetCombo(kFindList3);
  if (m_criteria.callCode != -1 && m_pFinder->m_pRtos)
    AddObjectsOfKind(kFindList3, m_pFinder->m_pRtos->GetServiceCallKind(m_criteria.callCode));
  if (m_hWnd) UpdateData(FALSE);
}

// Both combo notifications arrive here. The page kind is checked because the first list holds
// calls on these two pages alone; on the others it holds objects or codes.
void CTrackFindPage::OnCallChanged() {
  if (Kind() == kFindSyscall || Kind() == kFindSrvcall) UpdateTargetList();
}

// Loading keeps a selection whose value already fits, else takes the first
// item of that value, else the first item.
namespace {
// Several items may share a value, so a fitting selection is left alone. If items 3 and 5 carry
// the same code and 5 is selected, a reload stays on 5 instead of jumping to 3.
template <typename Same>
void FdSelect(CComboBox* box, const std::vector<FindChoice>& choices, Same same) {
  auto fits = [&](int item) {
    const DWORD_PTR at = box->GetItemData(item);
    // The bound also rejects the error result of GetItemData, which is -1 and becomes a huge
    // unsigned number.
    return at < choices.size() && same(choices[at]);
  };
  const int current = box->GetCurSel();
  if (current >= 0 && fits(current)) return;
  for (int i = 0; i < box->GetCount(); ++i)
    if (fits(i)) {
      box->SetCurSel(i);
      return;
    }
  // An empty list gets -1, which means no selection.
  box->SetCurSel(box->GetCount() > 0 ? 0 : -1);
}

// A list's value: on saving, the field of its chosen item (none when no
// item is chosen); on loading, the item FdSelect keeps or takes.
template <typename T>
void FdExchange(CDataExchange* pDX, CComboBox* box, const std::vector<FindChoice>& choices, T& value,
                T FindChoice::*field, const T& none) {
  if (pDX->m_bSaveAndValidate) {
    const int sel = box->GetCurSel();
    // With nothing selected, the size serves as an index just past the end, so the next line falls
    // through to none.
    const DWORD_PTR at = sel >= 0 ? box->GetItemData(sel) : choices.size();
    value = at < choices.size() ? choices[at].*field : none;
  } else {
    FdSelect(box, choices, [&](const FindChoice& c) { return c.*field == value; });
  }
}
}  // namespace

// When the control does not exist, the value keeps what it had, on saving as on loading.
void CTrackFindPage::DDX_ObjectCombo(CDataExchange* pDX, int control, FindObject& value) {
  if (auto* box = static_cast<CComboBox*>(GetDlgItem(control)))
    FdExchange(pDX, box, m_choices[control], value, &FindChoice::object, FindObject{});
}

void CTrackFindPage::DDX_CodeCombo(CDataExchange* pDX, int control, int& value) {
  if (auto* box = static_cast<CComboBox*>(GetDlgItem(control)))
    FdExchange(pDX, box, m_choices[control], value, &FindChoice::code, -1);
}

// Ties lists to criteria fields, page by page. The same list number means different things: the
// first list is the call on the syscall page, the object on the handler page and a plain code on
// the sysdwn page.
void CTrackFindPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  FindCriteria& c = m_criteria;
  switch (Kind()) {
    case kFindSyscall:
    case kFindSrvcall:
      DDX_CodeCombo(pDX, kFindList1, c.callCode);
      DDX_ObjectCombo(pDX, kFindList2, c.object);
      DDX_ObjectCombo(pDX, kFindList3, c.target);
      if (Kind() == kFindSrvcall) DDX_CodeCombo(pDX, kFindList4, c.errorCode);
      break;
    case kFindHandler:
    case kFindTskExc:
      DDX_ObjectCombo(pDX, kFindList1, c.object);
      // The radio group is stored as a zero-based index, counted from kFindActionBegin.
      DDX_Radio(pDX, kFindActionBegin, c.action);
      break;
    case kFindScheduling:
      DDX_ObjectCombo(pDX, kFindList1, c.object);
      DDX_ObjectCombo(pDX, kFindList2, c.target);
      break;
    case kFindError:
      DDX_ObjectCombo(pDX, kFindList1, c.object);
      DDX_CodeCombo(pDX, kFindList2, c.callCode);
      DDX_CodeCombo(pDX, kFindList3, c.errorCode);
      break;
    case kFindOther:
    case kFindSysdwn:
      DDX_CodeCombo(pDX, kFindList1, c.code);
      break;
    case kFindTimeout:
      DDX_ObjectCombo(pDX, kFindList1, c.object);
      // Timeout codes go into errorCode, whereas the other and sysdwn pages use code.
      DDX_CodeCombo(pDX, kFindList2, c.errorCode);
      break;
  }
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CTrackFindDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGING, kFindTab, OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, kFindTab, OnTabChange)
END_MESSAGE_MAP()

CTrackFindDlg::CTrackFindDlg() = default;

// The pages are allocated in CreateFor and owned by this dialog.
CTrackFindDlg::~CTrackFindDlg() {
  for (CTrackFindPage* page : m_pages) delete page;
}

// Everything is gathered before Create, since Create runs OnInitDialog, which creates the pages,
// and they read these members at once. Without a track document the kernel pointer is null and the
// copied lists stay empty. The kernel object is borrowed from the document, not copied.
BOOL CTrackFindDlg::CreateFor(CFrameWnd* frame) {
  auto* doc = frame ? dynamic_cast<CTrackDoc*>(frame->GetActiveDocument()) : nullptr;
  m_nRtosKind = doc ? doc->GetRtosKind() : -1;
  m_pRtos = doc ? doc->GetRtos() : nullptr;
  for (FindPageKind kind : FindPagesFor(m_nRtosKind)) m_pages.push_back(new CTrackFindPage(kind, this));
  if (m_pRtos) {
    int codes[kFdMaxCalls];
    const int n = m_pRtos->GetServiceCallCodes(codes, kFdMaxCalls);
    for (int i = 0; i < n; ++i) {
      const char* name = m_pRtos->GetServiceCallName(codes[i]);
      m_callCodes.push_back(codes[i]);
      m_callNames.push_back(name ? name : "");
    }
  }
  for (int kind = 0; doc && kind < 16; ++kind) {
    const CTrackObj* group = doc->FindKindGroup(kind);
    if (!group) continue;
    for (const CTrackObj* c = group->m_pFirstChild; c; c = c->NextSibling()) {
      // Names and ids are pushed in pairs; AddObjectsOfKind relies on equal indexes.
      m_objectNames[kind].push_back(doc->GetNodeDisplayName(c));
      m_objectIds[kind].push_back(static_cast<std::uint32_t>(c->m_nId));
    }
  }
  m_pNotifyWnd = frame;
  return CDialog::Create(143, frame);
}

// Returns null for an index outside the pages, such as the -1 a tab control gives when no tab is
// selected.
CTrackFindPage* CTrackFindDlg::GetActivePage() const {
  if (m_nPageIndex < 0 || m_nPageIndex >= static_cast<int>(m_pages.size())) return nullptr;
  return m_pages[m_nPageIndex];
}

BOOL CTrackFindDlg::MatchEvent(const TrackEvent* event) {
  CTrackFindPage* page = GetActivePage();
  return page ? page->Match(event) : FALSE;
}

// Saving first picks up the current tab, so the load that shows the new direction does not move
// the tab back.
void CTrackFindDlg::SetDirection(int direction) {
  if (m_hWnd) UpdateData(TRUE);
  m_nDirection = direction;
  if (m_hWnd) UpdateData(FALSE);
}

BOOL CTrackFindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kFindTab));
  for (CTrackFindPage* page : m_pages) {
    if (!page->Create(page->TemplateId(), this)) continue;
    if (!tab || tab->InsertItem(tab->GetItemCount(), page->Caption()) < 0) continue;
    // The tab's window rectangle is in screen coordinates; AdjustRect reduces it to the display
    // area, and it is then converted to this dialog's coordinates, which the page needs as a
    // child.
    CRect area;
    tab->GetWindowRect(&area);
    tab->AdjustRect(FALSE, &area);
    ScreenToClient(&area);
    // Above the tab control, so the page is drawn over its display area.
    page->SetWindowPos(&wndTop, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE);
  }
  UpdateData(FALSE);
  ShowPage(m_nPageIndex);
  // FALSE tells the dialog manager to leave the focus where ShowPage put it.
  return FALSE;
}

// Hiding goes by index but showing goes by m_nPageIndex, so callers pass that same value.
void CTrackFindDlg::ShowPage(int index) {
  for (int i = 0; i < static_cast<int>(m_pages.size()); ++i)
    if (m_pages[i]->m_hWnd && i != index) m_pages[i]->ShowWindow(SW_HIDE);
  if (CTrackFindPage* page = GetActivePage(); page && page->m_hWnd) {
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
  }
}

void CTrackFindDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Direction 0 is the button kFindLeft and 1 the next in its group; the frame sends find-next for
  // 1 and find-previous otherwise.
  DDX_Radio(pDX, kFindLeft, m_nDirection);
  auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kFindTab));
  if (!tab) return;
  if (pDX->m_bSaveAndValidate)
    m_nPageIndex = tab->GetCurSel();
  else
    tab->SetCurSel(m_nPageIndex);
}

// Arrives before the tab moves, so m_nPageIndex still names the page being left and its values are
// saved in time. The FALSE result allows the change.
void CTrackFindDlg::OnTabChanging(NMHDR*, LRESULT* pResult) {
  if (CTrackFindPage* page = GetActivePage(); page && page->m_hWnd) {
    page->UpdateData(TRUE);
    page->ShowWindow(SW_HIDE);
  }
  *pResult = FALSE;
}

// Arrives after the move: the index is renewed first, so GetActivePage returns the new page.
void CTrackFindDlg::OnTabChange(NMHDR*, LRESULT* pResult) {
  auto* tab = static_cast<CTabCtrl*>(GetDlgItem(kFindTab));
  m_nPageIndex = tab ? tab->GetCurSel() : 0;
  if (CTrackFindPage* page = GetActivePage(); page && page->m_hWnd) {
    page->UpdateData(FALSE);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
  }
  *pResult = 0;
}

// The base class is not called, so the window stays open for repeated searches. SendMessage
// returns after the frame has handled the request, and a message number of 0 means no
// notification.
void CTrackFindDlg::OnOK() {
  UpdateData(TRUE);
  if (CTrackFindPage* page = GetActivePage(); page && page->m_hWnd) page->UpdateData(TRUE);
  if (m_pNotifyWnd && m_nNotifyMessage) m_pNotifyWnd->SendMessage(m_nNotifyMessage);
  if (m_hWnd) UpdateData(FALSE);
}

void CTrackFindDlg::OnCancel() {
  UpdateData(TRUE);
  if (CTrackFindPage* page = GetActivePage(); page && page->m_hWnd) page->UpdateData(TRUE);
  // The flag is set just for the duration of the message, so that the frame hides the window
  // instead of searching. The values were saved above, so the criteria hold what was last entered.
  m_bClosing = TRUE;
  if (m_pNotifyWnd && m_nNotifyMessage) m_pNotifyWnd->SendMessage(m_nNotifyMessage);
  m_bClosing = FALSE;
}

// The dialog must therefore come from new, and pointers to it must be dropped once its window is
// destroyed.
void CTrackFindDlg::PostNcDestroy() { delete this; }

}  // namespace timeline
