// The emulator pod's notices for the emulator trace modules' tests: the
// end of a trace read (0x2301) arrives on the target object's threads and
// is handed to the module's object on the test's thread, as the debugger
// server hands it on.  Tests that use it link zui and reach the pod double
// (fx/fxbase/test/support).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "testkit/ui.h"

namespace fxcfake {

class EmuPodNotices {
 public:
  explicit EmuPodNotices(std::function<void(LONG id)> deliver) : deliver_(std::move(deliver)) {
    recorder_.setHandler([this](HWND, UINT msg, WPARAM id, LPARAM, LRESULT&) {
      if (msg != WM_APP) return false;
      ++delivered;
      deliver_(LONG(id));
      return true;
    });
    Window() = recorder_.create("pod notices");
  }
  ~EmuPodNotices() { Window() = nullptr; }
  EmuPodNotices(const EmuPodNotices&) = delete;
  EmuPodNotices& operator=(const EmuPodNotices&) = delete;

  // The pod double's notice function.
  static long Post(unsigned code, unsigned, long) {
    if (code == 0x2301)
      if (HWND w = Window().load()) PostMessageA(w, WM_APP, code, 0);
    return 0;
  }
  // Pumps until a notice was handed on; false when none came in half a
  // minute (a lost notice, not a slow machine).
  bool WaitForUpload() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (delivered == 0 && std::chrono::steady_clock::now() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
      zt::PumpUntilIdle();
    }
    return delivered > 0;
  }
  int delivered = 0;

 private:
  static std::atomic<HWND>& Window() {
    static std::atomic<HWND> window{};
    return window;
  }
  zt::MessageRecorder recorder_;
  std::function<void(LONG)> deliver_;
};

// The emulator information (46 bytes in hex) of a pod whose frames hold a
// 4-byte stamp, a 1-byte stamp extension and a 1-byte "Other" field, with
// `frames` frames of trace memory.
inline std::string EmuPodInfo(int frames) {
  char size[16];
  std::snprintf(size, sizeof size, "%08x", frames);
  return "0000000008" + std::string(20, '0') + "010400000000" + "00000000" + size + "00" + std::string(32, '0');
}

}  // namespace fxcfake
