#include "trackmain.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "dbglock/debuggerlock.h"
#include "kernelcodes.h"
#include "objectlink.h"
#include "oleaut/bstr.h"
#include "ossrv.h"
#include "shell.h"
#include "trackdecode.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/kernel.h"
#include "win/registry.h"

namespace osmo {

bool ViewerStarter::Start(const std::string& commandLine, PROCESS_INFORMATION& info) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &info) != FALSE;
}

DWORD ViewerStarter::WaitIdle(HANDLE process, DWORD milliseconds) { return WaitForInputIdle(process, milliseconds); }

ViewerStarter*& TrackViewerStarter() {
  static ViewerStarter* starter = nullptr;
  return starter;
}

std::unique_ptr<CTrackMain>& Tracker() {
  static std::unique_ptr<CTrackMain> tracker;
  return tracker;
}

namespace {

constexpr char kTkTrackerKey[] = "SOFTWARE\\Vantori\\Dararezidiziz\\Zelt\\OsmoView\\Tracker";

ViewerStarter& TkStarter() {
  static ViewerStarter plain;
  ViewerStarter* set = TrackViewerStarter();
  return set ? *set : plain;
}

// The wait of one started program, shared by its worker and the waiting
// thread.
struct TkViewerWait {
  std::atomic<bool> done{false};
  std::atomic<DWORD> answer{WAIT_FAILED};
  HANDLE signal = nullptr;
  ~TkViewerWait() {
    if (signal) CloseHandle(signal);
  }
};

// The workers of the waits; joined when the tracker goes.
std::mutex& TkWaitersMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::thread>& TkWaiters() {
  static std::vector<std::thread> waiters;
  return waiters;
}

void TkJoinWaiters() {
  std::vector<std::thread> waiters;
  {
    std::lock_guard<std::mutex> lock(TkWaitersMutex());
    waiters.swap(TkWaiters());
  }
  for (std::thread& t : waiters)
    if (t.joinable()) t.join();
}

// Whether the started program took input within the time allowed on the
// layer's clock.  The wait itself runs on a worker (it owns the process's
// handles); this thread handles its messages meanwhile.
bool TkWaitUntilIdle(ViewerStarter& starter, const PROCESS_INFORMATION& info) {
  auto wait = std::make_shared<TkViewerWait>();
  wait->signal = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  {
    std::lock_guard<std::mutex> lock(TkWaitersMutex());
    TkWaiters().emplace_back([wait, &starter, info] {
      wait->answer = starter.WaitIdle(info.hProcess, kViewerIdleMs);
      if (info.hThread) CloseHandle(info.hThread);
      if (info.hProcess) CloseHandle(info.hProcess);
      wait->done = true;
      SetEvent(wait->signal);
    });
  }
  const DWORD start = GetTickCount();
  while (!wait->done) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kViewerIdleMs) return false;
    // A replaced clock wakes no one: look again every few milliseconds.
    const DWORD slice = zw::ClockIsReal() ? kViewerIdleMs - waited : 10;
    MsgWaitForMultipleObjects(1, &wait->signal, FALSE, slice, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return wait->answer == 0;
}

DWORD TkExeTracker() {
  DWORD value = 1;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kTkTrackerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD stored = 1, type = 0, size = sizeof stored;
  if (RegQueryValueExA(key, "ExeTracker", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) == ERROR_SUCCESS &&
      size == sizeof stored)
    value = stored;
  RegCloseKey(key);
  return value;
}

}  // namespace

void InstallTrackerHooks(ShellHooks& hooks) {
  if (!hooks.trackerSetUp) hooks.trackerSetUp = [] { return Tracker() ? Tracker()->PrepareForProgram() : 0; };
  if (!hooks.trackerStartCheck)
    hooks.trackerStartCheck = [] {
      if (Tracker()) Tracker()->CheckObjectNames();
    };
  if (!hooks.trackerCaptureCheck) hooks.trackerCaptureCheck = [] { return Tracker() ? Tracker()->CheckTarget() : 0; };
  // An event target's area event is a held event, which lives on the extra
  // event resources: those stay while such a target exists.
  if (!hooks.trackerRelease) hooks.trackerRelease = [] { return Tracker() && Tracker()->UsesTraceEvent() ? 1 : 0; };
  if (!hooks.trackerCaptureActive)
    hooks.trackerCaptureActive = [] { return Tracker() && Tracker()->target && Tracker()->IsCapturing() != 0; };
  if (!hooks.trackerStopCapture)
    hooks.trackerStopCapture = [] {
      if (Tracker() && Tracker()->IsCapturing()) Tracker()->ToggleCapture();
    };
}

}  // namespace osmo

CTrackMain::~CTrackMain() {
  target.reset();
  objectList.reset();
  profile.reset();
  osmo::TkJoinWaiters();
}

std::string CTrackMain::MakeProfileName(const std::string& objectFileName) {
  const std::size_t dot = objectFileName.rfind('.');
  return (dot == std::string::npos ? std::string() : objectFileName.substr(0, dot)) + ".zxp";
}

LONG CTrackMain::UsesRamMonitorTrace() const {
  pilothub::IManager* manager = osmo::Shell().manager;
  LONG value = 0;
  CComBSTR section("Trace"), key("OCDQuorAH");
  if (!manager || FAILED(manager->GetConfigInt(section, key, 0, &value))) return 0;
  return value;
}

std::unique_ptr<CTrackTargetDbger> CTrackMain::CreateTarget() {
  const osmo::ShellState& s = osmo::Shell();
  const DWORD kind = s.env.kernelKind;
  const DWORD flags = s.env.targetFlags;
  const bool quor = kind == osmo::kKernelQuor;
  const bool i4 = kind == osmo::kKernelQuori4;
  const int area = s.kernel ? s.kernel->GetTrackerArea() : 0;
  if (flags & 0x1) {
    if (quor || i4) return std::make_unique<CTrackTargetBrix>();
    return std::make_unique<CTrackTargetMirra>();
  }
  if (flags & 0x100) {
    if (i4 && area != 1) return std::make_unique<CTrackTargetUsingUserMemory>();
    return std::make_unique<CTrackTargetMirra>();
  }
  if (flags & 0x1000) {
    if (quor || (i4 && area != 1)) return std::make_unique<CTrackTargetBrix>();
    if (!i4) return nullptr;
    if (UsesRamMonitorTrace() != 0) return std::make_unique<CTrackTargetRAMMonitor>();
    return std::make_unique<CTrackTargetBrix2>();
  }
  return nullptr;
}

int CTrackMain::PrepareForProgram() {
  osmo::ShellState& s = osmo::Shell();
  int result = 1;
  const std::string program = static_cast<const char*>(osmo::ObjectLink().GetProgramFileName());
  std::string folder;
  BSTR path = nullptr;
  if (s.app && SUCCEEDED(s.app->get_ProjectPath(&path)) && path) folder = zo::AnsiFromBstr(path);
  SysFreeString(path);
  target.reset();
  objectList.reset();
  profile.reset();
  // Without a project the files would land wherever the host runs.
  if (folder.empty() || program.empty()) return 0;
  osmo::TrackerFolder() = folder;

  profile = std::make_unique<CTrackDataProfile>(program);
  const std::string profileName = profile->GetFileName();
  if (profile->Load() == -2) {
    reporter.ReportRtosMessage(0x20, 0x71, profileName.c_str(), profileName.c_str(), 1);
    result = 0;
  }
  std::string listName;
  if (profile->GetObjectListFileName(listName) != 0) {
    reporter.ReportRtosMessage(0x20, 0x70, profileName.c_str(), profileName.c_str(), 1);
    result = 0;
  }
  objectList = std::make_unique<CTrackObjectList>(listName);
  const int opened = objectList->Open(*profile);
  if (opened == -3 || opened == -2) {
    reporter.ReportRtosMessage(0x20, opened == -3 ? 0x70 : 0x71, listName.c_str(), listName.c_str(), 1);
    result = 0;
  }
  target = CreateTarget();
  if (!target) result = 0;
  return result;
}

int CTrackMain::CheckTarget() {
  if (!target) return 0;
  const int rc = target->CheckReady();
  if (rc == 0) return 1;
  UINT code = 0;
  if (rc == -10) code = 0x24;
  if (rc == -3) code = 0x21;
  if (rc == -2) code = 0x20;
  if (code) reporter.ReportRtosMessage(0x20, code, nullptr, nullptr, 1);
  return 0;
}

void CTrackMain::CheckObjectNames() {
  if (!objectList || objectList->ApplyNames() != -6) return;
  reporter.ReportRtosMessage(0x22, 0x32, nullptr, nullptr, 1);
  reporter.ReportRtosGroupMessage(1, nullptr, 1);
}

void CTrackMain::SaveObjectNames() {
  if (!objectList || objectList->WriteObjectNames() == 0) return;
  const std::string& name = objectList->GetFileName();
  reporter.ReportRtosMessage(0x21, 0x70, name.c_str(), name.c_str(), 1);
}

LONG CTrackMain::ToggleCapture() {
  if (!target) return 0;
  const int rc = target->ToggleCapture();
  if (rc == -9) reporter.ReportRtosMessage(0x21, 0x23, nullptr, nullptr, 1);
  if (rc == -6) reporter.ReportRtosMessage(0x70, 0x22, nullptr, nullptr, 1);
  return target->capturing;
}

void CTrackMain::Progress(HWND view, int step) {
  if (!view) return;
  // The view's thread may be waiting for the lock this thread holds.
  zdbg::DebuggerLockReleased free;
  SendMessageA(view, osmo::kTrackerProgress, static_cast<WPARAM>(step), 0);
}

void CTrackMain::Collect(HWND view) {
  if (!target || !profile || !objectList) {
    Progress(view, 0);
    return;
  }
  std::string viewed;
  {
    zdbg::DebuggerLockHeld lock;
    int rc = target->Collect();
    if (rc == -11) {
      Progress(view, 0);
      return;
    }
    if (rc == -5 || rc == -4) {
      reporter.ReportRtosMessage(0x71, 0x60, nullptr, nullptr, 1);
      Progress(view, 0);
      return;
    }
    Progress(view, 2);
    std::unique_ptr<CTrackDataLog> decoder = CreateDataLog();
    rc = decoder ? decoder->Decode(*target) : 0;
    if (rc == -8 || rc == -7) {
      reporter.ReportRtosMessage(0x72, 0x63, nullptr, nullptr, 1);
      Progress(view, 0);
    }
    Progress(view, 3);
    std::string dataName;
    rc = profile->NextDataFileName(dataName);
    if (rc == -5) rc = profile->SetBaseAndNextDataFileName(objectList->MakeBaseName(), dataName);
    if (rc == -3) {
      const std::string& name = profile->GetFileName();
      reporter.ReportRtosMessage(0x21, 0x70, name.c_str(), name.c_str(), 1);
      Progress(view, 0);
    }
    CTrackDataFile data(dataName);
    data.WriteTracksSection(*objectList);
    if (decoder)
      for (const std::unique_ptr<CTrackData>& record : decoder->records) data.AddRecordLine(record->Format());
    decoder.reset();
    if (data.Save() != 0) reporter.ReportRtosMessage(0x21, 0x70, dataName.c_str(), dataName.c_str(), 1);
    Progress(view, 4);
    viewed = data.GetFullPath();
  }
  StartViewers(viewed);
}

void CTrackMain::StartViewers(const std::string& path) {
  if (osmo::TkExeTracker() == 0 || path.empty()) return;
  osmo::ViewerStarter& starter = osmo::TkStarter();
  for (const char* program : {"TimelineScope.exe", "TimelineBrowse.exe"}) {
    PROCESS_INFORMATION info{};
    const bool idle =
        starter.Start(std::string(program) + " \"" + path + "\"", info) && osmo::TkWaitUntilIdle(starter, info);
    if (!idle) reporter.ReportRtosMessage(0x21, 0x72, program, program, 2);
  }
}
