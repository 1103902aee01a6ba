// RecordLens's settings file on arbitrary bytes: the INI the viewer reads
// its window places, panes, paths, keyword and condition histories and the
// dialogs' remembered rows from.  What was read is written back and read
// again: the same settings.  The file is the input, wherever the viewer
// keeps it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "mfc/app.h"
#include "rllogic.h"

namespace {

struct SettingsWorld {
  CWinApp app{"RecordLens"};
  std::string file, name;
  SettingsWorld() {
    const fuzz::World& w = fuzz::world();
    file = w.dir + "/recordlens.ini";
    name = w.windowsDir + "recordlens.ini";
    app.m_pszProfileName = name.c_str();
  }
};

SettingsWorld& TheWorld() {
  static SettingsWorld* world = new SettingsWorld;  // the application object outlives the inputs
  return *world;
}

bool Same(const recordlens::RLSettings& a, const recordlens::RLSettings& b) {
  return a.mainLeft == b.mainLeft && a.mainTop == b.mainTop && a.mainRight == b.mainRight &&
         a.mainBottom == b.mainBottom && a.mainMaximized == b.mainMaximized && a.viewList == b.viewList &&
         a.opeMessage == b.opeMessage && a.absFilePath == b.absFilePath && a.keywords == b.keywords &&
         a.conditions == b.conditions && a.radioCurrent == b.radioCurrent && a.checkIgnore == b.checkIgnore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  SettingsWorld& w = TheWorld();
  fuzz::PutFile(w.file, data, size);
  recordlens::RLSettings read;
  recordlens::ReadSettings(w.app, read);
  if (read.keywords.size() > 10 || read.conditions.size() > 10) __builtin_trap();
  recordlens::WriteSettings(w.app, read);
  recordlens::RLSettings again;
  recordlens::ReadSettings(w.app, again);
  if (!Same(read, again)) __builtin_trap();
  return 0;
}
