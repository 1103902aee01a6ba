// A fixture for the edit window tests: an edit control in a parent window,
// loaded with a text, with helpers to press keys and type.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "buffer_support.h"
#include "engine/editview.h"
#include "engine/startup.h"
#include "mfc/mfc.h"
#include "shell/clipboard.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/zui.h"
#include "win/globalmem.h"
#include "win/text.h"

namespace scribe_test {

// An edit control that records the commands that reach it and the key
// messages that reach its WM_KEYDOWN handler.
class RecordingEditCtrl : public SECEditCtrl {
 public:
  std::vector<UINT> commands;
  std::vector<UINT> keyDowns;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return SECEditCtrl::OnCommand(wParam, lParam);
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    keyDowns.push_back(key);
    SECEditCtrl::OnKeyDown(key, repeat, flags);
  }
  DECLARE_MESSAGE_MAP()
};

class EditViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zui::ResetKeyState();
    zui::ClearMessageBoxes();
    parent_ = std::make_unique<CWnd>();
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                  nullptr, 0));
    ctrl_ = std::make_unique<RecordingEditCtrl>();
    ASSERT_TRUE(ctrl_->Create(nullptr, "SECEdit", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), parent_.get(), 100));
    ASSERT_GT(ctrl_->m_nLineHeight, 0);
    ASSERT_GT(ctrl_->m_nCharWidth, 0);
  }
  void TearDown() override {
    if (ctrl_ && ctrl_->GetSafeHwnd()) ctrl_->DestroyWindow();
    ctrl_.reset();
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    zui::ResetKeyState();
    if (OpenClipboard(HWND())) {
      EmptyClipboard();
      CloseClipboard();
    }
    SetColumnClipboardFlag(FALSE);
    SandboxTest::TearDown();
  }

  SECEditCtrl& view() { return *ctrl_; }
  SECEdit& edit() { return *ctrl_->GetEdit(); }

  // Replaces the text and resets the window; the window shows `rows` rows.
  void Load(const std::string& text, int rows = 10) {
    SetText(edit(), text);
    ctrl_->MoveWindow(0, 0, 400, rows * ctrl_->m_nLineHeight);
    ctrl_->ResetView();
  }

  // The text of a 1-based line without its line end.
  std::string LineText(int n) {
    EditLine* l = edit().GetLine(n);
    if (l == nullptr || l->m_pText == nullptr) return std::string();
    return std::string(l->m_pText, static_cast<size_t>(edit().VisibleLength(l)));
  }

  void Command(UINT id) { ctrl_->SendMessage(WM_COMMAND, id, 0); }

  // A key press through the window's own dispatch; modifiers held meanwhile.
  void Key(UINT vk, std::initializer_list<int> modifiers = {}) {
    for (int m : modifiers) zui::SetKeyState(m, true);
    const UINT message =
        std::find(modifiers.begin(), modifiers.end(), VK_MENU) != modifiers.end() ? WM_SYSKEYDOWN : WM_KEYDOWN;
    MSG msg{ctrl_->GetSafeHwnd(), message, vk, 1, 0, {}};
    ::DispatchMessageA(&msg);
    for (int m : modifiers) zui::SetKeyState(m, false);
  }

  void Char(unsigned char c) { ctrl_->SendMessage(WM_CHAR, c, 1); }
  void Type(const std::string& text) {
    for (char c : text) Char(static_cast<unsigned char>(c));
  }

  void SetClipboardText(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char* p = static_cast<char*>(GlobalLock(block));
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  std::string ClipboardText() {
    std::string out;
    if (!OpenClipboard(HWND())) return out;
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data) {
      HGLOBAL block = HGLOBAL(static_cast<std::uint32_t>(data));
      out = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return out;
  }

  std::unique_ptr<CWnd> parent_;
  std::unique_ptr<RecordingEditCtrl> ctrl_;
};

// Switches the active code page for one test.
class CodePageScope {
 public:
  explicit CodePageScope(UINT cp) : old_(GetACP()) { zw::SetActiveCodePage(cp); }
  ~CodePageScope() { zw::SetActiveCodePage(old_); }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;

 private:
  UINT old_;
};

}  // namespace scribe_test
