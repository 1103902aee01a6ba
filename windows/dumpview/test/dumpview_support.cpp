#include "dumpview_support.h"

#include "addin/addin.h"
#include "oleaut/bstr.h"
#include "ui/messages.h"
#include "win/module.h"
#include "ui/window.h"

namespace dvtest {

HRESULT VetoHost::CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) {
  sent.emplace_back(id, v1.vt == VT_I2 ? v1.iVal : -1);
  HRESULT hr = FakeHost::CallNotify(id, v1, v2, mode, result);
  if (answer && result) *result = answer(id, v1, v2) ? TRUE : FALSE;
  return hr;
}

HRESULT VetoHost::AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) {
  commands.push_back(id);
  if (result) *result = TRUE;
  return S_OK;
}

HRESULT VetoHost::SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) {
  if (result) *result = refuseBitmaps ? FALSE : TRUE;
  return S_OK;
}

HRESULT VetoHost::GetAccelKeyString(LONG id, BSTR* result) {
  auto it = keys.find(id);
  *result = zo::BstrFromAnsi(it == keys.end() ? std::string() : it->second);
  return S_OK;
}

LRESULT RecordingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) vscrollCodes.push_back(LOWORD(wParam));
  return CDumpView::WindowProc(message, wParam, lParam);
}

void ViewTest::SetUp() {
  zt::SandboxTest::SetUp();
  static const bool attached = [] {
    HMODULE resources = LoadLibraryA(DUMPVIEW_RES_MODULE);
    return resources && zaddin::AddinProcessAttach(resources);
  }();
  ASSERT_TRUE(attached);
  target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  service_ = zc::MakeObject<dumpview::CService>();
  host_ = zc::MakeObject<VetoHost>();
  fontColor_ =
      zc::MakeObject<zaddin::CFontColor>(zaddin::FontColorConfig{"DumpView", 17346, &dumpview::ColorItems(), [] {}});
  dumpview::AddinState& state = dumpview::Addin();
  state = dumpview::AddinState();
  state.memoryCommand = target_.Get();
  state.service2 = service_.Get();
  state.app = host_.Get();
  state.fontColor = fontColor_.Get();
  dumpview::History().RemoveAll();
  dumpview::MaxHistory() = 20;
}

void ViewTest::TearDown() {
  if (view_) {
    if (view_->m_hWnd) view_->DestroyWindow();
    delete view_;
    view_ = nullptr;
  }
  if (parent_) {
    if (parent_->m_hWnd) parent_->DestroyWindow();
    delete parent_;
    parent_ = nullptr;
  }
  dumpview::Addin() = dumpview::AddinState();
  if (dumpview::WindowFont().GetSafeHandle()) dumpview::WindowFont().DeleteObject();
  zt::SandboxTest::TearDown();
}

void ViewTest::MakeView(int columns, int lines) {
  parent_ = new CWnd;
  ASSERT_TRUE(parent_->CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, HWND(), HMENU()));
  view_ = new RecordingView;
  ASSERT_TRUE(view_->CreateView(CRect(0, 0, 400, 200), parent_, 0xE900));
  SizeView(columns, lines);
}

void ViewTest::SizeView(int columns, int lines) {
  CRect client, window;
  view_->GetClientRect(&client);
  view_->GetWindowRect(&window);
  const int extraX = window.Width() - client.Width();
  const int extraY = window.Height() - client.Height();
  view_->MoveWindow(0, 0, columns * view_->m_nCharWidth + extraX, lines * view_->m_nLineHeight + extraY, TRUE);
  view_->GetClientRect(&client);
  // The horizontal bar may come or go with the new width: settle once more.
  view_->GetWindowRect(&window);
  const int extraY2 = window.Height() - client.Height();
  if (extraY2 != extraY) view_->MoveWindow(0, 0, window.Width(), lines * view_->m_nLineHeight + extraY2, TRUE);
}

std::vector<zgdi::DrawOp> ViewTest::Paint() {
  zgdi::ClearWindowRecording(view_->GetSafeHwnd());
  view_->Invalidate(TRUE);
  view_->UpdateWindow();
  return zgdi::WindowRecording(view_->GetSafeHwnd());
}

std::vector<std::string> ViewTest::LineTexts(const std::vector<zgdi::DrawOp>& ops, int line) const {
  std::vector<std::string> out;
  for (const zgdi::DrawOp& op : ops) {
    const int y = op.kind == zgdi::DrawOp::Text ? (op.rect.bottom > op.rect.top ? op.rect.top : op.pt.y) : -1;
    if (op.kind == zgdi::DrawOp::Text && y == line * view_->m_nLineHeight) out.push_back(op.text);
  }
  return out;
}

const zgdi::DrawOp* ViewTest::FindText(const std::vector<zgdi::DrawOp>& ops, const std::string& text) const {
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == text) return &op;
  return nullptr;
}

std::vector<std::string> ViewTest::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : target_->log)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

VARIANT NoArg() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

}  // namespace dvtest
