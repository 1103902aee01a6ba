// Window-system helpers for tests: pumping the calling thread's queue, a
// dedicated UI thread that owns a message loop, and a recorder of the
// messages windows receive.  Tests that use them link zui.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "com/objbase.h"
#include "ui/apartment.h"
#include "ui/winuser.h"
#include "win/kernel.h"

namespace zt {

// Dispatches what the calling thread's queue holds (sent and posted
// messages, WM_PAINT, due timers) until it is empty.
inline std::size_t PumpUntilIdle() { return zui::PumpUntilIdle(); }

// A thread with a message queue and a message loop (GetMessage,
// TranslateMessage, DispatchMessage).  With apartment = true it enters a
// single-threaded apartment and becomes the UI thread (zui::BecomeUiThread).
// run() executes a function on it and waits; the destructor quits the loop
// and joins the thread.
class UiThread {
 public:
  explicit UiThread(bool apartment = true) : apartment_(apartment) {
    thread_ = std::thread([this] { loop(); });
    std::unique_lock<std::mutex> lk(m_);
    cv_.wait(lk, [this] { return id_ != 0; });
  }
  ~UiThread() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  DWORD id() const { return id_; }
  // Runs fn on the UI thread and waits; exceptions (test assertions that
  // throw) reach the caller.
  void run(const std::function<void()>& fn) { zui::CallOnThread(id_, fn); }
  template <class F>
  auto call(F fn) -> decltype(fn()) {
    using R = decltype(fn());
    if constexpr (std::is_void_v<R>) {
      run(fn);
    } else {
      std::optional<R> r;
      run([&] { r.emplace(fn()); });
      return std::move(*r);
    }
  }
  // The loop's exit code (WM_QUIT's wParam) once the thread has ended.
  int exitCode() const { return exitCode_; }

 private:
  void loop();

  bool apartment_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  DWORD id_ = 0;
  int exitCode_ = 0;
};

// One message a window received.
struct RecordedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD threadId;
};

// Records the messages of the windows it is attached to (their window
// procedure is subclassed) or that it creates, then lets the previous
// procedure (or DefWindowProcA) handle them.  A handler can answer a
// message instead (return true and set the result).
class MessageRecorder {
 public:
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
  MessageRecorder() = default;
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  // Creates a window of the recorder's own class (registered on first
  // use) on the calling thread, recording from WM_NCCREATE on.
  HWND create(const char* name = "", DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0,
              DWORD exStyle = 0);
  // Subclasses an existing window.
  void attach(HWND hwnd);
  void setHandler(Handler h) { handler_ = std::move(h); }

  std::vector<RecordedMessage> messages() const;
  // The messages whose number is in the list, in order, as numbers.
  std::vector<UINT> sequence(std::initializer_list<UINT> only = {}) const;
  // The messages with that number.
  std::vector<RecordedMessage> of(UINT msg) const;
  std::size_t count(UINT msg) const { return of(msg).size(); }
  void clear();

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  struct Entry {
    MessageRecorder* rec;
    WNDPROC previous;
  };
  static std::mutex& mapMutex();
  static std::map<HWND, Entry>& map();
  static MessageRecorder*& creating();

  mutable std::mutex m_;
  std::vector<RecordedMessage> log_;
  std::vector<HWND> windows_;
  Handler handler_;
};

// ---- implementation ----

inline void UiThread::loop() {
  if (apartment_) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
  if (apartment_) zui::BecomeUiThread();
  {
    std::lock_guard<std::mutex> lk(m_);
    id_ = GetCurrentThreadId();
  }
  cv_.notify_all();
  BOOL r;
  while ((r = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  exitCode_ = static_cast<int>(msg.wParam);
  if (apartment_) {
    zui::LeaveUiThread();
    CoUninitialize();
  }
}

inline std::mutex& MessageRecorder::mapMutex() {
  static std::mutex m;
  return m;
}
inline std::map<HWND, MessageRecorder::Entry>& MessageRecorder::map() {
  static std::map<HWND, Entry> m;
  return m;
}
inline MessageRecorder*& MessageRecorder::creating() {
  thread_local MessageRecorder* r = nullptr;
  return r;
}

inline MessageRecorder::~MessageRecorder() {
  std::lock_guard<std::mutex> lk(mapMutex());
  for (auto it = map().begin(); it != map().end();) {
    if (it->second.rec == this) {
      if (IsWindow(it->first))
        SetWindowLongPtrA(it->first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
      it = map().erase(it);
    } else {
      ++it;
    }
  }
}

inline LRESULT MessageRecorder::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Entry e{nullptr, nullptr};
  {
    std::lock_guard<std::mutex> lk(mapMutex());
    auto it = map().find(hwnd);
    if (it != map().end()) {
      e = it->second;
    } else if (creating()) {
      e = Entry{creating(), nullptr};
      map()[hwnd] = e;
      creating() = nullptr;
    }
  }
  LRESULT result = 0;
  bool handled = false;
  if (e.rec) {
    {
      std::lock_guard<std::mutex> lk(e.rec->m_);
      e.rec->log_.push_back({hwnd, msg, wParam, lParam, GetCurrentThreadId()});
    }
    if (e.rec->handler_) handled = e.rec->handler_(hwnd, msg, wParam, lParam, result);
  }
  if (!handled)
    result =
        e.previous ? CallWindowProcA(e.previous, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> lk(mapMutex());
    map().erase(hwnd);
  }
  return result;
}

inline HWND MessageRecorder::create(const char* name, DWORD style, HWND parent, int id, DWORD exStyle) {
  static const char* kClass = "ZtMessageRecorder";
  WNDCLASSA wc{};
  if (!GetClassInfoA(HINSTANCE(), kClass, &wc)) {
    wc.lpfnWndProc = &MessageRecorder::Proc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
  }
  creating() = this;
  HWND h = CreateWindowExA(exStyle, kClass, name, style, 0, 0, 100, 100, parent, HMENU(static_cast<std::uint32_t>(id)),
                           HINSTANCE(), nullptr);
  creating() = nullptr;
  return h;
}

inline void MessageRecorder::attach(HWND hwnd) {
  std::lock_guard<std::mutex> lk(mapMutex());
  WNDPROC prev = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageRecorder::Proc)));
  map()[hwnd] = Entry{this, prev};
}

inline std::vector<RecordedMessage> MessageRecorder::messages() const {
  std::lock_guard<std::mutex> lk(m_);
  return log_;
}
inline std::vector<UINT> MessageRecorder::sequence(std::initializer_list<UINT> only) const {
  std::vector<UINT> out;
  std::lock_guard<std::mutex> lk(m_);
  for (const auto& m : log_) {
    bool take = only.size() == 0;
    for (UINT o : only) take = take || o == m.msg;
    if (take) out.push_back(m.msg);
  }
  return out;
}
inline std::vector<RecordedMessage> MessageRecorder::of(UINT msg) const {
  std::vector<RecordedMessage> out;
  std::lock_guard<std::mutex> lk(m_);
  for (const auto& m : log_)
    if (m.msg == msg) out.push_back(m);
  return out;
}
inline void MessageRecorder::clear() {
  std::lock_guard<std::mutex> lk(m_);
  log_.clear();
}

}  // namespace zt
