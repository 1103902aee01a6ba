// Child processes.
//
// A child is started with a vfork-style clone (the child runs in the
// parent's memory, the calling thread waits until it has exec'ed) and
// execve, so a large parent's pages are never copied; fork serves where
// that clone is refused.  Everything the child needs is prepared before,
// so the child runs only async-signal-safe calls and writes no memory but
// its own stack.
// All of this layer's descriptors are close-on-exec; the child clears that
// flag only on its standard descriptors and on inheritable handles, after
// marking every other descriptor close-on-exec.  A failure between fork and
// exec travels back through a close-on-exec pipe, so CreateProcess answers
// FALSE instead of a child that ends at once.
//
// Each child gets a small reaper thread: it waits for the end without
// reaping (WNOWAIT), then reaps under a lock that TerminateProcess also
// takes, so a signal never reaches a recycled process id.  It blocks every
// signal, so the program's threads take the ones sent to the process.
#include "win/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "process_internal.h"
#include "win/env.h"
#include "win/error.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/textfile.h"
#include "win/threaddir.h"

namespace zw {

namespace {

// The variable through which a child learns which handle values it
// inherited: "value:fd:kind:access;..." (kind p pipe, f file, m mapping).
constexpr const char* kHandlesVar = "ZELT_HANDLES";

struct ChildState {
  pid_t pid = 0;
  bool exited = false;            // WaitMutex
  DWORD exitCode = STILL_ACTIVE;  // WaitMutex
  std::mutex reapMu;
  bool reaped = false;      // reapMu
  bool terminated = false;  // reapMu
  UINT terminateCode = 0;   // reapMu
};

class ProcessObject : public Waitable {
 public:
  explicit ProcessObject(std::shared_ptr<ChildState> s) : state(std::move(s)) {}
  bool signaled(DWORD) const override { return state->exited; }
  std::shared_ptr<ChildState> state;
};

DWORD exitCodeOf(int status, const ChildState& st) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    if (st.terminated && sig == SIGKILL) return st.terminateCode;
    return 0xC0000000u | static_cast<DWORD>(sig);
  }
  return 0xFFFFFFFFu;
}

void* reaperMain(void* arg) {
  std::unique_ptr<std::shared_ptr<ChildState>> holder(static_cast<std::shared_ptr<ChildState>*>(arg));
  ChildState& st = **holder;
  siginfo_t info;
  while (waitid(P_PID, static_cast<id_t>(st.pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  DWORD code;
  {
    std::lock_guard<std::mutex> lock(st.reapMu);
    int status = 0;
    pid_t r;
    do {
      r = waitpid(st.pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    st.reaped = true;
    // The status is lost when someone else reaped the child.
    code = r == st.pid ? exitCodeOf(status, st) : 0xFFFFFFFFu;
  }
  {
    std::lock_guard<std::mutex> lock(WaitMutex());
    st.exitCode = code;
    st.exited = true;
  }
  WakeWaiters();
  return nullptr;
}

bool startReaper(const std::shared_ptr<ChildState>& st) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 64 * 1024);
  auto* arg = new std::shared_ptr<ChildState>(st);
  // The thread starts with every signal blocked: a signal sent to the process is taken by a thread of
  // the program, where the program's own blocking applies (a handler running here could find a file
  // the program holds the signal back for, made but not registered yet).
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_t t;
  int rc = pthread_create(&t, &attr, reaperMain, arg);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attr);
  if (rc != 0) delete arg;
  return rc == 0;
}

// ---- program search ----

bool isFile(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDir(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool endsWithExe(std::string_view s) {
  if (s.size() < 4) return false;
  std::string_view tail = s.substr(s.size() - 4);
  return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'e' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'x' &&
         std::tolower(static_cast<unsigned char>(tail[3])) == 'e';
}

std::size_t lastSeparator(std::string_view s) { return s.find_last_of("/\\"); }

bool hasFolder(std::string_view s) {
  return lastSeparator(s) != std::string_view::npos ||
         (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0])));
}

// The names a program may have on disk: ".exe" added to a name without an
// extension when searching, and "X" for "X.exe".
std::vector<std::string> candidateNames(std::string_view name, bool search) {
  std::vector<std::string> out;
  std::size_t sep = lastSeparator(name);
  std::string_view last = sep == std::string_view::npos ? name : name.substr(sep + 1);
  if (search && last.find('.') == std::string_view::npos) out.emplace_back(std::string(name) + ".exe");
  out.emplace_back(name);
  if (endsWithExe(name)) out.emplace_back(name.substr(0, name.size() - 4));
  return out;
}

std::string programFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string p(buf, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

// The first of the names that is a file: every name as written before any
// in another case ("x.exe" is most often the file "x", found so without
// reading the folder); "" when none is.
std::string firstFile(const std::vector<std::string>& names) {
  for (const auto& n : names) {
    std::string p = ToNativeExact(n);
    if (isFile(p)) return p;
  }
  for (const auto& n : names) {
    std::string p = ToNative(n);
    if (isFile(p)) return p;
  }
  return {};
}

// Resolves a program name; "" with the last error set when none is found.
std::string resolveProgram(std::string_view name, bool search) {
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  auto names = candidateNames(name, search);
  if (hasFolder(name) || !search) {
    if (std::string p = firstFile(names); !p.empty()) return p;
    std::string p = ToNative(name);
    std::size_t slash = p.rfind('/');
    bool folderMissing =
        hasFolder(name) && (p.empty() || (slash != std::string::npos && slash > 0 && !isDir(p.substr(0, slash))));
    SetLastError(folderMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return {};
  }
  // The program's own folder, then PATH; never the current folder (an empty or relative entry of PATH
  // names it too): the current folder is often a document's, and a file a person was given must not
  // choose the program that runs.
  std::vector<std::string> folders{programFolder()};
  const std::string pathValue = GetEnvNative("PATH").value_or("");
  for (std::string_view entry : SplitList(pathValue, ':'))
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
  for (const auto& folder : folders) {
    if (folder.empty()) continue;
    std::vector<std::string> inFolder;
    for (const auto& n : names) inFolder.push_back(folder + "/" + n);
    if (std::string p = firstFile(inFolder); !p.empty()) return p;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return {};
}

// ---- starting ----

struct Inherited {
  DWORD value;
  int fd;
  char kind;
  DWORD access;
};

struct Launch {
  std::string path;
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string cwd;
  int stdFds[3] = {-1, -1, -1};
  std::vector<int> keep;
  pid_t endWithParent = 0;  // the parent whose end ends the child too, 0 for none
  bool newGroup = false;    // CREATE_NEW_PROCESS_GROUP: the child leads a process group of its own
};

struct Failure {
  int stage;  // 0 descriptors, 1 current folder, 2 exec
  int err;
};

// The code a child runs before exec is not instrumented: in the clone it
// shares the parent's memory, where a sanitizer's shadow writes would stay.
#if defined(__SANITIZE_ADDRESS__)
#define ZW_CHILD_CODE __attribute__((no_sanitize("address")))
#else
#define ZW_CHILD_CODE
#endif

ZW_CHILD_CODE [[noreturn]] void failInChild(int reportFd, int stage, int err) {
  Failure f{stage, err};
  ssize_t n = write(reportFd, &f, sizeof f);
  (void)n;
  _exit(127);
}

ZW_CHILD_CODE void markAllCloseOnExec(int from) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(from), ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
  for (int fd = from; fd < 65536; ++fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

// Runs in the child between fork and exec: async-signal-safe calls only.
ZW_CHILD_CODE [[noreturn]] void childMain(const Launch& l, char* const* argv, char* const* envp, int reportFd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, nullptr);
  // Its descendants stay in the group, so a job ends them with it.
  if (l.newGroup && setpgid(0, 0) != 0) failInChild(reportFd, 0, errno);
  if (l.endWithParent) {
    // The kernel sends SIGTERM when the parent ends, however it ends; a parent gone already ends us now.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) failInChild(reportFd, 0, errno);
    if (getppid() != l.endWithParent) _exit(128 + SIGTERM);
  }

  int copies[3];
  for (int i = 0; i < 3; ++i) {
    copies[i] = fcntl(l.stdFds[i], F_DUPFD_CLOEXEC, 3);
    if (copies[i] < 0) failInChild(reportFd, 0, errno);
  }
  for (int i = 0; i < 3; ++i)
    if (dup2(copies[i], i) < 0) failInChild(reportFd, 0, errno);
  markAllCloseOnExec(3);
  for (int fd : l.keep)
    if (fd >= 3) fcntl(fd, F_SETFD, 0);
  if (!l.cwd.empty() && chdir(l.cwd.c_str()) != 0) failInChild(reportFd, 1, errno);
  execve(l.path.c_str(), argv, envp);
  failInChild(reportFd, 2, errno);
}

std::atomic<bool> gForkStarts{false};

struct CloneArgs {
  const Launch* launch;
  char* const* argv;
  char* const* envp;
  const int* report;
};

// The clone's entry.  Until exec it runs in the parent's memory, so no
// handler of the parent may run here: those are set back to the default
// (exec would do so anyway) before childMain unblocks signals.
ZW_CHILD_CODE int cloneEntry(void* p) {
  const CloneArgs& a = *static_cast<const CloneArgs*>(p);
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) != 0) continue;
    if (!(now.sa_flags & SA_SIGINFO) && (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN)) continue;
    sigaction(sig, &dfl, nullptr);
  }
  close(a.report[0]);
  childMain(*a.launch, a.argv, a.envp, a.report[1]);
}

// Starts the child: the process id, or -1 with errno set.
pid_t startChild(const Launch& l, char* const* argv, char* const* envp, const int* report) {
  if (!gForkStarts.load(std::memory_order_relaxed)) {
    // childMain's few calls need little; exec's arguments are read from the parent's memory.
    constexpr std::size_t kStack = 256 * 1024;
    void* stack = mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack != MAP_FAILED) {
      CloneArgs args{&l, argv, envp, report};
      // Every signal held back until the child has set its handlers to the default.
      sigset_t all, before;
      sigfillset(&all);
      pthread_sigmask(SIG_SETMASK, &all, &before);
      const int errnoBefore = errno;
      pid_t pid = clone(cloneEntry, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &args);
      const int err = errno;
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      munmap(stack, kStack);
      if (pid > 0) {
        errno = errnoBefore;  // the child's calls wrote this thread's errno
        return pid;
      }
      if (err != ENOSYS && err != EINVAL && err != EPERM) {
        errno = err;
        return -1;
      }
    }
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    childMain(l, argv, envp, report[1]);
  }
  return pid;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

BOOL launch(Launch& l, PROCESS_INFORMATION* info) {
  std::vector<char*> argv = pointers(l.argv);
  std::vector<char*> envp = pointers(l.env);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  pid_t pid = startChild(l, argv.data(), envp.data(), report);
  if (pid < 0) {
    SetLastErrorFromErrno();
    close(report[0]);
    close(report[1]);
    return FALSE;
  }
  close(report[1]);
  Failure f{};
  ssize_t n;
  do {
    n = read(report[0], &f, sizeof f);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof f)) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (f.stage == 1)
      SetLastError(ERROR_DIRECTORY);
    else
      SetLastError(ErrorFromErrno(f.err));
    return FALSE;
  }

  auto st = std::make_shared<ChildState>();
  st->pid = pid;
  if (!startReaper(st)) {
    kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  HANDLE hp = NewHandle(std::make_shared<ProcessObject>(st), Kind::Process);
  HANDLE ht = NewHandle(std::make_shared<ProcessObject>(st), Kind::Thread);
  info->hProcess = hp;
  info->hThread = ht;
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);  // the main thread's id is the process id
  return TRUE;
}

// A standard descriptor for the child: the handle's descriptor, or
// /dev/null for a missing handle (a closed descriptor 0-2 in a child would
// be taken by its next open file).
int stdFdFor(HANDLE h, int index, std::vector<std::shared_ptr<FdObject>>& hold, int& devNull) {
  std::shared_ptr<FdObject> obj = h ? ObjectFromHandle<FdObject>(h) : detail::StdObject(index);
  if (obj && obj->fd() >= 0) {
    hold.push_back(obj);
    return obj->fd();
  }
  if (devNull < 0) devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  return devNull;
}

std::vector<Inherited> inheritableHandles(std::vector<std::shared_ptr<HandleObject>>& hold) {
  std::vector<Inherited> out;
  for (const auto& e : HandleTable::instance().entries()) {
    if (auto* f = dynamic_cast<FdObject*>(e.obj.get())) {
      if (f->inheritable && f->fd() >= 0) {
        out.push_back({e.token, f->fd(), f->isPipe ? 'p' : 'f', f->access});
        hold.push_back(e.obj);
      }
      continue;
    }
    int fd;
    DWORD access;
    if (detail::MappingInheritInfo(*e.obj, fd, access)) {
      out.push_back({e.token, fd, 'm', access});
      hold.push_back(e.obj);
    }
  }
  return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

BOOL start(std::string_view program, bool search, std::vector<std::string> argv,
           const std::vector<std::string>* environment, std::string_view currentDirectory, const ChildStdio& stdio,
           bool inheritHandles, PROCESS_INFORMATION* info, bool endWithParent = false, bool newGroup = false) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Launch l;
  if (endWithParent) l.endWithParent = getpid();
  l.newGroup = newGroup;
  if (environment) {
    for (const auto& e : *environment) {
      // The dynamic loader reads only NAME=value entries: "LD_main.c" as a
      // -z@ argument is harmless, "LD_PRELOAD=x" is not.
      if (startsWith(e, "LD_") && e.find('=') != std::string::npos) {
        SetLastError(ERROR_BAD_ENVIRONMENT);
        return FALSE;
      }
      std::size_t eq = e.find('=');
      if (eq != std::string::npos && IsPathVariable(std::string_view(e).substr(0, eq))) {
        std::string value = e.substr(eq + 1);
        std::string native = PathListToNative(value);
        l.env.push_back(native == value ? e : "PATH=" + native);
      } else {
        l.env.push_back(e);
      }
    }
  }
  if (detail::IsInterpreterName(program)) {
    detail::RouteToInterpreter(program, {}, l.path, argv);
  } else {
    l.path = resolveProgram(program, search);
    if (l.path.empty()) return FALSE;
    std::string resolved = l.path;
    detail::RouteToInterpreter(program, resolved, l.path, argv);
  }
  if (l.path.empty()) return FALSE;
  if (currentDirectory.empty() && HasThreadCurrentDirectory()) {
    l.cwd = CurrentDirectoryNative();
  } else if (!currentDirectory.empty()) {
    l.cwd = ToNative(currentDirectory);
    if (!isDir(l.cwd)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  l.argv = std::move(argv);
  if (l.argv.empty()) l.argv.emplace_back(program);

  std::vector<std::shared_ptr<FdObject>> holdStd;
  std::vector<std::shared_ptr<HandleObject>> holdInherited;
  int devNull = -1;
  l.stdFds[0] = stdFdFor(stdio.input, 0, holdStd, devNull);
  l.stdFds[1] = stdFdFor(stdio.output, 1, holdStd, devNull);
  l.stdFds[2] = stdFdFor(stdio.error, 2, holdStd, devNull);

  std::string handlesValue;
  if (inheritHandles) {
    for (const auto& h : inheritableHandles(holdInherited)) {
      l.keep.push_back(h.fd);
      char item[64];
      snprintf(item, sizeof item, "%s%u:%d:%c:%x", handlesValue.empty() ? "" : ";", h.value, h.fd, h.kind, h.access);
      handlesValue += item;
    }
  }
  if (!environment) {
    for (auto& e : EnvironmentSnapshot())
      if (!startsWith(e, std::string(kHandlesVar) + "=")) l.env.push_back(std::move(e));
    if (!handlesValue.empty()) l.env.push_back(std::string(kHandlesVar) + "=" + handlesValue);
  }

  BOOL ok = launch(l, info);
  if (devNull >= 0) {
    DWORD e = GetLastError();
    close(devNull);
    SetLastError(e);
  }
  return ok;
}

std::shared_ptr<ProcessObject> processOf(HANDLE h) { return ObjectFromHandle<ProcessObject>(h, Kind::Process); }

// A job: the processes assigned to it, each ended with its process group
// (a process started with CREATE_NEW_PROCESS_GROUP leads one, and its
// descendants stay in it).
class JobObject : public KernelObject {
 public:
  std::mutex mu;
  std::vector<std::shared_ptr<ChildState>> members;
};

std::shared_ptr<JobObject> jobOf(HANDLE h) { return ObjectFromHandle<JobObject>(h, Kind::Other); }

const HANDLE kCurrentProcess = HANDLE(0xFFFFFFFFu);

}  // namespace

namespace detail {
void StartChildrenByFork(bool on) { gForkStarts.store(on, std::memory_order_relaxed); }
}  // namespace detail

std::string FindProgram(std::string_view name) { return resolveProgram(name, true); }

bool ProcessAlive(DWORD processId) {
  if (processId == 0 || processId > 0x7FFFFFFFu) return false;
  // Signal 0 only asks: EPERM is a process of another user.
  return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

std::uint64_t ProcessStartTime(DWORD processId) {
  char state = 0;
  long parent = 0;
  std::uint64_t start = 0;
  if (processId == 0 || processId > 0x7FFFFFFFu) return 0;
  if (!detail::ReadProcStat(static_cast<int>(processId), state, parent, start)) return 0;
  if (state == 'Z' || state == 'X' || state == 'x') return 0;
  return start;
}

bool ProcessStampRunning(DWORD processId, std::uint64_t start) {
  const std::uint64_t now = ProcessStartTime(processId);
  return now != 0 && now == start;
}

bool ProcessRunning(DWORD processId) {
  if (!ProcessAlive(processId)) return false;
  char state = 0;
  long parent = 0;
  std::uint64_t start = 0;
  return detail::ReadProcStat(static_cast<int>(processId), state, parent, start) && state != 'Z' && state != 'X' &&
         state != 'x';
}

std::vector<DWORD> ChildProcesses(DWORD parentId) {
  std::vector<DWORD> children;
  DIR* dir = ::opendir("/proc");
  if (!dir) return children;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    char state = 0;
    long parent = 0;
    std::uint64_t start = 0;
    if (detail::ReadProcStat(std::stoi(name), state, parent, start) && parent == static_cast<long>(parentId) &&
        state != 'Z' && state != 'X')
      children.push_back(static_cast<DWORD>(std::stoul(name)));
  }
  ::closedir(dir);
  return children;
}

BOOL CreateProcessArgv(std::string_view program, const std::vector<std::string>& argv,
                       const std::vector<std::string>* environment, std::string_view currentDirectory,
                       const ChildStdio& stdio, PROCESS_INFORMATION* info, bool inheritHandles, bool endWithParent) {
  return start(program, true, argv, environment, currentDirectory, stdio, inheritHandles, info, endWithParent);
}

HANDLE InheritedHandle(DWORD parentValue) {
  static std::mutex mu;
  static std::map<DWORD, HANDLE>* adopted = new std::map<DWORD, HANDLE>();
  std::lock_guard<std::mutex> lock(mu);
  auto it = adopted->find(parentValue);
  if (it != adopted->end()) return it->second;
  const char* list = std::getenv(kHandlesVar);
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    std::size_t end = rest.find(';');
    std::string item(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    unsigned value, access;
    int fd;
    char kind;
    if (sscanf(item.c_str(), "%u:%d:%c:%x", &value, &fd, &kind, &access) != 4 || value != parentValue) continue;
    if (fcntl(fd, F_GETFD) < 0) break;
    HANDLE h;
    if (kind == 'm') {
      h = detail::AdoptMapping(fd, access);
    } else {
      auto obj = std::make_shared<FdObject>(fd);
      obj->isPipe = kind == 'p';
      obj->access = access;
      h = NewHandle(obj, kind == 'p' ? Kind::Pipe : Kind::File);
    }
    if (h) (*adopted)[parentValue] = h;
    return h;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace zw

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION processInformation) {
  if (creationFlags & (CREATE_SUSPENDED | DEBUG_PROCESS | DEBUG_ONLY_THIS_PROCESS | CREATE_UNICODE_ENVIRONMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* line = commandLine && *commandLine ? commandLine : applicationName;
  if (!line) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> argv = zw::SplitCommandLine(line);
  if (argv.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::optional<std::vector<std::string>> env;
  if (environment) {
    env.emplace();
    for (const char* p = static_cast<const char*>(environment); *p; p += std::strlen(p) + 1) env->emplace_back(p);
  }
  zw::ChildStdio stdio;
  if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    // An empty member gives the child /dev/null rather than our own stream.
    stdio.input = startupInfo->hStdInput ? startupInfo->hStdInput : INVALID_HANDLE_VALUE;
    stdio.output = startupInfo->hStdOutput ? startupInfo->hStdOutput : INVALID_HANDLE_VALUE;
    stdio.error = startupInfo->hStdError ? startupInfo->hStdError : INVALID_HANDLE_VALUE;
  }
  std::string program = applicationName ? std::string(applicationName) : argv.front();
  return zw::start(program, applicationName == nullptr, std::move(argv), env ? &*env : nullptr,
                   currentDirectory ? currentDirectory : "", stdio, inheritHandles != 0, processInformation, false,
                   (creationFlags & CREATE_NEW_PROCESS_GROUP) != 0);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto obj = zw::processOf(process);
  if (!obj) {
    // This process (its pseudo handle or a duplicate of it) is running.
    bool self = process == zw::kCurrentProcess ||
                zw::HandleTable::instance().kindOf(static_cast<std::uint32_t>(process)) == zw::Kind::Process;
    if (self)
      *exitCode = STILL_ACTIVE;
    else
      SetLastError(ERROR_INVALID_HANDLE);
    return self ? TRUE : FALSE;
  }
  std::lock_guard<std::mutex> lock(zw::WaitMutex());
  *exitCode = obj->state->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  if (process == zw::kCurrentProcess) _exit(static_cast<int>(exitCode));
  auto obj = zw::processOf(process);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto& st = *obj->state;
  std::lock_guard<std::mutex> lock(st.reapMu);
  if (st.reaped) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!st.terminated) {
    st.terminated = true;
    st.terminateCode = exitCode;
  }
  kill(st.pid, SIGKILL);
  return TRUE;
}

HANDLE CreateJobObjectA(LPSECURITY_ATTRIBUTES, LPCSTR name) {
  if (name) {
    SetLastError(ERROR_NOT_SUPPORTED);  // named jobs are not shared between processes here
    return nullptr;
  }
  return zw::NewHandle(std::make_shared<zw::JobObject>(), zw::Kind::Other);
}

BOOL AssignProcessToJobObject(HANDLE job, HANDLE process) {
  auto j = zw::jobOf(job);
  auto p = zw::processOf(process);
  if (!j || !p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(j->mu);
  j->members.push_back(p->state);
  return TRUE;
}

BOOL TerminateJobObject(HANDLE job, UINT exitCode) {
  auto j = zw::jobOf(job);
  if (!j) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(j->mu);
  for (const auto& member : j->members) {
    std::lock_guard<std::mutex> reap(member->reapMu);
    if (member->reaped) continue;  // its id may name another process by now
    if (!member->terminated) {
      member->terminated = true;
      member->terminateCode = exitCode;
    }
    // The group while its leader is unreaped: the id is not reused meanwhile.
    if (getpgid(member->pid) == member->pid) kill(-member->pid, SIGKILL);
    kill(member->pid, SIGKILL);
  }
  return TRUE;
}

DWORD GetProcessId(HANDLE process) {
  if (process == zw::kCurrentProcess) return static_cast<DWORD>(getpid());
  auto obj = zw::processOf(process);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(obj->state->pid);
}

DWORD WaitForInputIdle(HANDLE process, DWORD) {
  if (!zw::processOf(process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return 0;
}
