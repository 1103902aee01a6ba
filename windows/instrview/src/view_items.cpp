// The assemble window's ways to the other windows: debug item commands,
// drag and drop, the context menu, the start-address dialog and the
// options sheet.
#include <algorithm>

#include "addin/addin.h"
#include "addin/menukeys.h"
#include "assembleview.h"
#include "context.h"
#include "dbgwin/connect.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/itemkeys.h"
#include "dbgwin/addindialog.h"
#include "dbgwin/output.h"
#include "mfc/dialog.h"
#include "mfc/propsheet.h"
#include "mfc/resscope.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "res/res.h"
#include "texts.h"
#include "ui/menu.h"

using namespace instrview;

namespace {

// One row ties two menu ids to the command sent to the debug item, so either id leads to the same
// action: 38932 and 39179 both give 39138.
struct ItemCommand {
  UINT menuId;
  UINT sharedId;
  LONG command;  // the debug item's command
};
constexpr ItemCommand kItemCommands[] = {
    {39311, 39173, 39156}, {38942, 39175, 39137}, {38932, 39179, 39138}, {38933, 39182, 39139}, {38943, 39183, 39140},
};

// Matches the id against both id columns. An id in neither gives null, which callers must test
// before they read the command.
const ItemCommand* FindItemCommand(UINT id) {
  for (const ItemCommand& c : kItemCommands)
    if (c.menuId == id || c.sharedId == id) return &c;
  return nullptr;
}

// The context ids' shared ids, whose keys the menu shows.
UINT SharedIdOf(UINT id) {
  // Handed to SetMenuKeyTexts as a callback. The four ids listed here are answered directly; the
  // rest are looked up by ItemKeyCommand. The 39311 pair also stands in kItemCommands, so a change
  // to it has to be made in both places.
  switch (id) {
    case 38921:
      return 39176;
    case 39311:
      return 39173;
    case 39433:
      return 57632;
    case 39434:
      return 54003;
    default:
      return dbgwin::ItemKeyCommand(id);
  }
}

}  // namespace

// The tests run in a needed order: the row range is checked before currentRow indexes the rows,
// and the address before a debug item is built from it. A command mask of 0 turns the commands
// off, which OpenStartAddressDialog uses while its dialog is up.
bool CAssembleView::ItemCommandEnabled(UINT id) {
  const ItemCommand* c = FindItemCommand(id);
  if (!c || m_doc.Count() == 0 || m_commandMask == 0 || m_doc.currentRow < 0 || m_doc.currentRow >= m_doc.Count())
    return false;
  const std::uint32_t address = m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].address;
  if (address == kNoAddress) return false;
  bool busy = false;
  // The busy question depends on the command: 39138 and 39140 ask with true, 39156 and 39137 with
  // the default, and 39139 does not ask, so busy stays false for it.
  if (c->command == 39138 || c->command == 39140)
    busy = IsTargetBusy(true);
  else if (c->command == 39156 || c->command == 39137)
    busy = IsTargetBusy();
  // On a busy target only 39156 and 39137 can go on, and only when the application lets events be
  // set while running. 39138 and 39140 stop here.
  if (busy && !((c->command == 39156 || c->command == 39137) && dbgwin::EventsSettableWhileRunning(Addin().app)))
    return false;
  auto item = dbgwin::AddressDebugItem(address, Addin().cookie, static_cast<SHORT>(m_isaMode));
  return dbgwin::ItemCommandReady(item.Get(), c->command);
}

void CAssembleView::RunItemCommand(UINT id) {
  const ItemCommand* c = FindItemCommand(id);
  // Checking again here is what guarantees that currentRow is in range for the indexing below,
  // even if the list has changed since the menu was drawn.
  if (!c || !ItemCommandEnabled(id)) return;
  const std::uint32_t address = m_doc.rows[static_cast<std::size_t>(m_doc.currentRow)].address;
  auto item = dbgwin::AddressDebugItem(address, Addin().cookie, static_cast<SHORT>(m_isaMode));
  dbgwin::RunItemCommand(item.Get(), c->command);
}

// Refuses an item without a readable Cookie, one that carries this add-in's own cookie, and a
// multiple selection. An OverloadFunction of -1 is accepted before the address test, because
// DropItem settles the overload first and reads the address afterwards.
bool CAssembleView::CanDropItem(IDispatch* item) {
  if (!item || IsTargetBusy()) return false;
  LONG cookie = 0;
  if (!dbgwin::ItemValue(item, "Cookie", cookie) || cookie == Addin().cookie) return false;
  if (dbgwin::ItemInt(item, "MultiSelect") != 0) return false;
  if (dbgwin::ItemInt(item, "OverloadFunction") == -1) return true;
  const auto address = static_cast<std::uint32_t>(dbgwin::ItemInt(item, "Address"));
  return address != kNoAddress && IsCodeAddress(address);
}

bool CAssembleView::DropItem(IDispatch* item) {
  if (!CanDropItem(item)) return false;
  // The overload has to be picked before Address is read below. If nothing is picked, the drop
  // ends with the list and the history untouched.
  if (dbgwin::ItemInt(item, "OverloadFunction") == -1 && !dbgwin::PickOverload(item)) return false;
  if (CWnd* frame = GetParent() ? GetParent()->GetParent() : nullptr)
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) CAddinBar::MDIActivateFrame(child);
  std::uint32_t address = static_cast<std::uint32_t>(dbgwin::ItemInt(item, "Address"));
  // Bit 0 carries instruction set 1 along with the address: 0x2000 becomes 0x2001.
  if (dbgwin::ItemInt(item, "IsaMode") == 1) address |= 1u;
  StartListFromDrop(address);
  // Taken from the document after the list has started, not from the local address, which may
  // still have bit 0 set.
  PushHistory(m_history, FormatAddress(m_doc.startAddress), m_maxHistory);
  return true;
}

HMENU CAssembleView::LoadContextMenu(HMENU& popup) {
  HMENU menu = dbgwin::LoadContextMenu(kTitleId, popup);
  if (!menu) return HMENU();
  IDispatch* coverage = nullptr;
  if (Addin().app) {
    CComBSTR name("ReachView.Service");
    Addin().app->get_Object(name, &coverage);
  }
  // The object is fetched only to learn whether it is there, so its reference is given back at
  // once. Without it, or without an application, item 38933 is taken out of the popup.
  if (coverage)
    coverage->Release();
  else
    ::DeleteMenu(popup, 38933, MF_BYCOMMAND);
  zaddin::SetMenuKeyTexts(popup, Addin().app, SharedIdOf);
  return menu;
}

void CAssembleView::OnContextMenu(CWnd*, CPoint point) {
  HMENU popup;
  HMENU menu = LoadContextMenu(popup);
  dbgwin::TrackContextMenu(this, point, menu, popup);
}

// --- the start-address dialog ---

namespace {

// Evaluates and checks the input itself. text_, isaMode_ and address_ are set together just before
// the dialog closes with IDOK, so the caller may use them only after that result.
class CStartAddrDlg : public dbgwin::CAddinDialog {
 public:
  enum { IDD = 9243 };
  enum : UINT { kAddressBox = 10001, kRadio32 = 10020, kRadio16 = 10021 };
  CStartAddrDlg(CAssembleView* view, std::string current)
      : CAddinDialog(IDD, view), text_(std::move(current)), view_(view) {}

  std::string text_;
  int isaMode_ = 0;
  std::uint32_t address_ = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HWND box = ::GetDlgItem(m_hWnd, kAddressBox);
    for (const std::string& h : view_->m_history)
      if (!h.empty()) ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(h.c_str()));
    ::SetWindowTextA(box, text_.c_str());
    // With a single instruction set both radio buttons are disabled and hidden, though one of them
    // is still checked.
    const bool dual = TwoInstructionSets();
    CheckRadioButton(kRadio32, kRadio16, view_->m_isaMode == 1 ? kRadio16 : kRadio32);
    for (UINT id : {kRadio32, kRadio16}) {
      if (CWnd* radio = GetDlgItem(id)) {
        radio->EnableWindow(dual);
        radio->ShowWindow(dual ? SW_SHOW : SW_HIDE);
      }
    }
    return TRUE;
  }

  void OnOK() override {
    char text[512] = {};
    ::GetWindowTextA(::GetDlgItem(m_hWnd, kAddressBox), text, sizeof text);
    // The instruction set is tested first, so a hidden radio button that is checked cannot yield
    // mode 1.
    const int mode = TwoInstructionSets() && IsDlgButtonChecked(kRadio16) ? 1 : 0;
    std::uint32_t value = view_->EvaluateAddressExpression(text, false);
    if (value != kNoAddress) value = view_->AlignToInstruction(value, TwoInstructionSets() ? mode : 2);
    // The start value -1 becomes 0xFFFFFFFF in the unsigned comparison below, so nothing is out of
    // range when there is no manager. With a maximum of 0xFFFF, 0xFFFF passes and 0x10000 is
    // refused.
    LONG maxAddress = -1;
    if (auto manager = Manager()) manager->GetMaxAddress(&maxAddress);
    // Both refusals return without EndDialog, so the dialog stays open with the typed text for
    // correction.
    if (value == kNoAddress) {
      AfxMessageBox("Invalid address expression.", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (value > static_cast<std::uint32_t>(maxAddress)) {
      AfxMessageBox("Out of valid address range.", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    text_ = text;
    isaMode_ = mode;
    address_ = value;
    EndDialog(IDOK);
  }

  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    zaddin::ShowCpuHelp("html\\DBG_DLG_StrAddress.htm");
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CAssembleView* view_;
};

BEGIN_MESSAGE_MAP(CStartAddrDlg, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

class CAssembleProperty : public CPropertyPage {
 public:
  enum { IDD = 9186 };
  enum : UINT { kShowCode = 10276 };
  CAssembleProperty() : CPropertyPage(IDD) {}
  // OpenOptions sets this before the sheet opens and reads it back after IDOK; the check box is
  // only a copy of it.
  BOOL m_bShowCode = FALSE;

 protected:
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    CheckDlgButton(kShowCode, m_bShowCode ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  void OnOK() override {
    if (m_hWnd) m_bShowCode = IsDlgButtonChecked(kShowCode) == BST_CHECKED;
    CPropertyPage::OnOK();
  }
  afx_msg BOOL OnHelpInfo(HELPINFO*) {
    zaddin::ShowCpuHelp("html\\DBG_DLG_AssembleProp.htm");
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAssembleProperty, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

}  // namespace

void CAssembleView::OpenStartAddressDialog() {
  // Kept because the mask is zeroed while the dialog is up; cancelling puts this value back.
  const unsigned mask = m_commandMask;
  if (Editing()) EndEdit();
  m_commandMask = 0;
  m_doc.topRow = m_doc.Count() > 0 ? 0 : -1;
  RecalcLayout();
  Invalidate();
  CStartAddrDlg dialog(this, m_doc.startAddress == kNoAddress ? std::string() : FormatAddress(m_doc.startAddress));
  if (dialog.DoModal() != IDOK) {
    m_commandMask = mask;
    return;
  }
  if (m_doc.Count() > 0) ClearList();
  // The history gets the expression as typed, whereas a drop stores the formatted address.
  PushHistory(m_history, dialog.text_, m_maxHistory);
  m_isaMode = dialog.isaMode_;
  m_doc.startAddress = dialog.address_;
  m_doc.Reset(dialog.address_);
  BeginEdit(1);
}

void CAssembleView::OpenOptions() {
  // Declared first so that it is destroyed last: the title string and the page's template are
  // looked up while the add-in's resources are selected.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  CPropertySheet sheet(zaddin::LoadAddinString(11297).c_str(), this);
  CAssembleProperty page;
  page.m_bShowCode = m_doc.showMachineCode != 0;
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  m_doc.showMachineCode = page.m_bShowCode ? 1 : 0;
  RecalcLayout();
  Invalidate();
}
