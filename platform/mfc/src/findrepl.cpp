/*
 * Finds which loaded module holds a resource, and runs the common Find and Replace dialogs as
 * modeless framework objects. Each dialog registers the address of its FINDREPLACEA in a
 * mutex-guarded map, which lets GetNotifier turn a message's lParam back into the object. The
 * dialog deletes itself once its window is gone, but not while one of its own message calls is
 * still running.
 */
#include "mfc/findrepl.h"

#include <cstring>
#include <map>
#include <mutex>

#include "mfc/app.h"
#include "mfc/extmodule.h"
#include "mfc/globals.h"
#include "mfc/wnd.h"
#include "res/res.h"
#include "ui/queue.h"

namespace {

std::mutex g_notifierMu;
std::map<const FINDREPLACEA*, CFindReplaceDialog*> g_notifiers;

bool ModuleHolds(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!module) return false;
  // Type is compared as a pointer value, which works because the RT_ constants are integers in
  // pointer form. Other types end in false.
  if (type == RT_DIALOG) return zres::FindDialog(module, name) != nullptr;
  if (type == RT_BITMAP) {
    SIZE size{};
    return zres::BitmapSize(module, name, size);
  }
  if (type == RT_TOOLBAR) {
    std::vector<UINT> ids;
    SIZE size{};
    return zres::ToolBarButtons(module, name, ids, size);
  }
  if (type == RT_STRING && IS_INTRESOURCE(name)) {
    // A string block holds ids (n - 1) * 16 .. n * 16 - 1.
    const UINT block = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    std::string text;
    // Block 7 covers ids 96 to 111, and one loadable string is enough. For block 0 the start wraps
    // to a huge number and the loop does not run.
    for (UINT id = (block - 1) * 16; id < block * 16; ++id)
      if (zres::LoadText(module, id, text)) return true;
  }
  return false;
}

// The dialog's hook: the framework object initialises itself.
UINT_PTR FindReplaceHook(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  // The result tells the dialog manager whether to set the default focus; 1 lets it do so when no
  // framework object is attached.
  return dlg != nullptr ? static_cast<UINT_PTR>(dlg->OnInitDialog()) : 1;
}

}  // namespace

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
  const HINSTANCE resource = AfxGetResourceHandle();
  if (ModuleHolds(resource, lpszName, lpszType)) return resource;
  const std::vector<HINSTANCE> chain = zmfc::ResourceChain();
  // Walks the chain backwards, so the most recently registered module wins when several hold the
  // same resource. If no module has it, the current resource handle is returned, so a result does
  // not prove that the resource exists.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (ModuleHolds(*it, lpszName, lpszType)) return *it;
  const HINSTANCE instance = AfxGetInstanceHandle();
  if (ModuleHolds(instance, lpszName, lpszType)) return instance;
  return resource;
}

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr) {
  m_fr = FINDREPLACEA{};
  m_szFindWhat[0] = '\0';
  m_szReplaceWith[0] = '\0';
  m_fr.lStructSize = sizeof m_fr;
  m_fr.Flags = FR_ENABLEHOOK;
  m_fr.lpfnHook = &FindReplaceHook;
  m_fr.lpstrFindWhat = m_szFindWhat;
  std::lock_guard<std::mutex> lk(g_notifierMu);
  // The key is the address of a member, so the entry is valid only while the object stays in
  // place. The destructor removes it.
  g_notifiers[&m_fr] = this;
}

CFindReplaceDialog::~CFindReplaceDialog() {
  std::lock_guard<std::mutex> lk(g_notifierMu);
  g_notifiers.erase(&m_fr);
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
  m_fr.Flags |= dwFlags | FR_ENABLEHOOK;
  m_fr.lpfnHook = &FindReplaceHook;
  CWnd* owner = pParentWnd != nullptr ? pParentWnd : AfxGetMainWnd();
  m_fr.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : zui::QuestionOwner();
  if (lpszFindWhat != nullptr) {
    std::strncpy(m_szFindWhat, lpszFindWhat, sizeof m_szFindWhat - 1);
    m_szFindWhat[sizeof m_szFindWhat - 1] = '\0';
  }
  if (lpszReplaceWith != nullptr) {
    std::strncpy(m_szReplaceWith, lpszReplaceWith, sizeof m_szReplaceWith - 1);
    m_szReplaceWith[sizeof m_szReplaceWith - 1] = '\0';
  }
  // The hook has to surround just the creating call, so that the new window is tied to this object
  // and no later window is.
  zmfc::HookWindowCreate(this);
  HWND h = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
  zmfc::UnhookWindowCreate();
  return h ? TRUE : FALSE;
}

// Looks the pointer up without dereferencing it, so an lParam from a dialog that is already
// destroyed gives null.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  std::lock_guard<std::mutex> lk(g_notifierMu);
  auto it = g_notifiers.find(reinterpret_cast<const FINDREPLACEA*>(lParam));
  return it != g_notifiers.end() ? it->second : nullptr;
}

UINT CFindReplaceDialog::GetFindReplaceMsg() {
  static const UINT message = ::RegisterWindowMessageA(FINDMSGSTRINGA);
  return message;
}

void CFindReplaceDialog::OnOK() { Default(); }
void CFindReplaceDialog::OnCancel() { Default(); }

// With a WindowProc call still on the stack, deletion is only noted, and the outermost call
// carries it out. Deleting at once would leave that call working on a freed object.
void CFindReplaceDialog::PostNcDestroy() {
  if (m_nDepth > 0)
    m_bDeletePending = TRUE;
  else
    delete this;
}

LRESULT CFindReplaceDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ++m_nDepth;
  const LRESULT result = CCommonDialog::WindowProc(message, wParam, lParam);
  // result is a local, so returning it after the delete touches no member.
  if (--m_nDepth == 0 && m_bDeletePending) delete this;
  return result;
}
