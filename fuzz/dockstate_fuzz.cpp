// A window layout's dock state as the workspace manager reads it from a
// layout file (a project's build layout, a debugger profile's companion):
// whatever the file holds, every docking bar it places comes back usable,
// docked at a usable depth or floating in a frame of a usable size inside
// the work area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "mfc/dockcontext.h"
#include "toolkit/mdiframe.h"
#include "toolkit/ptn.h"
#include "toolkit/workspace.h"

namespace {

struct Layout {
  SECMDIFrameWnd* frame = nullptr;
  SECWorkspaceManagerEx* manager = nullptr;
  std::vector<SECControlBar*> bars;
};

// One frame for the whole run, with bars 59424 to 59427 (the ids the seeds use).
Layout& TheLayout() {
  static Layout& layout = *[] {
    auto* made = new Layout;
    made->frame = new SECMDIFrameWnd;
    if (!made->frame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700))) std::abort();
    made->frame->EnableDocking(CBRS_ALIGN_ANY);
    made->manager = made->frame->InitWorkspaceMgrEx("Software\\Fuzz");
    for (UINT id = 59424; id < 59428; ++id) {
      auto* bar = new SECControlBar;
      if (!bar->Create(made->frame, "Bar", WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, id)) std::abort();
      bar->EnableDocking(CBRS_ALIGN_ANY);
      made->bars.push_back(bar);
    }
    return made;
  }();
  return layout;
}

void Check(bool held) {
  if (!held) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  Layout& layout = TheLayout();
  // Every input starts from the same layout: the bars in one bottom row.
  for (SECControlBar* bar : layout.bars) {
    bar->SetDepthFor(TRUE, 150);
    bar->SetDepthFor(FALSE, 150);
    bar->SetFloatingSize(CSize(200, 150));
    layout.frame->DockControlBar(bar, AFX_IDW_DOCKBAR_BOTTOM);
    layout.frame->ShowControlBar(bar, TRUE, FALSE);
  }
  const std::string file = w.dir + "/layout.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.CreateNode("Layout");
  SECPTNStrategyProfile strategy(file.c_str());
  root->LoadTree(strategy);
  layout.manager->ReadDockState(root);

  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  CRect client;
  layout.frame->GetClientRect(&client);
  for (SECControlBar* bar : layout.bars) {
    if (!bar->m_hWnd || !bar->IsVisible()) continue;
    if (bar->IsFloating()) {
      CRect r;
      bar->m_pDockBar->GetParent()->GetWindowRect(&r);
      Check(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom);
      Check(r.Width() >= 80 && r.Height() >= 48);
    } else if (bar->GetDockSide()) {
      const int depth = bar->GetDockDepth();
      const int extent = (bar->GetDockSide() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? client.Width() : client.Height();
      Check(depth >= zmfc::kLeastUsableDepth || depth == 150);
      Check(depth <= std::max(zmfc::kLeastUsableDepth, extent * 3 / 4) || depth == 150);
    }
  }
  return 0;
}
