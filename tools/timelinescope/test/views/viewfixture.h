// What the view tests share: an application object standing in for the
// program's (its default view options and the share flag), a track
// document opened from files written into the sandbox, a frame with the
// views of a splitter row, and a view that records the hints it gets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdi/raster.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/splitter.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "timeline/trackdoc.h"
#include "timeline/viewoptions.h"
#include "ui/msgbox.h"

namespace timeline::test {

// The application's part: registry key, view options, share flag.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("TimelineScope") { SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite"); }
  ViewOptions options = ViewOptions::Defaults();
  bool shared = true;
};

// Records the hints a document sends to its views.
class HintView : public CView {
 public:
  std::vector<LPARAM> hints;
  void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(lHint); }
  void OnDraw(CDC*) override {}
};

inline const char* kTrackHeader =
    "Zelt:OsmoQuor:1.0\nSessionCode=S1\nDate=2026,12,29,8,30,0,0\nComment=********\nTaskList=a.zxl\n"
    "FootmarkNumber=0\n[Tracks]\n";
inline const char* kListHeader =
    "Zelt:OsmoQuor:1.0\nSessionCode=S1\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\nComment=********\n"
    "Project=C:\\w\\set\\p.zxp\n[Objects]\n";

class ViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<TestApp>();
    ViewHooks().viewOptions = [this]() -> const ViewOptions& { return app->options; };
    ViewHooks().isShared = [this] { return app->shared; };
    DocHooks().isShared = [this] { return app->shared; };
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    frame = nullptr;
    if (doc) {
      if (hintView) doc->RemoveView(hintView.get());
      doc.reset();
    }
    hintView.reset();
    ViewHooks() = TimelineViewHooks{};
    DocHooks() = TrackDocHooks{};
    zgdi::SetRasterEnabled(false);
    app.reset();
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    zt::SandboxTest::TearDown();
  }
  // Writes the track (event lines) and its object list and opens them.
  CTrackDoc* OpenTrack(const std::vector<std::string>& events, const std::vector<std::string>& objects,
                       const std::string& name = "a00000.zxk") {
    std::string track = kTrackHeader, list = kListHeader;
    for (const auto& e : events) track += e + "\n";
    for (const auto& o : objects) list += o + "\n";
    sandbox().writeFile("d/" + name, track);
    sandbox().writeFile("d/a.zxl", list);
    if (!doc) {
      doc = std::make_unique<CTrackDoc>();
      doc->m_bAutoDelete = FALSE;  // the test owns it
    }
    const std::string path = "C:\\d\\" + name;
    if (!doc->OnOpenDocument(path.c_str())) return nullptr;
    doc->SetPathName(path.c_str(), FALSE);
    return doc.get();
  }
  void AddHintView() {
    hintView = std::make_unique<HintView>();
    doc->AddView(hintView.get());
  }

  std::unique_ptr<TestApp> app;
  std::unique_ptr<CTrackDoc> doc;
  std::unique_ptr<HintView> hintView;
  CFrameWnd* frame = nullptr;
};

// Two tasks, a semaphore, a call from task 1 to the semaphore.
inline std::vector<std::string> SmallTrack() {
  return {"6 0 1 0 0 1000", "1 1 -49 4 0 1100", "6 1 2 0 0 1400", "11 2 0 0 0 1500"};
}
inline std::vector<std::string> SmallObjects() { return {"0 1 0 Main", "0 2 0 Worker", "0 4 7 Lock"}; }

}  // namespace timeline::test
