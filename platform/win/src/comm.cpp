/*
 * Serves serial devices through "COM" handles and maps the Win32 comm calls onto termios, poll and
 * ioctl. The registered opener turns a port name into a device path and wraps the descriptor in a
 * SerialPort, which the other calls get back from the handle. Time-outs, event mask and two
 * generation counters live in that object under its lock, while line settings stay in the kernel
 * and are read afresh when needed. A blocked read or WaitCommEvent polls the device together with
 * a pipe, so another thread can raise a counter, write a byte and have the sleeper see the change.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "comm_internal.h"
#include "win/env.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filedev.h"
#include "win/text.h"
#include "win/textfile.h"

namespace zw {

namespace {
// Guards the map from Ports(): upper-cased port names to device paths.
std::mutex g_portLock;
// Built on first use and not destroyed, so it can be used while other static objects are being set
// up or torn down.
std::map<std::string, std::string>& Ports() {
  static auto* m = new std::map<std::string, std::string>;
  return *m;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// Finds the device for a port name without regard to case; an entry in the map wins over the
// environment list. With ZELT_COM_PORTS set to "com3=/dev/ttyS2", the name "Com3" gives
// "/dev/ttyS2". An empty result means the port is unknown.
std::string DeviceOf(std::string_view name) {
  std::string port = Upper(std::string(name));
  {
    std::lock_guard<std::mutex> g(g_portLock);
    auto it = Ports().find(port);
    if (it != Ports().end()) return it->second;
  }
  const char* env = std::getenv("ZELT_COM_PORTS");
  if (!env) return {};
  for (std::string_view part : zw::SplitList(env, ';')) {
    const std::string item(part);
    // The split is at the first '=', so a device path may itself hold one; items without any are
    // passed over.
    size_t eq = item.find('=');
    if (eq != std::string::npos && Upper(item.substr(0, eq)) == port) return item.substr(eq + 1);
  }
  return {};
}

// The monotonic clock does not jump when the system time is set, so deadlines keep their length. 3
// s and 250000000 ns give 3250.
long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Sets the last error when the handle is no serial port, so callers can just return FALSE. The
// shared pointer keeps the object alive for the whole call.
std::shared_ptr<SerialPort> PortOf(HANDLE h) {
  auto p = ObjectFromHandle<SerialPort>(h);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

// B0 marks a rate that has no constant here. SetCommState must refuse it, because termios takes B0
// as an order to hang up.
speed_t SpeedOf(DWORD baud) {
  switch (baud) {
    case 110:
      return B110;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      return B0;
  }
}

// Searches through SpeedOf, so both directions share one table. Each rate listed here needs a case
// there, or it would be returned for B0. An unlisted speed gives 0.
DWORD BaudOf(speed_t s) {
  const DWORD bauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
  for (DWORD b : bauds)
    if (SpeedOf(b) == s) return b;
  return 0;
}

// The initializer runs for its side effect: it registers the opener during static initialization.
const bool g_registered = [] {
  RegisterDeviceOpener("COM", [](std::string_view name, DWORD access, DWORD, DWORD, DWORD, bool) -> HANDLE {
    std::string device = DeviceOf(name);
    if (device.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // O_NOCTTY keeps the device from becoming the controlling terminal of the process. The
    // descriptor is opened for both directions whatever access was asked for; the request is kept
    // in port->access.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    auto port = std::make_shared<SerialPort>(fd);
    port->access = access;
    return NewHandle(port, Kind::File);
  });
  return true;
}();
}  // namespace

SerialPort::SerialPort(int fd) : FdObject(fd) {
  // Both ends are non-blocking: the loops that drain the pipe must stop when it is empty, and a
  // writer must not hang on a full one. If no pipe can be made, the port still works, since poll
  // skips a descriptor of -1, but waiters cannot be woken early.
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
}

SerialPort::~SerialPort() {
  if (wake[0] >= 0) ::close(wake[0]);
  if (wake[1] >= 0) ::close(wake[1]);
}

// The byte carries no meaning; the generation counters say what happened. A failed write on a full
// pipe does no harm, because the pipe is then readable already.
void SerialPort::wakeWaiters() {
  char c = 1;
  if (wake[1] >= 0) (void)!::write(wake[1], &c, 1);
}

// The counter goes up before the byte is written, so a reader woken by it finds the new value.
// Reads that start later take that value as their own and are not aborted.
void SerialPort::abortReads() {
  {
    std::lock_guard<std::mutex> g(lock);
    ++abortGeneration;
  }
  wakeWaiters();
}

// Collects bytes until the buffer is full, a time-out ends the wait, the read is aborted or the
// device fails. A time-out is a success, with the count so far in *got, which may be 0.
BOOL SerialPort::read(void* buffer, DWORD toRead, DWORD* got) {
  COMMTIMEOUTS t;
  unsigned gen;
  {
    // Both are copied once: new time-outs apply from the next read on, and a counter that later
    // differs from gen means this read was aborted.
    std::lock_guard<std::mutex> g(lock);
    t = timeouts;
    gen = abortGeneration;
  }
  *got = 0;
  if (toRead == 0) return TRUE;
  // This combination asks for whatever is queued, without waiting.
  const bool immediate =
      t.ReadIntervalTimeout == 0xFFFFFFFFu && !t.ReadTotalTimeoutMultiplier && !t.ReadTotalTimeoutConstant;
  // A multiplier of 2 and a constant of 100 for 50 bytes give 2 * 50 + 100 = 200 ms for the whole
  // read. A total of 0 sets no deadline, and poll may then wait without end.
  const DWORD total = t.ReadTotalTimeoutMultiplier * toRead + t.ReadTotalTimeoutConstant;
  const long long deadline = total ? NowMs() + total : 0;
  long long intervalEnd = 0;
  char* p = static_cast<char*>(buffer);
  while (*got < toRead) {
    long long now = NowMs();
    int wait = -1;
    if (immediate) wait = 0;
    if (deadline) wait = static_cast<int>(deadline > now ? deadline - now : 0);
    // The interval counts only once some bytes have come, as intervalEnd is 0 before that. The
    // shorter limit wins: 150 ms to the deadline and 20 ms of interval left make poll wait 20 ms.
    if (intervalEnd && t.ReadIntervalTimeout && t.ReadIntervalTimeout != 0xFFFFFFFFu) {
      int w = static_cast<int>(intervalEnd > now ? intervalEnd - now : 0);
      wait = wait < 0 ? w : std::min(wait, w);
    }
    if (immediate && *got > 0) break;
    pollfd fds[2] = {{fd(), POLLIN, 0}, {wake[0], POLLIN, 0}};
    int r = ::poll(fds, 2, wait);
    if (r < 0 && errno == EINTR) continue;
    {
      std::lock_guard<std::mutex> g(lock);
      // Tested before the result of poll is used, so an abort wins over a time-out or fresh data.
      // *got still tells how many bytes were already stored.
      if (abortGeneration != gen) {
        char buf[64];
        while (::read(wake[0], buf, sizeof buf) > 0) {
        }
        SetLastError(ERROR_OPERATION_ABORTED);
        return FALSE;
      }
    }
    if (r == 0) break;  // a time-out ends the read with what came
    // A byte without a new abort count comes from SetCommMask or from an abort made before this
    // read began. It has to be taken out, or poll would return at once on every round.
    if (fds[1].revents) {
      char buf[64];
      while (::read(wake[0], buf, sizeof buf) > 0) {
      }
    }
    // Hang-up and error also go on to the read call, which turns them into the failure below.
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = ::read(fd(), p + *got, toRead - *got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      // The device is gone (a pty whose other side closed reads EIO).
      SetLastError(ERROR_NOT_READY);
      return FALSE;
    }
    *got += static_cast<DWORD>(n);
    // Restarted after each chunk, so it limits the gap between arrivals and not the whole read.
    if (t.ReadIntervalTimeout && t.ReadIntervalTimeout != 0xFFFFFFFFu) intervalEnd = NowMs() + t.ReadIntervalTimeout;
  }
  return TRUE;
}

// An empty device removes the entry, and DeviceOf then falls back to the environment list. Ports
// already open keep their descriptor.
void SetSerialPortDevice(const std::string& port, const std::string& device) {
  std::lock_guard<std::mutex> g(g_portLock);
  if (device.empty())
    Ports().erase(Upper(port));
  else
    Ports()[Upper(port)] = device;
}

}  // namespace zw

using zw::PortOf;

// Reads blank-separated key=value items into the DCB. "baud=9600 parity=E data=7 stop=1" gives
// 9600, EVENPARITY with fParity set, 7 and ONESTOPBIT. Fields not named keep their values, and
// those set before an unknown key stay changed although the call fails. Ranges are left to
// SetCommState.
BOOL BuildCommDCBA(LPCSTR definition, LPDCB dcb) {
  if (!definition || !dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string text = definition;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(at, end - at);
    at = end;
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    for (char& c : key) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (key == "baud") {
      dcb->BaudRate = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (key == "parity") {
      // Only the first letter counts, in either case; an empty value or an unknown letter means no
      // parity.
      const char c = static_cast<char>(toupper(static_cast<unsigned char>(value.empty() ? 'N' : value[0])));
      dcb->Parity = c == 'O'   ? ODDPARITY
                    : c == 'E' ? EVENPARITY
                    : c == 'M' ? MARKPARITY
                    : c == 'S' ? SPACEPARITY
                               : NOPARITY;
      dcb->fParity = dcb->Parity != NOPARITY;
    } else if (key == "data") {
      dcb->ByteSize = static_cast<BYTE>(std::atoi(value.c_str()));
    } else if (key == "stop") {
      dcb->StopBits = value == "2" ? TWOSTOPBITS : value == "1.5" ? ONE5STOPBITS : ONESTOPBIT;
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  return TRUE;
}

namespace zw {
namespace {
// The port of a handle and its terminal settings.
std::shared_ptr<SerialPort> PortSettings(HANDLE h, const void* arg, termios& t) {
  auto p = PortOf(h);
  if (!p || !arg) return nullptr;
  // Fails, among other cases, when the descriptor is not a terminal.
  if (tcgetattr(p->fd(), &t) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}
}  // namespace
}  // namespace zw

BOOL GetCommState(HANDLE h, LPDCB dcb) {
  termios t{};
  if (!zw::PortSettings(h, dcb, t)) return FALSE;
  // Cleared first, so the fields that termios has no match for read as zero.
  std::memset(dcb, 0, sizeof *dcb);
  dcb->DCBlength = sizeof *dcb;
  dcb->BaudRate = zw::BaudOf(cfgetospeed(&t));
  dcb->fBinary = 1;
  dcb->fParity = (t.c_iflag & INPCK) != 0;
  // CMSPAR makes the parity bit fixed: with it PARODD means mark and its absence space; without it
  // they mean odd and even.
  dcb->Parity = !(t.c_cflag & PARENB)  ? NOPARITY
                : (t.c_cflag & CMSPAR) ? ((t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY)
                                       : ((t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY);
  switch (t.c_cflag & CSIZE) {
    case CS5:
      dcb->ByteSize = 5;
      break;
    case CS6:
      dcb->ByteSize = 6;
      break;
    case CS7:
      dcb->ByteSize = 7;
      break;
    default:
      dcb->ByteSize = 8;
      break;
  }
  // A port set to one and a half stop bits reads back as two.
  dcb->StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
  dcb->fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  dcb->fOutX = (t.c_iflag & IXON) != 0;
  dcb->fInX = (t.c_iflag & IXOFF) != 0;
  dcb->XonChar = static_cast<char>(t.c_cc[VSTART]);
  dcb->XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  // Constants, not the state of the lines.
  dcb->fDtrControl = DTR_CONTROL_ENABLE;
  dcb->fRtsControl = RTS_CONTROL_ENABLE;
  return TRUE;
}

// Builds the new settings on a copy of the current ones; nothing reaches the device before
// tcsetattr, so a refused DCB leaves the port as it was.
BOOL SetCommState(HANDLE h, LPDCB dcb) {
  termios t{};
  auto p = zw::PortSettings(h, dcb, t);
  if (!p) return FALSE;
  speed_t speed = zw::SpeedOf(dcb->BaudRate);
  if (speed == B0 || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY || dcb->StopBits > 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Must come before the flags below: it clears IXON and PARENB and sets eight data bits, which
  // would undo them.
  cfmakeraw(&t);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  // CLOCAL ignores the modem status lines, and CREAD turns the receiver on.
  t.c_cflag |= CLOCAL | CREAD;
  // The steps below only add bits, so old ones must go first; otherwise a change from even to no
  // parity would leave PARENB set.
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= dcb->ByteSize == 5 ? CS5 : dcb->ByteSize == 6 ? CS6 : dcb->ByteSize == 7 ? CS7 : CS8;
  if (dcb->Parity != NOPARITY) t.c_cflag |= PARENB;
  if (dcb->Parity == ODDPARITY || dcb->Parity == MARKPARITY) t.c_cflag |= PARODD;
  if (dcb->Parity == MARKPARITY || dcb->Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
  if (dcb->fParity) t.c_iflag |= INPCK;
  if (dcb->StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;  // one and a half go as two
  if (dcb->fOutxCtsFlow) t.c_cflag |= CRTSCTS;
  if (dcb->fOutX) t.c_iflag |= IXON;
  if (dcb->fInX) t.c_iflag |= IXOFF;
  // A zero character keeps the one the terminal already has.
  if (dcb->XonChar) t.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
  if (dcb->XoffChar) t.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
  // The kernel's read returns as soon as one byte is there; all timing is done by poll in
  // SerialPort::read.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(p->fd(), TCSANOW, &t) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// The queue sizes are ignored; only the handle is checked.
BOOL SetupComm(HANDLE h, DWORD, DWORD) { return PortOf(h) ? TRUE : FALSE; }

BOOL GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS t) {
  auto p = PortOf(h);
  if (!p || !t) return FALSE;
  std::lock_guard<std::mutex> g(p->lock);
  *t = p->timeouts;
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS t) {
  auto p = PortOf(h);
  if (!p || !t) return FALSE;
  std::lock_guard<std::mutex> g(p->lock);
  p->timeouts = *t;
  return TRUE;
}

// The flags are independent and may be combined: the clear flags drop bytes queued in the kernel,
// PURGE_RXABORT ends a read that is waiting.
BOOL PurgeComm(HANDLE h, DWORD flags) {
  auto p = PortOf(h);
  if (!p) return FALSE;
  if (flags & PURGE_RXCLEAR) tcflush(p->fd(), TCIFLUSH);
  if (flags & PURGE_TXCLEAR) tcflush(p->fd(), TCOFLUSH);
  if (flags & PURGE_RXABORT) p->abortReads();
  return TRUE;
}

// Errors are reported as 0, and of the status only the input count is filled; it stays 0 if the
// ioctl fails.
BOOL ClearCommError(HANDLE h, LPDWORD errors, COMSTAT* stat) {
  auto p = PortOf(h);
  if (!p) return FALSE;
  if (errors) *errors = 0;
  if (stat) {
    std::memset(stat, 0, sizeof *stat);
    int n = 0;
    if (ioctl(p->fd(), FIONREAD, &n) == 0) stat->cbInQue = static_cast<DWORD>(n);
  }
  return TRUE;
}

BOOL SetCommMask(HANDLE h, DWORD mask) {
  auto p = PortOf(h);
  if (!p) return FALSE;
  {
    std::lock_guard<std::mutex> g(p->lock);
    p->mask = mask;
    // Counts calls, not changes, so setting the same mask again also ends a pending WaitCommEvent.
    ++p->maskGeneration;
  }
  p->wakeWaiters();
  return TRUE;
}

BOOL GetCommMask(HANDLE h, LPDWORD mask) {
  auto p = PortOf(h);
  if (!p || !mask) return FALSE;
  std::lock_guard<std::mutex> g(p->lock);
  *mask = p->mask;
  return TRUE;
}

// Blocks until input arrives or SetCommMask is called. EV_RXCHAR is the one event waited for; a
// mask without it returns at once with no events. The last argument is ignored, so the wait is
// synchronous.
BOOL WaitCommEvent(HANDLE h, LPDWORD events, void*) {
  auto p = PortOf(h);
  if (!p) return FALSE;
  unsigned gen;
  DWORD mask;
  {
    std::lock_guard<std::mutex> g(p->lock);
    gen = p->maskGeneration;
    mask = p->mask;
  }
  if (events) *events = 0;
  if (!(mask & EV_RXCHAR)) return TRUE;
  for (;;) {
    pollfd fds[2] = {{p->fd(), POLLIN, 0}, {p->wake[0], POLLIN, 0}};
    int r = ::poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    {
      std::lock_guard<std::mutex> g(p->lock);
      // *events is still 0 here, which tells the caller that the mask was set anew and no event
      // came.
      if (p->maskGeneration != gen) return TRUE;
    }
    // A hang-up or error is reported as EV_RXCHAR too, which keeps the wait from going on over a
    // dead device.
    if (fds[0].revents) {
      if (events) *events = EV_RXCHAR;
      return TRUE;
    }
  }
}
