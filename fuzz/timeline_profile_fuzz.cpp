// TimelineScope's settings on arbitrary bytes: the input is the registry
// file, whose TimelineScope key the program reads at its start (print and
// view settings, the line styles, the frame's saved place) and when it
// opens a recording (the user's groups of "Favorites").  What was read is
// written back and read again: the same settings.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "mfc/app.h"
#include "timeline/placement.h"
#include "timeline/settings.h"
#include "timeline/trackdoc.h"
#include "ui/msgbox.h"
#include "win/registry.h"

namespace {

struct ProfileWorld {
  CWinApp app{"TimelineScope"};
  std::string registry, track;
  ProfileWorld() {
    const fuzz::World& w = fuzz::world();
    app.SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
    registry = w.dir + "/registry.txt";
    // A small recording with two tasks, for the groups to name.
    const auto put = [&](const std::string& name, const std::string& text) {
      fuzz::PutFile(w.dir + "/" + name, text.data(), text.size());
    };
    put("t.zxk",
        "Zelt:OsmoQuor:1.0\nSessionCode=T\nDate=2026,12,29,8,30,0,0\nComment=t\nTaskList=t.zxl\n[Tracks]\n"
        "6 1 2 0 0 3\n6 2 1 0 0 6\n");
    put("t.zxl", "Zelt:OsmoQuor:1.0\nSessionCode=T\nProject=t.zxp\n[Objects]\n0 1 0 One\n0 2 0 Two\n");
    track = w.windowsDir + "t.zxk";
  }
};

ProfileWorld& TheWorld() {
  static ProfileWorld* world = new ProfileWorld;  // the application object outlives the inputs
  return *world;
}

bool SameView(const timeline::ViewOptions& a, const timeline::ViewOptions& b) {
  if (a.showGrid != b.showGrid || a.gridX != b.gridX || a.gridY != b.gridY) return false;
  for (int i = 0; i < timeline::kLineCategories; ++i)
    if (a.lines[i].style != b.lines[i].style || a.lines[i].color != b.lines[i].color) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  ProfileWorld& w = TheWorld();
  fuzz::PutFile(w.registry, data, size);
  const timeline::PrintOptions print = timeline::ReadPrintSettings(w.app);
  const timeline::ViewOptions view = timeline::ReadViewSettings(w.app);
  CREATESTRUCT cs{};
  timeline::ApplySavedPlacement(cs);
  {
    timeline::CTrackDoc doc;
    zui::QueueMessageBoxAnswer(IDOK);
    doc.OnOpenDocument(w.track.c_str());
  }
  timeline::WritePrintSettings(w.app, print);
  timeline::WriteViewSettings(w.app, view);
  const timeline::PrintOptions printAgain = timeline::ReadPrintSettings(w.app);
  if (printAgain.printObjAll != print.printObjAll || printAgain.printScaleAll != print.printScaleAll ||
      printAgain.alignPageBreak != print.alignPageBreak)
    __builtin_trap();
  if (!SameView(view, timeline::ReadViewSettings(w.app))) __builtin_trap();
  zui::ClearMessageBoxes();
  return 0;
}
