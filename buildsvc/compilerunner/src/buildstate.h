// The build service's state (one per process) and the operations of the
// build output shared by the service, the request runner and the make
// engine's callbacks.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "addin/interfaces.h"
#include "forge/forge.h"
#include "logpane/service.h"
#include "mfc/coll.h"
#include "projhub/iservice.h"

namespace compilerunner {

// What the add-in shell binds and reads for the service.
struct BuildSetup {
  zaddin::IApplication* app = nullptr;
  logpane::IService* output = nullptr;
  projhub::IService* project = nullptr;
  std::string tabName;
  LONG cookie = 0;
  bool buildLog = false;
  bool outputExport = false;
  bool threadTrace = false;
  // Reads the three switches above again (the shell's settings).
  void (*reloadSwitches)() = nullptr;
  // PATH when the add-in connected.
  std::string startPath;
};

struct BuildState {
  BuildSetup setup;

  // ---- run control
  std::atomic<bool> run{false};
  std::atomic<bool> marker{false};
  // A custom build step's request is out (its owner waits for its
  // commands), and whether a cancel was told to it already.
  std::atomic<bool> customStep{false};
  std::atomic<bool> cancelAnnounced{false};
  bool synchronous = false;
  LONG lastResult = 0;
  LONG outputMode = 0;
  std::thread worker;
  // The thread the add-in was set up on: it shows the command states.
  DWORD uiThread = 0;

  // ---- current request
  std::string project;
  std::string configuration;
  std::string makeArguments;
  std::string buildFolder;
  std::string lastTarget;

  // ---- output
  DWORD errors = 0;
  DWORD warnings = 0;
  DWORD errorsBefore = 0;
  DWORD warningsBefore = 0;
  bool banners = true;
  bool compileBanner = false;
  bool linkBanner = false;
  bool converterBanner = false;
  bool cleanMark = false;
  CStringArray warningErrorFiles;
  std::string firstFailing;
  std::string lastSource;
  std::vector<std::string> kept;

  // ---- lists
  std::vector<std::string> requests;
  CStringArray collect;
  bool stepFailed = false;
  std::vector<void*> records;
};

BuildState& State();
// Replaces the partners and settings; releases nothing (the shell owns
// the references).
void Configure(const BuildSetup& setup);
// Waits for a worker thread to end.
void WaitForWorker();
// Back to the state of a freshly loaded add-in (no worker may run).
void ResetState();

// Texts of the resource library ("" when absent); tests may name the
// module.
void SetResourceModule(HINSTANCE module);
std::string ResourceText(UINT id);
// Text `id` used as a printf format.
std::string FormatText(UINT id, const std::vector<std::string>& args);

// ---- build output
void OutputBuildLine(const std::string& text, LONG type);
void OutputBuildMessageLine(const std::string& file, LONG line, const std::string& text, LONG type);
void ClearBuildTab();
void ActivateBuildTab();
void BeginBuildSequence(const std::string& project, const std::string& configuration);
void WriteBuildSummary(const std::string& path);
void WriteBuildLog();
void ResetBuildMarks();
void ClassifyCaptureFile(const char* path);
void CopyCaptureFile(const char* path);
// The make engine's callbacks.
int BuildCallback(void* record);
int CollectCallback(void* record);
int DumpCallback(void* record);

// Message location "file line: ..." (the file must exist for success;
// `line` is set whenever a number was read).
bool ParseMessageLocation(const std::string& text, std::string& file, LONG& line, std::string* rest = nullptr);
// Trailing location "...path,line".
bool ParseTrailingLocation(const std::string& text, std::string& file, LONG& line);
// A relative name made absolute against the build folder.
std::string AbsoluteFileName(const std::string& file);

// ---- notifications and the engine
void Notify(LONG id);
// Clears the run flag.  While a custom build step runs, its owner hears
// the cancel at once (NOTIFY_BUILD_CANCELLED, which then ends the list).
void CancelRun();
// Runs the engine on the calling thread; true when the make succeeded.
bool RunForge(const std::string& arguments, ForgeCallback callback);

}  // namespace compilerunner
