// The memory view's test bench: a sandbox, the debugger server over a fake
// target, the add-in's service for the marked range, a host that records
// notifications, and a view in a plain parent window sized in characters.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../src/addin.h"
#include "../src/context.h"
#include "../src/dumpview.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakememory.h"
#include "gdi/gdi.h"
#include "mfc/cmdtarget.h"
#include "testkit/sandbox.h"

namespace dvtest {

// A host whose notification answers a test chooses per call.
class VetoHost : public dbgfake::FakeHost {
 public:
  std::function<bool(long id, const VARIANT& v1, const VARIANT& v2)> answer;
  std::vector<std::pair<long, int>> sent;  // id and the VT_I2 first value
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override;
  // Registrations succeed and are recorded by command id.
  std::vector<LONG> commands;
  bool refuseBitmaps = false;
  HRESULT AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) override;
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) override;
  // Key texts by command id ("" for an unbound command).
  std::map<LONG, std::string> keys;
  HRESULT GetAccelKeyString(LONG id, BSTR* result) override;
};

// What a command's update handler decided.
class ProbeCmdUI : public CCmdUI {
 public:
  explicit ProbeCmdUI(UINT id) {
    m_nID = id;
    m_nIndex = 0;
  }
  void Enable(BOOL bOn = TRUE) override {
    enabled = bOn != 0;
    asked = true;
  }
  void SetCheck(int nCheck = 1) override { check = nCheck; }
  void SetRadio(BOOL bOn = TRUE) override { radio = bOn != 0; }
  bool enabled = false;
  bool asked = false;
  int check = -1;
  bool radio = false;
};

// A view that records the scroll messages it sends itself.
class RecordingView : public CDumpView {
 public:
  std::vector<UINT> vscrollCodes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class ViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the view (not yet placed at an address) in a parent whose
  // client gives the view `columns` characters and `lines` lines.
  void MakeView(int columns = 77, int lines = 4);
  // Resizes the view's client area to columns x lines characters.
  void SizeView(int columns, int lines);
  // Paints the view and answers what was drawn.
  std::vector<zgdi::DrawOp> Paint();
  // Texts drawn on line `line` (by y), cells with their trailing blank.
  std::vector<std::string> LineTexts(const std::vector<zgdi::DrawOp>& ops, int line) const;
  const zgdi::DrawOp* FindText(const std::vector<zgdi::DrawOp>& ops, const std::string& text) const;
  // The target's logged calls that begin with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const;

  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_;
  zc::ComPtr<zc::ComObject<dumpview::CService>> service_;
  zc::ComPtr<zc::ComObject<VetoHost>> host_;
  zc::ComPtr<zc::ComObject<zaddin::CFontColor>> fontColor_;
  CWnd* parent_ = nullptr;
  RecordingView* view_ = nullptr;
};

// A missing optional script argument.
VARIANT NoArg();

}  // namespace dvtest
