// The commands of the mixed and current-PC documents: Save As, the view
// refresh's state, the display items, and the frames' tool bars following
// the documents.
#include <algorithm>
#include <string>
#include <vector>

#include "internal.h"
#include "mfc/commdlg.h"
#include "mfc/resids.h"
#include "textdesk/currentpc.h"
#include "textdesk/currentpcwnd.h"
#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixframe.h"
#include "textdesk/profile.h"
#include "textdesk/sourceservice.h"

namespace {

constexpr UINT kCmdRefresh = 54000;
constexpr UINT kCmdNextItem = 39577;
constexpr UINT kCmdItemSource = 39578;
constexpr UINT kCmdItemDisassembly = 39580;
constexpr UINT kSaveFilter = 9007;

}  // namespace

std::vector<CMixChildWndMDI*> textdesk::MixFramesOf(CDocument& doc) {
  std::vector<CMixChildWndMDI*> frames;
  POSITION pos = doc.GetFirstViewPosition();
  while (pos) {
    CView* view = doc.GetNextView(pos);
    auto* frame = view ? dynamic_cast<CMixChildWndMDI*>(view->GetParentFrame()) : nullptr;
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  return frames;
}

// --- the mixed document ---

BEGIN_MESSAGE_MAP(CMixDocument, CSourceDocument)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAsMixed)
ON_UPDATE_COMMAND_UI(kCmdRefresh, OnUpdateRefresh)
END_MESSAGE_MAP()

void CMixDocument::OnFileSaveAsMixed() {
  const std::string format(static_cast<const char*>(TextDeskString(GetTitleFormatId())));
  const std::size_t blank = format.find(' ');
  const CString suggested(blank == std::string::npos ? "" : format.substr(0, blank).c_str());
  const CString filter = TextDeskString(kSaveFilter);
  CFileDialog dialog(FALSE, "txt", suggested, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  OnSaveDocument(path);
  // The window keeps its number and title, never the saved file's name.
  if (m_strPathName.IsEmpty())
    SetTitle(nullptr);
  else
    SetPathName(m_strPathName, FALSE);
}

void CMixDocument::OnUpdateRefresh(CCmdUI* cmd) {
  cmd->Enable(textdesk::CanReadTargetNow() && !IsEmptyDocument() && !textdesk::ServiceState().debuggerBusy);
}

void CMixDocument::UpdateFrameToolBars() {
  for (CMixChildWndMDI* frame : textdesk::MixFramesOf(*this)) {
    frame->EnableToolBar(IsAddressMode(), FALSE);
    frame->SetIsaImage(m_nIsaMode);
    if (auto* pc = dynamic_cast<CCurrentPCWndMDI*>(frame))
      if (auto* self = dynamic_cast<CCurrentPCDocument*>(this)) pc->SetDisplayItemImage(self->GetDisplayItem());
  }
}

// --- the current-PC document's display items ---

BEGIN_MESSAGE_MAP(CCurrentPCDocument, CMixDocument)
ON_COMMAND_RANGE(kCmdNextItem, kCmdItemDisassembly, OnDisplayItem)
ON_UPDATE_COMMAND_UI_RANGE(kCmdNextItem, kCmdItemDisassembly, OnUpdateDisplayItem)
END_MESSAGE_MAP()

void CCurrentPCDocument::OnDisplayItem(UINT id) {
  SetDisplayItem(id == kCmdNextItem ? -1 : static_cast<int>(id - kCmdItemSource));
}

void CCurrentPCDocument::OnUpdateDisplayItem(CCmdUI* cmd) {
  const int item = cmd->m_nID == kCmdNextItem ? -1 : static_cast<int>(cmd->m_nID - kCmdItemSource);
  cmd->Enable(IsDisplayItemEnabled(item));
  if (item >= 0) cmd->SetCheck(GetDisplayItem() == item ? 1 : 0);
}
