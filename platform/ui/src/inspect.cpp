// Inspection: the UI thread's windows described as text lines, served on
// a Unix socket.  The description only reads the window tree.
#include "ui/inspect.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "menu_track.h"
#include "nonclient.h"
#include "ui/display.h"
#include "win/cquote.h"
#include "ui/zui.h"
#include "ui_internal.h"

namespace zui {

// Unity batches join this file with others: its own names stay in a namespace of their own.
namespace inspection {
namespace {

std::mutex& ProvidersMutex() {
  static std::mutex m;
  return m;
}

std::vector<InspectItemsProvider>& Providers() {
  static auto* p = new std::vector<InspectItemsProvider>;
  return *p;
}

void AppendHandle(std::string& out, HWND h) {
  if (!h) {
    out += '0';
    return;
  }
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(static_cast<std::uint32_t>(h)));
  out.append(buf, static_cast<std::size_t>(n));
}

__attribute__((format(printf, 2, 3))) void AppendFormatted(std::string& out, const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(n) + 1);
  va_start(args, format);
  std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, args);
  va_end(args);
  out.resize(at + static_cast<std::size_t>(n));
}

// The display's counters as a line of the description; "" without a display.
// With it, the last input mark the UI thread has reached (PostInputMark).
std::string ProgressLine(DWORD uiThread) {
  unsigned long long changes = 0, shown = 0;
  if (!DisplayProgress(&changes, &shown)) return std::string();
  return "display changes=" + std::to_string(changes) + " shown=" + std::to_string(shown) +
         " input=" + std::to_string(InputMarkReached(uiThread)) + "\n";
}

struct WindowFacts {
  HWND hwnd, parent, owner;
  std::string cls, text;
  UINT_PTR id = 0;
  DWORD style = 0, exStyle = 0;
  RECT rect{}, client{};
  bool visible = false, enabled = false;
};

// Pre-order from the top of the z-order, under UiMutex.
void Gather(HWND hwnd, bool parentVisible, std::vector<WindowFacts>* out) {
  using namespace detail;
  auto w = GetWnd(hwnd);
  if (!w || w->life != Life::Alive) return;
  WindowFacts f;
  f.hwnd = hwnd;
  f.parent = IsTopLevel(*w) ? HWND() : w->parent;
  f.owner = w->owner;
  f.cls = w->cls ? w->cls->name : std::string();
  f.text = w->text;
  f.id = (w->style & WS_CHILD) ? w->id : 0;
  f.style = w->style;
  f.exStyle = w->exStyle;
  f.rect = ScreenRect(*w);
  const RECT inWindow = ClientInWindow(*w);
  f.client = RECT{f.rect.left + inWindow.left, f.rect.top + inWindow.top, f.rect.left + inWindow.right,
                  f.rect.top + inWindow.bottom};
  f.visible = parentVisible && (w->style & WS_VISIBLE);
  f.enabled = !(w->style & WS_DISABLED);
  out->push_back(std::move(f));
  const bool visible = out->back().visible;
  // Only read under UiMutex: the list of children stays as it is.
  for (HWND c : w->children) Gather(c, visible, out);
}

}  // namespace
}  // namespace inspection

using namespace inspection;

void AddInspectItems(InspectItemsProvider provider) {
  std::lock_guard<std::mutex> lk(ProvidersMutex());
  Providers().push_back(std::move(provider));
}

std::string DescribeWindows(DWORD uiThread) {
  using namespace detail;
  // Nothing moves while the description is made: each window's place is worked out once.
  ClientOriginsKept origins;
  std::vector<WindowFacts> windows;
  HWND focus{}, active{}, capture{};
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto desktop = GetWnd(DesktopHwnd());
    if (desktop)
      for (HWND h : desktop->children) {
        auto w = GetWnd(h);
        if (w && w->thread == uiThread) Gather(h, true, &windows);
      }
    if (auto q = QueueOf(uiThread)) {
      focus = q->focus;
      active = q->active;
      capture = q->capture;
    }
  }
  // Providers are only ever added: the copy is brought up to date with the ones added since.
  thread_local std::vector<InspectItemsProvider> providers;
  {
    std::lock_guard<std::mutex> lk(ProvidersMutex());
    const std::vector<InspectItemsProvider>& all = Providers();
    providers.insert(providers.end(), all.begin() + static_cast<std::ptrdiff_t>(providers.size()), all.end());
  }
  std::string out;
  out.reserve(256 * windows.size() + 4096);
  out += "zelt-inspect 1\n";
  out += ProgressLine(uiThread);
  std::vector<InspectItem> items;
  for (const WindowFacts& f : windows) {
    out += "window hwnd=";
    AppendHandle(out, f.hwnd);
    out += " parent=";
    AppendHandle(out, f.parent);
    out += " owner=";
    AppendHandle(out, f.owner);
    out += " class=";
    zw::AppendCQuoted(out, f.cls);
    out += " text=";
    zw::AppendCQuoted(out, f.text);
    AppendFormatted(out,
                    " id=%llu style=0x%lx exstyle=0x%lx rect=%ld,%ld,%ld,%ld client=%ld,%ld,%ld,%ld visible=%d "
                    "enabled=%d focused=%d active=%d captured=%d\n",
                    static_cast<unsigned long long>(f.id), static_cast<unsigned long>(f.style),
                    static_cast<unsigned long>(f.exStyle), static_cast<long>(f.rect.left),
                    static_cast<long>(f.rect.top), static_cast<long>(f.rect.right), static_cast<long>(f.rect.bottom),
                    static_cast<long>(f.client.left), static_cast<long>(f.client.top),
                    static_cast<long>(f.client.right), static_cast<long>(f.client.bottom), f.visible ? 1 : 0,
                    f.enabled ? 1 : 0, f.hwnd == focus ? 1 : 0, f.hwnd == active ? 1 : 0, f.hwnd == capture ? 1 : 0);
    if (!f.visible) continue;
    items.clear();
    CaptionInspectItems(f.hwnd, &items);
    if (!f.parent) MenuBarInspectItems(f.hwnd, &items);
    MenuWindowInspectItems(f.hwnd, &items);
    for (const auto& provider : providers) provider(f.hwnd, &items);
    for (const InspectItem& item : items) {
      out += "item window=";
      AppendHandle(out, f.hwnd);
      out += " kind=";
      zw::AppendCQuoted(out, item.kind);
      AppendFormatted(out, " index=%d id=%llu", item.index, static_cast<unsigned long long>(item.id));
      out += " text=";
      zw::AppendCQuoted(out, item.text);
      out += " accel=";
      zw::AppendCQuoted(out, item.accel);
      AppendFormatted(out, " rect=%ld,%ld,%ld,%ld state=0x%x hot=%d\n", static_cast<long>(item.rect.left),
                      static_cast<long>(item.rect.top), static_cast<long>(item.rect.right),
                      static_cast<long>(item.rect.bottom), static_cast<unsigned>(item.state), item.hot ? 1 : 0);
    }
  }
  out += "end\n";
  return out;
}

// ---- the socket server ----

void detail::WaitHandlingSent(HANDLE event) {
  while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG m;
    PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

namespace inspection {
namespace {

struct Server {
  DWORD uiThread = 0;
  std::string path, waitPath;
  int listenFd = -1, waitFd = -1;
  int stopPipe[2] = {-1, -1};
  HANDLE ended;  // set when the server's thread is done
  std::thread thread;
};

std::mutex& ServerMutex() {
  static std::mutex m;
  return m;
}

Server*& TheServer() {
  static Server* s = nullptr;
  return s;
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The description made on the UI thread; before it has reached input mark
// `mark`, only the first lines and "early" (a look the client would not take).
std::string Describe(Server* s, unsigned long long mark) {
  std::string text;
  // A UI thread busy for long answers nothing this time; the client asks again.
  if (!CallOnThread(
          s->uiThread,
          [&] {
            text = InputMarkReached(s->uiThread) < mark
                       ? "zelt-inspect 1\n" + ProgressLine(s->uiThread) + "early\nend\n"
                       : DescribeWindows(s->uiThread);
          },
          10000))
    text = "zelt-inspect 1\nbusy\n";
  return text;
}

// A client of the wait socket: its request line, then the counters once
// they pass it or its time is up.  False when the server stops meanwhile.
bool AnswerWait(Server* s, int client) {
  using Clock = std::chrono::steady_clock;
  std::string request;
  const auto readUntil = Clock::now() + std::chrono::seconds(1);
  char c;
  while (request.size() < 80 && Clock::now() < readUntil) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(client, &c, 1);
    if (n <= 0 || c == '\n') break;
    request += c;
  }
  char kind[16] = {};
  unsigned long long count = 0;
  unsigned ms = 0;
  const bool read = std::sscanf(request.c_str(), "%15s %llu %u", kind, &count, &ms) == 3;
  if (read && std::strcmp(kind, "look") == 0) {
    WriteAll(client, Describe(s, count));
    return true;
  }
  if (!read || (std::strcmp(kind, "changes") != 0 && std::strcmp(kind, "shown") != 0)) {
    WriteAll(client, "bad request\n");
    return true;
  }
  const bool changes = kind[0] == 'c';
  const auto until = Clock::now() + std::chrono::milliseconds(std::min(ms, 10000u));
  for (;;) {
    unsigned long long made = 0, shown = 0;
    if (!DisplayProgress(&made, &shown) || (changes ? made > count : shown >= count) || Clock::now() >= until) break;
    pollfd p{s->stopPipe[0], POLLIN, 0};
    if (poll(&p, 1, 0) > 0) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  const std::string line = ProgressLine(s->uiThread);
  WriteAll(client, line.empty() ? "no display\n" : line);
  return true;
}

// Answers one client; false when the server stops.
bool ServeOne(Server* s) {
  pollfd p[3] = {{s->listenFd, POLLIN, 0}, {s->stopPipe[0], POLLIN, 0}, {s->waitFd, POLLIN, 0}};
  if (poll(p, 3, -1) < 0) return errno == EINTR;
  if (p[1].revents) return false;
  if (p[2].revents & POLLIN) {
    const int client = accept4(s->waitFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return true;
    const bool going = AnswerWait(s, client);
    close(client);
    return going;
  }
  if (!(p[0].revents & POLLIN)) return true;
  const int client = accept4(s->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return true;
  WriteAll(client, Describe(s, 0));
  close(client);
  return true;
}

void Serve(Server* s) {
  while (ServeOne(s)) {
  }
  SetEvent(s->ended);
}

}  // namespace
}  // namespace inspection

namespace inspection {
namespace {

// A listening socket at path, made 0600; only a socket left by an earlier
// run is replaced, never another file.  -1 with the reason in *why.
int Listen(const std::string& path, std::string* why) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    *why = "the path is empty or too long";
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *why = "another file is there";
      return -1;
    }
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *why = std::strerror(errno);
    return -1;
  }
  const mode_t old = umask(077);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int bindErrno = errno;
  umask(old);
  if (bound != 0 || listen(fd, 8) != 0) {
    *why = std::strerror(bound != 0 ? bindErrno : errno);
    close(fd);
    if (bound == 0) unlink(path.c_str());
    return -1;
  }
  return fd;
}

}  // namespace
}  // namespace inspection

bool StartInspection(DWORD uiThread, const std::string& path, std::string* error) {
  std::lock_guard<std::mutex> lk(ServerMutex());
  if (TheServer()) return true;
  auto fail = [&](const std::string& at, const std::string& why) {
    if (error) *error = "cannot serve the inspection at " + at + ": " + why;
    return false;
  };
  std::string why;
  const int fd = Listen(path, &why);
  if (fd < 0) return fail(path, why);
  // The waits are an addition: without their socket, clients look as often as they like.
  const std::string waitPath = path + ".wait";
  std::string waitWhy;
  const int waitFd = Listen(waitPath, &waitWhy);
  auto* s = new Server;
  s->uiThread = uiThread;
  s->path = path;
  s->waitPath = waitPath;
  s->listenFd = fd;
  s->waitFd = waitFd;
  if (pipe2(s->stopPipe, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    if (waitFd >= 0) {
      close(waitFd);
      unlink(waitPath.c_str());
    }
    delete s;
    return fail(path, why);
  }
  s->ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  s->thread = std::thread(&Serve, s);
  TheServer() = s;
  return true;
}

void StopInspection() {
  Server* s;
  {
    std::lock_guard<std::mutex> lk(ServerMutex());
    s = TheServer();
    TheServer() = nullptr;
  }
  if (!s) return;
  const char stop = 1;
  if (write(s->stopPipe[1], &stop, 1) < 0) {
  }
  // The server may be waiting for this thread to describe its windows.
  detail::WaitHandlingSent(s->ended);
  if (s->thread.joinable()) s->thread.join();
  CloseHandle(s->ended);
  close(s->listenFd);
  close(s->stopPipe[0]);
  close(s->stopPipe[1]);
  unlink(s->path.c_str());
  if (s->waitFd >= 0) {
    close(s->waitFd);
    unlink(s->waitPath.c_str());
  }
  delete s;
}

}  // namespace zui
