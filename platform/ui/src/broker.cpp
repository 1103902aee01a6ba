/*
 * Lets top-level windows of separate processes in one scope find each other through record files
 * and exchange a few messages over Unix sockets. NewWindowValue hands out the scope-wide handles,
 * Publish writes this process's record and opens its socket, and List and Find read the records of
 * others. Outgoing messages go through OpenRequest; Post waits for its own answer, while StartSend
 * leaves its connection to the one broker thread in PollLoop, which also accepts requests and runs
 * Serve. State is shared under its mutex, and every entry point that needs the folder first
 * follows a change of scope.
 */
#include "broker.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "broker_wire.h"
#include "ui/dde.h"
#include "ui_internal.h"
#include "win/atomicfile.h"
#include "win/clock.h"
#include "win/globalmem.h"
#include "win/objnamespace.h"
#include "win/process.h"
#include "win/winscope.h"

namespace zui::detail::broker {

namespace {

using wire::Form;
using wire::Frame;
using wire::Half;
using wire::Op;
using wire::Status;

// Counters are taken from the scope's "values" file in lots of this size, so the file and its lock
// are touched once per 64 new windows.
constexpr std::uint32_t kValueBatch = 64;
constexpr int kPostAnswerMs = 5000;
constexpr int kWithdrawAnswerMs = 5000;

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// A connection that brought a request from another process.
struct Conn {
  int fd = -1;
  DWORD peerPid = 0;
  std::uint64_t peerStart = 0;
  // Bytes received but not yet decoded; only the broker thread touches them.
  std::string in;
  std::mutex mu;  // guards replied and the writes
  bool replied = false;
  // The last send brought by this connection, kept so that a later Cancel or a closed line can
  // find it.
  std::shared_ptr<SentItem> pending;

  // The first answer wins and later ones are dropped, so a window procedure that finishes after a
  // Cancel was answered sends nothing. The broker thread and window threads can both come here,
  // hence the lock. Closed sets replied under the same lock before fd is closed, which keeps a
  // late answer from going to a reused descriptor number.
  void reply(Status s, std::int64_t result) {
    std::lock_guard<std::mutex> g(mu);
    if (replied) return;
    replied = true;
    Frame f;
    f.op = Op::Reply;
    f.status = s;
    f.result = result;
    const std::string bytes = wire::Encode(f);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
};

// A send of ours waiting for its answer.
struct Call {
  std::shared_ptr<SentItem> item;
  std::string in;
};

struct State {
  std::mutex mu;  // everything below
  std::string folder;
  // Counters still free in the current batch, endValue excluded; equal values mean that a new
  // batch must be taken.
  std::uint32_t nextValue = 0, endValue = 0;
  int listenFd = -1;
  std::string socketPath;
  std::string recordPath;
  // Text of the record as last written, compared by Publish to skip rewriting an unchanged file.
  std::string lastRecord;
  int wakeFd = -1;
  bool threadStarted = false;
  std::map<int, std::shared_ptr<Conn>> conns;
  std::map<int, Call> calls;
  // Blocks copied in from other processes: local handle -> where they came from.
  struct Origin {
    // The start time goes with the process id because ids are reused: a block is only handed back
    // to the very process it came from.
    DWORD pid;
    std::uint64_t start;
    std::uint32_t handle;
  };
  std::map<std::uint32_t, Origin> origins;
};

// Allocated once and never destroyed, because the detached broker thread and the exit handler may
// still use it while static objects are being torn down.
State& S() {
  static auto* s = new State;
  return *s;
}

// Held through a whole Publish, so that an older snapshot of the windows cannot overwrite a newer
// one. It is taken before the UI mutex and the state mutex.
std::mutex& PublishMutex() {
  static auto* m = new std::mutex;
  return *m;
}

DWORD SelfPid() { return static_cast<DWORD>(::getpid()); }
std::uint64_t SelfStart() {
  static const std::uint64_t start = zw::ProcessStartTime(SelfPid());
  return start;
}

// Makes poll return so that PollLoop rebuilds its descriptor set. Needed after adding or dropping
// a descriptor, since a poll already running does not see the change.
void Wake() {
  State& s = S();
  if (s.wakeFd >= 0) {
    std::uint64_t one = 1;
    ssize_t r = ::write(s.wakeFd, &one, sizeof one);
    (void)r;
  }
}

// A 32-bit value of the table's reserved range for counter c.
std::uint32_t ValueOf(std::uint32_t c) {
  const std::uint32_t index = zw::HandleTable::kReservedBit | (c & (zw::HandleTable::kReservedBit - 1));
  // Keeps the generation within 1 to 4094. Counter 524288 gives 524288 >> 19 = 1 and so generation
  // 2; smaller counters have generation 1.
  const std::uint32_t gen = 1 + (c >> 19) % 4094;
  return (gen << 20) | index;
}

// The caller holds s.mu. The paths are cleared as well, so a second call does nothing and the next
// Publish writes its record afresh.
void RemoveOwnFiles(State& s) {
  if (!s.recordPath.empty()) ::unlink(s.recordPath.c_str());
  if (s.listenFd >= 0) {
    ::close(s.listenFd);
    s.listenFd = -1;
    ::unlink(s.socketPath.c_str());
  }
  s.recordPath.clear();
  s.socketPath.clear();
  s.lastRecord.clear();
}

void AtExit() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  const std::string folder = s.folder;
  RemoveOwnFiles(s);
  // A namespace of this process's own leaves no folder behind when no
  // other process of it has a record there.
  if (folder.empty() || zw::ObjectNamespace() != "p" + std::to_string(SelfPid()) ||
      folder.find("/w-p") == std::string::npos)
    return;
  // This process's own record and socket were removed above, so they do not count as another's in
  // this scan.
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  bool others = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && (n.ends_with(".rec") || n.ends_with(".sock"))) others = true;
  }
  ::closedir(d);
  if (others) return;
  // rmdir succeeds only on an empty folder, so the shared files have to go first.
  for (const char* n : {"values", "atoms", "lock"}) ::unlink((folder + "/" + n).c_str());
  ::rmdir(folder.c_str());
}

// With s.mu held: follows the scope the environment names now.
void FollowScope(State& s) {
  const std::string folder = zw::WindowScopeFolder();
  if (folder == s.folder) return;
  RemoveOwnFiles(s);
  s.folder = folder;
  // The rest of the batch belongs to the old folder's counter and must not be used in the new
  // scope.
  s.nextValue = s.endValue = 0;
  // The listening socket was closed above, so the broker thread has to build a set without it.
  if (s.wakeFd >= 0) Wake();
}

void PollLoop();

// With s.mu held: the broker thread (it serves the listening socket and
// reads the answers to our sends).
void EnsureThread(State& s) {
  // Must exist before the thread starts, as PollLoop puts it into each poll set as its only means
  // of being interrupted.
  if (s.wakeFd < 0) s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!s.threadStarted) {
    s.threadStarted = true;
    std::atexit(AtExit);
    std::thread(PollLoop).detach();
  }
}

// With s.mu held: the listening socket and the thread that serves it.
void EnsureListener(State& s) {
  // Failures return quietly with listenFd still -1, so the next Publish that has windows tries
  // again.
  if (s.folder.empty()) return;
  EnsureThread(s);
  if (s.listenFd >= 0) return;
  const std::string path = s.folder + "/" + std::to_string(SelfPid()) + ".sock";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its closing zero too, so a length equal to the array is already too
  // long.
  if (path.size() >= sizeof addr.sun_path) return;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  ::unlink(path.c_str());
  // bind fails when the path exists, which is why a socket file left by an earlier process with
  // this id is unlinked first.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return;
  }
  ::chmod(path.c_str(), 0600);
  // Stored only once the socket listens, so a listenFd of 0 or more means a working listener with
  // a file to remove later.
  s.listenFd = fd;
  s.socketPath = path;
  Wake();
}

// The kernel supplies these credentials, so they do not depend on anything the peer writes. pid
// may be null when only the user matters.
bool PeerIsUser(int fd, DWORD* pid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  if (cred.uid != ::geteuid()) return false;
  if (pid) *pid = static_cast<DWORD>(cred.pid);
  return true;
}

// ---- records ----

std::string RecordText(const std::vector<ForeignWnd>& wins) {
  // A record looks like "process 120 98765" followed by lines such as "window 00180003 120 Edit
  // Notes": handle in hex, thread in decimal, then class and title. ParseRecord splits at white
  // space, so class and title are escaped to read as one word each.
  std::string out = "zelt-windows 1\nprocess " + std::to_string(SelfPid()) + " " + std::to_string(SelfStart()) + "\n";
  for (const ForeignWnd& w : wins) {
    // The longest head is 27 characters plus the closing zero: "window ", 8 hex digits, a space,
    // up to 10 digits and a space.
    char head[48];
    std::snprintf(head, sizeof head, "window %08x %u ", static_cast<std::uint32_t>(w.hwnd), w.thread);
    out += head + zw::EscapeScopeField(w.cls) + " " + zw::EscapeScopeField(w.title) + "\n";
  }
  return out;
}

// True when the two header lines are well formed, even with no windows. Window lines that do not
// parse or whose value is outside the reserved range are skipped, and good ones are appended to
// out.
bool ParseRecord(const std::string& text, std::vector<ForeignWnd>* out, DWORD* pid, std::uint64_t* start) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "zelt-windows 1") return false;
  if (!std::getline(in, line)) return false;
  std::istringstream head(line);
  std::string word;
  unsigned long long p = 0, st = 0;
  if (!(head >> word >> p >> st) || word != "process") return false;
  *pid = static_cast<DWORD>(p);
  *start = st;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string value, cls, title;
    unsigned long thread = 0;
    if (!(ls >> word >> value >> thread >> cls >> title) || word != "window") continue;
    const std::uint32_t v = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
    if (!zw::HandleTable::IsReserved(v)) continue;
    out->push_back(ForeignWnd{HWND(v), *pid, st, static_cast<DWORD>(thread), zw::UnescapeScopeField(cls),
                              zw::UnescapeScopeField(title)});
  }
  return true;
}

// A file that cannot be opened gives an empty string, which ParseRecord rejects and NewWindowValue
// takes as a scope without a counter yet.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Drops the record and socket of an ended process, unless the file now
// names another (a reused process id).
void DropRecord(const std::string& folder, DWORD pid, std::uint64_t start) {
  // Everything is checked again under the scope lock, because a new process with the same id may
  // have written its record since the caller looked.
  zw::WithScopeLock(folder, [&] {
    const std::string rec = folder + "/" + std::to_string(pid) + ".rec";
    std::vector<ForeignWnd> wins;
    DWORD p = 0;
    std::uint64_t st = 0;
    if (ParseRecord(ReadFileText(rec), &wins, &p, &st) && (p != pid || st != start)) return;
    if (zw::ProcessStampRunning(pid, start)) return;
    ::unlink(rec.c_str());
    ::unlink((folder + "/" + std::to_string(pid) + ".sock").c_str());
  });
}

// Returns a copy, so callers can work on files and sockets without holding s.mu.
std::string CurrentFolder() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  FollowScope(s);
  return s.folder;
}

// ---- the sender's side of memory blocks ----

// A DDE half as it leaves: a block of ours as a copy, or a copy from the
// peer as the peer's own block again (then our copy goes after a
// successful delivery: *release).
Half OutHalf(UINT_PTR value, bool block, const ForeignWnd& to, std::uint32_t* release) {
  Half h;
  h.value = static_cast<std::uint32_t>(value);
  // Numbers up to 0xFFFF, numbers wider than 32 bits and handles that are not live blocks travel
  // as the bare number.
  if (!block || value <= 0xFFFF || value > 0xFFFFFFFFu || GlobalFlags(HGLOBAL(value)) == GMEM_INVALID_HANDLE) return h;
  {
    State& s = S();
    std::lock_guard<std::mutex> g(s.mu);
    auto it = s.origins.find(h.value);
    // A block that came from a third process does not match here and is copied like one of ours.
    if (it != s.origins.end() && it->second.pid == to.pid && it->second.start == to.start) {
      h.tag = Half::Own;
      h.value = it->second.handle;
      *release = static_cast<std::uint32_t>(value);
      return h;
    }
  }
  // h.value stays our own handle. The receiver stores it as the origin of its copy and can later
  // name the block by it instead of sending the bytes back.
  h.tag = Half::Copy;
  const SIZE_T size = GlobalSize(HGLOBAL(value));
  if (const void* p = GlobalLock(HGLOBAL(value))) {
    h.bytes.assign(static_cast<const char*>(p), size);
    GlobalUnlock(HGLOBAL(value));
  }
  return h;
}

// The value a half stands for here.
UINT_PTR InHalf(const Half& h, DWORD peerPid, std::uint64_t peerStart) {
  if (h.tag == Half::Value) return h.value;
  // The peer returns one of our blocks by its handle; it becomes 0 if that block has been freed
  // meanwhile.
  if (h.tag == Half::Own) return GlobalFlags(HGLOBAL(h.value)) == GMEM_INVALID_HANDLE ? 0 : h.value;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, h.bytes.size());
  if (!mem) return 0;
  if (!h.bytes.empty()) {
    std::memcpy(GlobalLock(mem), h.bytes.data(), h.bytes.size());
    GlobalUnlock(mem);
  }
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  // Remembered so that OutHalf can send this copy back as the peer's own block.
  s.origins[static_cast<std::uint32_t>(mem)] = State::Origin{peerPid, peerStart, h.value};
  return static_cast<UINT_PTR>(static_cast<std::uint32_t>(mem));
}

bool LiveGlobal(UINT_PTR v) { return v > 0xFFFF && v <= 0xFFFFFFFFu && GlobalFlags(HGLOBAL(v)) != GMEM_INVALID_HANDLE; }

// The request for a message to a foreign window; false when its
// parameters cannot travel.
bool BuildRequest(Op op, const ForeignWnd& to, UINT msg, WPARAM wParam, LPARAM lParam, Frame* f,
                  std::vector<std::uint32_t>* release) {
  f->op = op;
  f->hwnd = static_cast<std::uint32_t>(to.hwnd);
  f->msg = msg;
  f->wParam = static_cast<std::uint32_t>(wParam);
  std::uint32_t rel = 0;
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null structure, or a length without data, is refused. A length of 0 is fine and sends no
    // bytes.
    if (!cds || (cds->cbData && !cds->lpData)) return false;
    f->form = Form::CopyData;
    // dwData is carried as a number only; a pointer in it means nothing to the receiver.
    f->raw = cds->dwData;
    if (cds->cbData) f->bytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    return true;
  }
  // The lParam of an EXECUTE is the command block itself, not a packed pair.
  if (msg == WM_DDE_EXECUTE) {
    f->form = Form::Block;
    f->lo = OutHalf(static_cast<UINT_PTR>(lParam), true, to, &rel);
  } else if (zui::DdePacked(msg) && (msg != WM_DDE_ACK || UnpackDDElParam(msg, lParam, nullptr, nullptr))) {
    UINT_PTR lo = 0, hi = 0;
    if (!UnpackDDElParam(msg, lParam, &lo, &hi)) return false;
    f->form = Form::Packed;
    // ADVISE, DATA, POKE: a block and an item atom; ACK: a status and an
    // item atom or the command block of an EXECUTE.
    f->lo = OutHalf(lo, msg != WM_DDE_ACK && LiveGlobal(lo), to, &rel);
    // Each half may name a copy to be freed, so rel is saved and reset before the second half can
    // overwrite it.
    if (rel) release->push_back(rel);
    rel = 0;
    f->hi = OutHalf(hi, msg == WM_DDE_ACK && LiveGlobal(hi), to, &rel);
  } else {
    // Also takes a WM_DDE_ACK whose lParam does not unpack, such as the answer to an INITIATE,
    // which holds two atoms directly.
    f->form = Form::Raw;
    f->raw = static_cast<std::uint32_t>(static_cast<std::uint64_t>(lParam));
  }
  if (rel) release->push_back(rel);
  return true;
}

int Connect(const ForeignWnd& to) {
  const std::string folder = CurrentFolder();
  if (folder.empty()) return -1;
  const std::string path = folder + "/" + std::to_string(to.pid) + ".sock";
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the socket is refused.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  DWORD pid = 0;
  // The process at the other end must be the one that the record named, not merely one of the same
  // user.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsUser(fd, &pid) || pid != to.pid) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// send may take only part of the bytes, so it is repeated from where it stopped. MSG_NOSIGNAL
// turns a closed line into a false result instead of a SIGPIPE.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads one reply frame within the time; false on time-out or a closed line.
bool ReadReply(int fd, int timeoutMs, Frame* f) {
  std::string in;
  // One fixed end time covers all reads, so a peer that answers in small pieces cannot stretch the
  // wait. With 5000 ms allowed and 1200 gone, the next poll waits at most 3800.
  const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(timeoutMs);
  for (;;) {
    std::size_t used = 0;
    const auto r = wire::Decode(in, f, &used);
    if (r == wire::Decoded::Ok) return f->op == Op::Reply;
    if (r == wire::Decoded::Bad) return false;
    const std::uint64_t now = NowMs();
    if (now >= end) return false;
    pollfd p{fd, POLLIN, 0};
    int pr = ::poll(&p, 1, static_cast<int>(end - now));
    if (pr < 0 && errno == EINTR) continue;
    if (pr <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in.append(buf, static_cast<std::size_t>(n));
  }
}

void NoteGone(const ForeignWnd& to) {
  if (!zw::ProcessStampRunning(to.pid, to.start)) DropRecord(CurrentFolder(), to.pid, to.start);
  // Set last, so that the file work above cannot change the error the caller sees. The error is
  // the same whether the process ended or just could not be reached; only an ended one loses its
  // record.
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
}

// ---- the receiver's side ----

struct CopyPayload {
  // lpData points into bytes of the same object, so the payload must outlive the handling of the
  // message; SentItem::keep holds it.
  COPYDATASTRUCT cds{};
  std::string bytes;
};

// The thread of a live top-level window of ours with a scope value; 0 when none.
DWORD LocalTarget(std::uint32_t value) {
  if (!zw::HandleTable::IsReserved(value)) return 0;
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(HWND(value));
  // Child windows are refused as well: only direct children of the desktop can be reached from
  // outside.
  if (!w || w->life != Life::Alive || w->parent != DesktopHwnd()) return 0;
  return w->thread;
}

// Builds an lParam valid in this process. Blocks become local copies and a packed pair is packed
// anew; keep is filled only for WM_COPYDATA.
LPARAM LocalParam(const Frame& f, const Conn& c, std::shared_ptr<void>* keep) {
  switch (f.form) {
    case Form::CopyData: {
      auto p = std::make_shared<CopyPayload>();
      p->bytes = f.bytes;
      p->cds.dwData = static_cast<ULONG_PTR>(f.raw);
      p->cds.cbData = static_cast<DWORD>(p->bytes.size());
      p->cds.lpData = p->bytes.empty() ? nullptr : p->bytes.data();
      *keep = p;
      return reinterpret_cast<LPARAM>(&p->cds);
    }
    case Form::Block:
      return static_cast<LPARAM>(InHalf(f.lo, c.peerPid, c.peerStart));
    case Form::Packed: {
      const UINT_PTR lo = InHalf(f.lo, c.peerPid, c.peerStart);
      const UINT_PTR hi = InHalf(f.hi, c.peerPid, c.peerStart);
      return PackDDElParam(f.msg, lo, hi);
    }
    case Form::Raw:
    default:
      return static_cast<LPARAM>(static_cast<std::uint32_t>(f.raw));
  }
}

// Message and form arrive as separate fields, so they are matched before use. Otherwise a
// WM_DDE_DATA in raw form would have its receiver unpack a plain number as a pair.
bool FormFits(const Frame& f) {
  if (f.msg == WM_COPYDATA) return f.form == Form::CopyData;
  if (f.msg == WM_DDE_EXECUTE) return f.form == Form::Block;
  if (f.msg == WM_DDE_ACK) return f.form == Form::Packed || f.form == Form::Raw;
  if (zui::DdePacked(f.msg)) return f.form == Form::Packed;
  return f.form == Form::Raw;
}

void Serve(const std::shared_ptr<Conn>& c, const Frame& f) {
  if (f.op == Op::Cancel) {
    std::shared_ptr<SentItem> item = c->pending;
    if (!item) return;
    bool withdrawn = false;
    {
      // started is tested and cancelled set under one lock, so the two cannot straddle the moment
      // the window's thread takes up the send.
      std::lock_guard<std::mutex> lk(zw::WaitMutex());
      if (!item->started && !item->done) {
        item->cancelled = true;
        withdrawn = true;
      }
    }
    // Late tells the sender that the message can no longer be called back. If the result was
    // already sent, this reply is dropped.
    c->reply(withdrawn ? Status::Withdrawn : Status::Late, 0);
    return;
  }
  if (f.op != Op::Send && f.op != Op::Post) return;
  // The sender's own choice of message is not relied on; the receiver applies Crosses again.
  if (!Crosses(f.msg, f.op == Op::Send) || !FormFits(f)) {
    c->reply(Status::Denied, 0);
    return;
  }
  const DWORD thread = LocalTarget(f.hwnd);
  if (!thread) {
    c->reply(Status::Gone, 0);
    return;
  }
  std::shared_ptr<void> keep;
  const LPARAM lParam = LocalParam(f, *c, &keep);
  if (f.op == Op::Post) {
    const bool ok = PostTo(thread, MSG{HWND(f.hwnd), f.msg, f.wParam, lParam, GetTickCount(), POINT{0, 0}}, false);
    // No window took the message, so the pair packed by LocalParam has to be freed here.
    if (!ok && zui::DdePacked(f.msg)) FreeDDElParam(f.msg, lParam);
    c->reply(ok ? Status::Ok : Status::Gone, 0);
    return;
  }
  auto item = std::make_shared<SentItem>();
  item->hwnd = HWND(f.hwnd);
  item->msg = f.msg;
  item->wParam = f.wParam;
  item->lParam = lParam;
  item->foreign = true;
  item->keep = keep;
  // Weak, because the connection holds the item through pending; a strong pointer back would keep
  // both alive for good.
  std::weak_ptr<Conn> weak = c;
  item->onDone = [weak](SentItem& it) {
    if (auto conn = weak.lock())
      conn->reply(it.aborted ? Status::Gone : Status::Ok, static_cast<std::int64_t>(it.result));
  };
  c->pending = item;
  if (!EnqueueSent(thread, item)) c->reply(Status::Gone, 0);
}

// The peer closed its end: a send it gave up on is withdrawn.
void Closed(const std::shared_ptr<Conn>& c) {
  if (auto item = c->pending) {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    if (!item->started) item->cancelled = true;
  }
  // Waits for a reply being written to finish and blocks later ones, so the caller may close the
  // descriptor afterwards.
  std::lock_guard<std::mutex> g(c->mu);
  c->replied = true;
}

// A null frame means that the line closed or brought something unusable, and the item ends
// aborted. Gone aborts it too; other statuses are left in foreignStatus for the sender to read.
// Both callers hold s.mu, so the order is s.mu first, then WaitMutex.
void Answered(Call& call, const Frame* f) {
  auto& item = call.item;
  {
    std::lock_guard<std::mutex> lk(zw::WaitMutex());
    if (!item->done) {
      if (!f) {
        item->aborted = true;
      } else {
        item->foreignStatus = static_cast<int>(f->status);
        item->result = static_cast<LRESULT>(f->result);
        if (f->status == Status::Gone) item->aborted = true;
      }
      item->done = true;
    }
    zw::WakeWaiters();
  }
}

void PollLoop() {
  State& s = S();
  std::vector<pollfd> fds;
  char buf[65536];
  for (;;) {
    // The set is rebuilt each round, since other threads may have added a call or replaced the
    // listener.
    fds.clear();
    {
      std::lock_guard<std::mutex> g(s.mu);
      fds.push_back(pollfd{s.wakeFd, POLLIN, 0});
      if (s.listenFd >= 0) fds.push_back(pollfd{s.listenFd, POLLIN, 0});
      for (auto& [fd, c] : s.conns) fds.push_back(pollfd{fd, POLLIN, 0});
      for (auto& [fd, c] : s.calls) fds.push_back(pollfd{fd, POLLIN, 0});
    }
    int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (const pollfd& p : fds) {
      if (!p.revents) continue;
      if (p.fd == s.wakeFd) {
        std::uint64_t v;
        // One read resets the counter to 0, however many times Wake was called.
        ssize_t r = ::read(s.wakeFd, &v, sizeof v);
        (void)r;
        continue;
      }
      std::shared_ptr<Conn> conn;
      bool isCall = false, isListen = false;
      {
        // The descriptor is looked up again, as it may have left the tables while poll was
        // running.
        std::lock_guard<std::mutex> g(s.mu);
        if (p.fd == s.listenFd) {
          isListen = true;
        } else if (auto it = s.conns.find(p.fd); it != s.conns.end()) {
          conn = it->second;
        } else if (s.calls.count(p.fd)) {
          isCall = true;
        } else {
          continue;
        }
      }
      if (isListen) {
        int fd = ::accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        DWORD pid = 0;
        if (!PeerIsUser(fd, &pid)) {
          ::close(fd);  // another user's process never reaches a window
          continue;
        }
        auto c = std::make_shared<Conn>();
        c->fd = fd;
        c->peerPid = pid;
        c->peerStart = zw::ProcessStartTime(pid);
        std::lock_guard<std::mutex> g(s.mu);
        s.conns[fd] = c;
        continue;
      }
      // Sockets of our own sends are in blocking mode, so MSG_DONTWAIT is what keeps this thread
      // from stalling on them.
      ssize_t got = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (conn) {
        if (got <= 0) {
          // Must come before the close, so that no window thread still writes its answer to this
          // descriptor.
          Closed(conn);
          std::lock_guard<std::mutex> g(s.mu);
          s.conns.erase(p.fd);
          ::close(p.fd);
          continue;
        }
        conn->in.append(buf, static_cast<std::size_t>(got));
        // One read may hold several frames, such as a Send and its Cancel, or only part of one,
        // which waits in conn->in for more.
        for (;;) {
          Frame f;
          std::size_t used = 0;
          const auto r = wire::Decode(conn->in, &f, &used);
          if (r == wire::Decoded::NeedMore) break;
          if (r == wire::Decoded::Bad) {
            Closed(conn);
            std::lock_guard<std::mutex> g(s.mu);
            s.conns.erase(p.fd);
            ::close(p.fd);
            break;
          }
          conn->in.erase(0, used);
          // Called without s.mu: Serve can reach InHalf, which locks that mutex itself and would
          // deadlock.
          Serve(conn, f);
        }
        continue;
      }
      if (isCall) {
        std::lock_guard<std::mutex> g(s.mu);
        auto it = s.calls.find(p.fd);
        if (it == s.calls.end()) continue;
        bool finished = false;
        if (got <= 0) {
          Answered(it->second, nullptr);
          finished = true;
        } else {
          it->second.in.append(buf, static_cast<std::size_t>(got));
          Frame f;
          std::size_t used = 0;
          const auto r = wire::Decode(it->second.in, &f, &used);
          if (r == wire::Decoded::Ok && f.op == Op::Reply) {
            Answered(it->second, &f);
            finished = true;
          } else if (r != wire::Decoded::NeedMore) {
            // A bad frame, or one that is not a reply, ends the call like a closed line. An
            // incomplete one leaves it waiting.
            Answered(it->second, nullptr);
            finished = true;
          }
        }
        if (finished) {
          s.calls.erase(it);
          ::close(p.fd);
        }
      }
    }
  }
}

}  // namespace

std::uint32_t NewWindowValue() {
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  FollowScope(s);
  if (s.folder.empty()) return 0;
  // Takes the next batch. If the file holds 1280, it is set to 1344 and this process uses 1280 to
  // 1343. A random start has its low six bits cleared, so it is a multiple of 64.
  if (s.nextValue == s.endValue) {
    std::uint32_t first = 0;
    const bool ok = zw::WithScopeLock(s.folder, [&] {
      const std::string path = s.folder + "/values";
      const std::string kept = ReadFileText(path);
      // A new scope starts at a random place, so that values of two scopes
      // (a test's and its peer's elsewhere) seldom meet.
      if (kept.empty())
        first = static_cast<std::uint32_t>(std::random_device{}() & 0x3FFFFFC0u);
      else
        first = static_cast<std::uint32_t>(std::strtoul(kept.c_str(), nullptr, 10));
      zw::WriteFileAtomic(path, std::to_string(first + kValueBatch) + "\n");
    });
    if (!ok) return 0;
    s.nextValue = first;
    s.endValue = first + kValueBatch;
  }
  return ValueOf(s.nextValue++);
}

void Publish() {
  std::lock_guard<std::mutex> pub(PublishMutex());
  std::vector<ForeignWnd> wins;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto desk = GetWnd(DesktopHwnd());
    if (desk)
      for (HWND h : desk->children) {
        auto w = GetWnd(h);
        // Windows without a scope value are left out, since no other process could name them.
        if (!w || w->life != Life::Alive || !zw::HandleTable::IsReserved(static_cast<std::uint32_t>(h))) continue;
        wins.push_back(ForeignWnd{h, SelfPid(), 0, w->thread, w->cls ? w->cls->name : std::string(), w->text});
      }
  }
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  FollowScope(s);
  if (s.folder.empty()) return;
  const std::string text = RecordText(wins);
  // Without windows the record goes but the socket stays open. Clearing lastRecord makes the next
  // window write the file again.
  if (wins.empty()) {
    if (!s.recordPath.empty()) ::unlink(s.recordPath.c_str());
    s.recordPath.clear();
    s.lastRecord.clear();
    return;
  }
  // The socket comes before the record, so that a process which finds the record can already
  // connect.
  EnsureListener(s);
  if (text == s.lastRecord && !s.recordPath.empty()) return;
  const std::string path = s.folder + "/" + std::to_string(SelfPid()) + ".rec";
  // Noted only after a successful write, so a failed one is tried again at the next Publish.
  if (zw::WriteFileAtomic(path, text)) {
    s.recordPath = path;
    s.lastRecord = text;
  }
}

std::vector<ForeignWnd> List() {
  std::vector<ForeignWnd> out;
  const std::string folder = CurrentFolder();
  if (folder.empty()) return out;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return out;
  // Names are collected first, because DropRecord below deletes files from the folder being
  // listed.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.ends_with(".rec")) names.push_back(n);
  }
  ::closedir(d);
  const uid_t uid = ::geteuid();
  for (const std::string& n : names) {
    // strtoul stops at the dot, so "1234.rec" gives 1234; a name without leading digits gives 0
    // and is skipped.
    const DWORD pid = static_cast<DWORD>(std::strtoul(n.c_str(), nullptr, 10));
    if (pid == SelfPid() || pid == 0) continue;
    const std::string path = folder + "/" + n;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != uid) continue;
    std::vector<ForeignWnd> wins;
    DWORD p = 0;
    std::uint64_t start = 0;
    if (!ParseRecord(ReadFileText(path), &wins, &p, &start) || p != pid) continue;
    if (!zw::ProcessStampRunning(pid, start)) {
      DropRecord(folder, pid, start);
      continue;
    }
    out.insert(out.end(), wins.begin(), wins.end());
  }
  return out;
}

bool Find(HWND hwnd, ForeignWnd* out) {
  // Ordinary local handles are turned away here, before any record is read.
  if (!zw::HandleTable::IsReserved(static_cast<std::uint32_t>(hwnd))) return false;
  for (ForeignWnd& w : List())
    if (w.hwnd == hwnd) {
      if (out) *out = std::move(w);
      return true;
    }
  return false;
}

// Asked by the receiver for each request. An ACK passes both ways, as it is sent in answer to an
// INITIATE and posted otherwise; WM_DDE_DATA passes when posted but not when sent.
bool Crosses(UINT msg, bool sent) {
  if (msg == WM_COPYDATA) return sent;
  if (msg == WM_DDE_INITIATE) return sent;
  if (msg == WM_DDE_ACK) return true;
  return !sent && msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST;
}

// Builds the request of a call to a window of another process and connects
// to that process's broker: the connection, or -1 with the last error set
// (a request that cannot be built) or the window noted gone.
int OpenRequest(Op op, const ForeignWnd& to, UINT msg, WPARAM wParam, LPARAM lParam, Frame* f,
                std::vector<std::uint32_t>* release) {
  if (!BuildRequest(op, to, msg, wParam, lParam, f, release)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const int fd = Connect(to);
  if (fd < 0) NoteGone(to);
  return fd;
}

std::shared_ptr<SentItem> StartSend(const ForeignWnd& to, UINT msg, WPARAM wParam, LPARAM lParam) {
  Frame f;
  std::vector<std::uint32_t> release;
  const int fd = OpenRequest(Op::Send, to, msg, wParam, lParam, &f, &release);
  if (fd < 0) return nullptr;
  auto item = std::make_shared<SentItem>();
  item->hwnd = to.hwnd;
  item->msg = msg;
  {
    State& s = S();
    std::lock_guard<std::mutex> g(s.mu);
    // The thread is needed to read the answer even in a process that has no listener of its own.
    EnsureThread(s);
  }
  if (!WriteAll(fd, wire::Encode(f))) {
    ::close(fd);
    NoteGone(to);
    return nullptr;
  }
  State& s = S();
  std::lock_guard<std::mutex> g(s.mu);
  // Registered only after the request is written. An answer that comes sooner waits in the socket
  // until the broker thread polls it.
  s.calls[fd] = Call{item, {}};
  Wake();
  return item;
}

void Withdraw(const std::shared_ptr<SentItem>& item) {
  State& s = S();
  {
    // Holding s.mu through the send keeps the broker thread from closing this descriptor in
    // between.
    std::lock_guard<std::mutex> g(s.mu);
    int fd = -1;
    for (auto& [f, call] : s.calls)
      if (call.item == item) fd = f;
    if (fd < 0) return;  // answered already
    Frame f;
    f.op = Op::Cancel;
    const std::string bytes = wire::Encode(f);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  // The peer's broker thread answers at once, whatever its windows do.
  class DoneWait : public zw::Waitable {
   public:
    explicit DoneWait(std::shared_ptr<SentItem> i) : item_(std::move(i)) {}
    bool signaled(DWORD) const override { return item_->done; }

   private:
    std::shared_ptr<SentItem> item_;
  };
  // s.mu is released by now. The broker thread needs it to take in the answer, so waiting with it
  // held would always run out the time.
  std::shared_ptr<zw::Waitable> w = std::make_shared<DoneWait>(item);
  zw::WaitForObjects(&w, 1, false, kWithdrawAnswerMs);
}

BOOL Post(const ForeignWnd& to, UINT msg, WPARAM wParam, LPARAM lParam) {
  Frame f;
  std::vector<std::uint32_t> release;
  const int fd = OpenRequest(Op::Post, to, msg, wParam, lParam, &f, &release);
  if (fd < 0) return FALSE;
  Frame answer;
  // This thread reads the answer itself; the connection never enters s.calls, so the broker thread
  // leaves it alone.
  const bool ok = WriteAll(fd, wire::Encode(f)) && ReadReply(fd, kPostAnswerMs, &answer);
  ::close(fd);
  if (!ok || answer.status != Status::Ok) {
    if (ok && answer.status == Status::Denied)
      SetLastError(ERROR_ACCESS_DENIED);
    else
      NoteGone(to);
    // Nothing is freed on failure: lParam and its blocks are still the caller's.
    return FALSE;
  }
  // Delivered: the receiver has its own pair and copies; what came from it
  // went back as its own block.
  if (f.form == Form::Packed) FreeDDElParam(msg, lParam);
  for (std::uint32_t h : release) {
    GlobalFree(HGLOBAL(h));
    State& s = S();
    std::lock_guard<std::mutex> g(s.mu);
    // A stale entry would make OutHalf take a later block with the same handle for the peer's.
    s.origins.erase(h);
  }
  return TRUE;
}

}  // namespace zui::detail::broker
