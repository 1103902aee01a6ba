/*
 * Builds the assemble window's bar by creating the frame window, the tool bar and the view in
 * turn, and passes jump messages on to that view. A step that fails ends CreateBar with FALSE.
 */
#include "assemblebar.h"

#include "addin/addin.h"
#include "assembleview.h"
#include "context.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"

IMPLEMENT_DYNAMIC(CAssembleBar, CAddinBar)

BEGIN_MESSAGE_MAP(CAssembleBar, dbgwin::ViewBar<CAssembleView>)
ON_MESSAGE(0x1C01, OnJump)
END_MESSAGE_MAP()

CAssembleBar::CAssembleBar() : ViewBar("html\\DBG_WIN_Assemble.htm", true) {}

CAssembleBar::~CAssembleBar() = default;

BOOL CAssembleBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(zaddin::LoadAddinString(instrview::kTitleId).c_str());
  const UINT buttons[] = {38921, 0, 39425, 39434, 0, 39426, 39424, 39433};
  if (!dbgwin::CreateChildTools(*this, {kToolBarId, kToolBarId, buttons, static_cast<int>(std::size(buttons)), 0,
                                        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY}))
    return FALSE;
  if (!view_->CreateView(this, kViewId)) return FALSE;
  view_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  // Comes last because both children must exist before they can be placed.
  LayoutChildren();
  return TRUE;
}

// Uses view_ unchecked, so the message must come after the view is made.
LRESULT CAssembleBar::OnJump(WPARAM wParam, LPARAM lParam) { return view_->OnJump(wParam, lParam); }
