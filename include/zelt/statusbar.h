// The main frame's status bar with pane sets, and the automation object
// ("Zelt.StatusBarEx", IStatusBarEx) through which add-ins drive it.
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "toolkit/statusbar.h"

namespace zelt {

class CMySECStatusBar : public SECStatusBar {
  DECLARE_DYNAMIC(CMySECStatusBar)
 public:
  CMySECStatusBar();
  ~CMySECStatusBar() override;
  // The indicator panes: lock keys enabled while toggled on, else drawn
  // grey; panes of id 0 added to the current set are grey when their
  // style has 0x04000000.  A pane is drawn as the keys are when it is
  // drawn, also before the first update; an update that changes the grey
  // panes draws the bar again.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  // Panes whose text was grey at the last update.
  const std::vector<int>& GreyPanes() const { return grey_; }
  BOOL IsPaneGrey(int nIndex) const override;
  // A grey pane's text: the current set's text in the grey-text colour.
  void DrawPaneText(CDC* pDC, int nIndex, const CRect& rc) override;

 private:
  std::vector<int> GreyNow() const;
  std::vector<int> grey_;
};

struct IStatusBarEx : public IDispatch {
  virtual HRESULT SetIndicatorsEx(LONG set, LONG* ids, LONG count, LONG* result) = 0;
  virtual HRESULT AddPane(LONG set, LONG width, LONG* result) = 0;
  virtual HRESULT DelPane(LONG set, LONG index, LONG* result) = 0;
  virtual HRESULT RestorePane(LONG set, LONG* result) = 0;
  virtual HRESULT SetPaneText(LONG set, LONG index, BSTR text, LONG* result) = 0;
  virtual HRESULT SetTipText(LONG set, LONG index, BSTR text, LONG* result) = 0;
  virtual HRESULT SetIcon(LONG set, LONG index, LONG icon, LONG* result) = 0;
  virtual HRESULT SetPaneStyle(LONG set, LONG index, LONG style, LONG* result) = 0;
  virtual HRESULT AddPaneShare(BSTR name, LONG width, LONG* result) = 0;
  virtual HRESULT DelPaneShare(BSTR name, LONG* result) = 0;
  virtual HRESULT SetPaneTextShare(BSTR name, BSTR text, LONG* result) = 0;
  virtual HRESULT SetTipTextShare(BSTR name, BSTR text, LONG* result) = 0;
  virtual HRESULT SetIconShare(BSTR name, LONG icon, LONG* result) = 0;
  virtual HRESULT SetPaneStyleShare(BSTR name, LONG style, LONG* result) = 0;
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) = 0;
  virtual HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) = 0;
  virtual HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) = 0;

 protected:
  ~IStatusBarEx() = default;
};

inline constexpr IID IID_IStatusBarEx = zc::MakeGuid("{4B6D9EB6-14CE-11D4-9F1D-080090000177}");

}  // namespace zelt

ZC_DECLARE_INTERFACE(zelt::IStatusBarEx, IDispatch, zelt::IID_IStatusBarEx);

namespace zelt {

const zo::DispatchTable& DispatchTableOf(IStatusBarEx*);

class CStatusBarEx : public zc::ComClass<CStatusBarEx, zo::DispatchImpl<IStatusBarEx>> {
 public:
  explicit CStatusBarEx(SECStatusBar* bar) : bar_(bar) {}

  HRESULT SetIndicatorsEx(LONG set, LONG* ids, LONG count, LONG* result) override;
  HRESULT AddPane(LONG set, LONG width, LONG* result) override;
  HRESULT DelPane(LONG set, LONG index, LONG* result) override;
  HRESULT RestorePane(LONG set, LONG* result) override;
  HRESULT SetPaneText(LONG set, LONG index, BSTR text, LONG* result) override;
  HRESULT SetTipText(LONG set, LONG index, BSTR text, LONG* result) override;
  HRESULT SetIcon(LONG set, LONG index, LONG icon, LONG* result) override;
  HRESULT SetPaneStyle(LONG set, LONG index, LONG style, LONG* result) override;
  HRESULT AddPaneShare(BSTR name, LONG width, LONG* result) override;
  HRESULT DelPaneShare(BSTR name, LONG* result) override;
  HRESULT SetPaneTextShare(BSTR name, BSTR text, LONG* result) override;
  HRESULT SetTipTextShare(BSTR name, BSTR text, LONG* result) override;
  HRESULT SetIconShare(BSTR name, LONG icon, LONG* result) override;
  HRESULT SetPaneStyleShare(BSTR name, LONG style, LONG* result) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) override;
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) override;
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) override;

 private:
  SECStatusBar* bar_;
};

}  // namespace zelt
