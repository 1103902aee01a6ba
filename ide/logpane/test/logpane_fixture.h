// The output window's test world: an application with a main frame that
// records the messages to named add-ins, a host that records broadcasts,
// and a tab window that the service's members work on.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "debuggerfakes/fakehost.h"
#include "mfc/mfc.h"
#include "logpaneobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "outputwnd.h"
#include "pane.h"
#include "tabwnd.h"
#include "testkit/sandbox.h"

namespace logpanetest {

// The text colour a pane draws a highlighted line in.
inline COLORREF HighlightText(logpane::SECEditCtrlCustom* pane, const EditLine* line) {
  COLORREF text = 0, back = 0;
  pane->GetEdit()->Style().HighlightColors(line, text, back);
  return text;
}

struct Sent {
  LONG id;
  LONG value;        // the VT_I4 of either VARIANT
  std::string text;  // a VT_BSTR first VARIANT
};

// Records every broadcast with its values.
class RecordingHost : public dbgfake::FakeHost {
 public:
  std::vector<Sent> sent;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override {
    Sent s{id, 0, {}};
    if (v1.vt == VT_I4) s.value = v1.lVal;
    if (v2.vt == VT_I4) s.value = v2.lVal;
    if (v1.vt == VT_BSTR) s.text = zo::AnsiFromBstr(v1.bstrVal);
    sent.push_back(s);
    return FakeHost::CallNotify(id, v1, v2, mode, result);
  }
  HRESULT put_ActiveDockWnd(LONG value) override {
    activeDock = value;
    return S_OK;
  }
  LONG activeDock = 0;
  // The shortcuts GetAccelKeyString answers.
  std::map<LONG, std::string> keys;
  HRESULT GetAccelKeyString(LONG command, BSTR* result) override {
    auto it = keys.find(command);
    *result = zo::BstrFromAnsi(it == keys.end() ? std::string() : it->second);
    return S_OK;
  }
  std::vector<LONG> Ids() const {
    std::vector<LONG> ids;
    for (const Sent& s : sent) ids.push_back(s.id);
    return ids;
  }
};

// The host's main frame: takes the messages to named add-ins and frees
// their arguments as the host does.
class NamedFrame : public CFrameWnd {
 public:
  struct Named {
    LONG id;
    std::string module;
    LONG line;
  };
  std::vector<Named> named;

 protected:
  afx_msg LRESULT OnNamed(WPARAM wParam, LPARAM lParam) {
    auto* first = reinterpret_cast<VARIANT*>(wParam);
    auto* second = reinterpret_cast<VARIANT*>(lParam);
    Named n{0, {}, second && second->vt == VT_I4 ? second->lVal : -1};
    if (first && first->vt == (VT_ARRAY | VT_VARIANT)) {
      VARIANT* e = nullptr;
      SafeArrayAccessData(first->parray, reinterpret_cast<void**>(&e));
      n.id = e[0].lVal;
      n.module = zo::AnsiFromBstr(e[1].bstrVal);
      SafeArrayUnaccessData(first->parray);
    }
    named.push_back(n);
    if (first) VariantClear(first);
    if (second) VariantClear(second);
    delete first;
    delete second;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

class LogPaneTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static BSTR B(const std::string& text) { return zo::BstrFromAnsi(text); }
  // Calls with temporary BSTRs.
  HRESULT AddTab(const std::string& name, LONG owner = 1, LONG position = 99);
  HRESULT RemoveTab(const std::string& name, LONG owner = 1);
  HRESULT Line(const std::string& tab, const std::string& file, LONG line, LONG type, const std::string& text,
               LONG owner = 1);
  HRESULT Message(const std::string& tab, LONG code, const std::string& text, const std::string& module);
  std::string Text(const std::string& tab, LONG line);
  LONG Count(const std::string& tab);
  LONG Marked(const std::string& tab);
  std::string ActiveTab();
  logpane::SECEditCtrlCustom* Pane(const std::string& name);
  // Pumps posted messages and fires due timers of this thread.
  void Pump();

  std::unique_ptr<CWinApp> app_;
  NamedFrame* frame_ = nullptr;
  logpane::SEC2DTabWndXXX* tabs_ = nullptr;
  zc::ComPtr<zc::ComObject<RecordingHost>> host_;
  zc::ComPtr<zc::ComObject<logpane::CService>> service_;
};

}  // namespace logpanetest
