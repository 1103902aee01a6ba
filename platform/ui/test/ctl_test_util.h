// A parent window for control tests that records the notifications its
// children send (WM_COMMAND codes and WM_NOTIFY codes) and can answer
// WM_NOTIFY.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "ui/winuser.h"

namespace ctltest {

struct Note {
  UINT msg;         // WM_COMMAND, WM_NOTIFY or WM_CONTEXTMENU (detail: its wParam)
  int id;           // control id
  int code;         // notification code
  LPARAM detail;    // NMTREEVIEW item, NMLISTVIEW item ... (see the recorder)
  UINT action = 0;  // NMTREEVIEW action
};

struct Parent {
  HWND hwnd;
  std::vector<Note> notes;
  std::function<LRESULT(NMHDR*)> onNotify;  // answers WM_NOTIFY
  std::function<void(NMHDR*)> inspect;      // sees each WM_NOTIFY

  std::vector<int> codes(UINT msg = 0) const {
    std::vector<int> out;
    for (const Note& n : notes)
      if (msg == 0 || n.msg == msg) out.push_back(n.code);
    return out;
  }
  void clear() { notes.clear(); }
};

inline Parent*& Current() {
  static Parent* p = nullptr;
  return p;
}

inline LRESULT ParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Parent* p = Current();
  if (p && msg == WM_COMMAND && lParam) {
    p->notes.push_back(Note{msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam)), 0});
    return 0;
  }
  if (p && msg == WM_CONTEXTMENU) {
    p->notes.push_back(Note{msg, 0, 0, static_cast<LPARAM>(wParam)});
    return 0;
  }
  if (p && msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    LPARAM detail = 0;
    UINT action = 0;
    if (hdr->code == TVN_DELETEITEMA || hdr->code == TVN_SELCHANGEDA || hdr->code == TVN_SELCHANGINGA ||
        hdr->code == TVN_ITEMEXPANDINGA || hdr->code == TVN_ITEMEXPANDEDA || hdr->code == TVN_BEGINDRAGA ||
        hdr->code == TVN_BEGINRDRAGA) {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(lParam);
      detail = static_cast<LPARAM>(hdr->code == TVN_DELETEITEMA ? nm->itemOld.hItem.v : nm->itemNew.hItem.v);
      action = nm->action;
    }
    if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_DELETEITEM ||
        hdr->code == LVN_INSERTITEM)
      detail = reinterpret_cast<NMLISTVIEW*>(lParam)->iItem;
    p->notes.push_back(Note{msg, static_cast<int>(hdr->idFrom), static_cast<int>(hdr->code), detail, action});
    if (p->inspect) p->inspect(hdr);
    return p->onNotify ? p->onNotify(hdr) : 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// A fixture with a parent window; controls are made with make().
class ControlTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    WNDCLASSA wc{};
    if (!GetClassInfoA(HINSTANCE(), "CtlTestParent", &wc)) {
      wc.lpfnWndProc = &ParentProc;
      wc.lpszClassName = "CtlTestParent";
      ASSERT_TRUE(RegisterClassA(&wc));
    }
    parent.hwnd = CreateWindowExA(0, "CtlTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                  HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(parent.hwnd);
    Current() = &parent;
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    if (IsWindow(parent.hwnd)) DestroyWindow(parent.hwnd);
    Current() = nullptr;
    zt::SandboxTest::TearDown();
  }
  HWND make(const char* cls, DWORD style, int id, const char* text = "") {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 100, parent.hwnd,
                             HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
    EXPECT_TRUE(h) << cls;
    return h;
  }
  static std::string Text(HWND h) {
    char buf[512] = {};
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
  }
  static LPARAM Str(const char* s) { return reinterpret_cast<LPARAM>(s); }

  Parent parent;
};

}  // namespace ctltest
