// The frame's find requests, its search histories and the find box.
#include <algorithm>
#include <cstdio>

#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "zelt/editjump.h"
#include "zelt/mainframe.h"
#include "zelt/notify.h"
#include "zelt/zeltapp.h"

namespace zelt {

namespace {

constexpr UINT kFindButton = 54033;
constexpr size_t kHistoryLimit = 16;

// Every "%1" of the pattern becomes text; the inserted text is not scanned.
std::string FormatWithText(const std::string& pattern, const std::string& text) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '1') {
      out += text;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

void ReadHistory(CWinApp* app, const char* format, std::vector<std::string>& history) {
  history.clear();
  for (int d = 1;; ++d) {
    char entry[32];
    std::snprintf(entry, sizeof entry, format, d);
    CString value = app->GetProfileString("Search", entry, "");
    if (value.IsEmpty()) break;
    history.emplace_back(static_cast<const char*>(value));
  }
}

void WriteHistory(CWinApp* app, const char* format, const std::vector<std::string>& history) {
  for (size_t i = 0; i < history.size(); ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, format, static_cast<int>(i + 1));
    app->WriteProfileString("Search", entry, history[i].c_str());
  }
}

}  // namespace

LRESULT CMainFrame::SendFindRequest(LONG kind, WPARAM request) {
  HWND target = GetEditTarget();
  CZeltApp* app = GetZeltApp();
  CEditJump* editJump = app ? app->GetEditJump() : nullptr;
  if (!target || !editJump) return 0;
  editJump->SetJumpType(kind);
  // The receiver gets the pointer without a reference of its own; ours
  // keeps the object alive through the call.
  zc::ComPtr<CEditJump> hold(editJump);
  IDispatch* disp = static_cast<IEditJump*>(editJump);
  LRESULT answer = ::SendMessageA(target, WM_EDITJUMP_REQUEST, request, reinterpret_cast<LPARAM>(disp));
  if (request == 1 && answer == 0 && searchDialog_) {
    HWND focus = ::GetFocus();
    app->ShowMessage(FormatWithText(app->LoadString(13249), editJump->FindString()), MB_OK);
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  }
  return answer;
}

void CMainFrame::LoadSearchHistory() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  ReadHistory(app, "Find%d", findHistory_);
  ReadHistory(app, "Replace%d", replaceHistory_);
}

void CMainFrame::SaveSearchHistory() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  WriteHistory(app, "Find%d", findHistory_);
  WriteHistory(app, "Replace%d", replaceHistory_);
}

void CMainFrame::AddFindHistory(const std::string& text) {
  if (text.empty()) return;
  auto it = std::find(findHistory_.begin(), findHistory_.end(), text);
  if (it != findHistory_.end()) {
    findHistory_.erase(it);
    RemoveComboString(kFindButton, text.c_str());
  }
  if (findHistory_.size() >= kHistoryLimit) {
    RemoveComboString(kFindButton, findHistory_[kHistoryLimit - 1].c_str());
    findHistory_.erase(findHistory_.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit - 1));
  }
  findHistory_.insert(findHistory_.begin(), text);
  InsertComboString(kFindButton, text.c_str());
  SelectComboString(kFindButton, text.c_str());
  searchText_ = text;
}

void CMainFrame::AddReplaceHistory(const std::string& text) {
  if (text.empty()) return;
  auto it = std::find(replaceHistory_.begin(), replaceHistory_.end(), text);
  if (it != replaceHistory_.end()) replaceHistory_.erase(it);
  if (replaceHistory_.size() >= kHistoryLimit)
    replaceHistory_.erase(replaceHistory_.begin() + static_cast<std::ptrdiff_t>(kHistoryLimit - 1));
  replaceHistory_.insert(replaceHistory_.begin(), text);
}

void CMainFrame::SetUpFindBox(HWND box) {
  ::SendMessageA(box, WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(boldFont_)), TRUE);
  for (const std::string& entry : findHistory_)
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  if (!findHistory_.empty()) searchText_ = findHistory_.front();
  ::SendMessageA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(searchText_.c_str()));
}

void CMainFrame::OnFindBoxSelChange(HWND box) {
  std::string text;
  if (!SelectedComboText(box, text)) return;
  SelectComboString(kFindButton, text.c_str());
  searchText_ = text;
}

void CMainFrame::OnFindBoxKillFocus(HWND box) {
  std::string text = zui::WindowText(box);
  if (!text.empty()) AddFindHistory(text);
}

void CMainFrame::FindFromBox(BOOL previous) {
  for (HWND box : GetComboBoxes(kFindButton)) {
    std::string text = zui::WindowText(box);
    if (text.empty()) break;
    if (text != searchText_) AddFindHistory(text);
  }
  CZeltApp* app = GetZeltApp();
  CEditJump* editJump = app ? app->GetEditJump() : nullptr;
  if (!editJump) return;
  // A quick search runs without the options of the find sheet; they come
  // back afterwards.
  const CEditJump::Options saved = editJump->GetOptions();
  editJump->SetOptions({});
  editJump->SetPrev(previous ? 1 : 0);
  editJump->SetFindString(searchText_);
  SendFindRequest(0, EDITJUMP_EXECUTE);
  editJump->SetOptions(saved);
}

void CMainFrame::OnFindNext() { FindFromBox(FALSE); }
void CMainFrame::OnFindPrevious() { FindFromBox(TRUE); }

void CMainFrame::OnFocusFindBox() {
  std::vector<HWND> boxes = GetComboBoxes(kFindButton);
  if (!boxes.empty()) ::SetFocus(boxes.front());
}

void CMainFrame::OnUpdateFindBox(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

}  // namespace zelt
