// Podlink: the USB pod access library's stand-in.  Device numbers map to
// pod emulator endpoints through a table file named by ZELT_PODLINK_TABLE,
// one device a line: "<number> unix:<socket path>" or
// "<number> tcp:<port>" (127.0.0.1) or "<number> none" (no endpoint),
// optionally followed by "<vendor id> <product id> <serial>" (hexadecimal
// ids) for FT_EE_Read.  FT_ListDevices counts the lines.  Reads wait at most
// the read time-out.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "ftprogram.h"
#include "standin/endpoint.h"

namespace podlink {

using FT_STATUS = std::uint32_t;
constexpr FT_STATUS kOk = 0;
constexpr FT_STATUS kInvalidHandle = 1;
constexpr FT_STATUS kDeviceNotFound = 2;
constexpr FT_STATUS kDeviceNotOpened = 3;
constexpr FT_STATUS kIoError = 4;

struct Device {
  int fd = -1;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::string serial;
  std::uint32_t readTimeout = 0;  // 0: wait without limit
  std::uint32_t writeTimeout = 0;
};

int Connect(const std::string& where) { return standin::ReachEndpoint(where); }

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace podlink

using namespace podlink;

extern "C" {

FT_STATUS FT_Open(int number, void** handle) {
  if (!handle) return kInvalidHandle;
  *handle = nullptr;
  const char* table = std::getenv("ZELT_PODLINK_TABLE");
  if (!table) return kDeviceNotFound;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    int n = -1;
    std::string where;
    if (!(ls >> n >> where) || n != number) continue;
    int fd = where == "none" ? -1 : Connect(where);
    if (fd < 0 && where != "none") return kDeviceNotOpened;
    auto* d = new Device;
    d->fd = fd;
    unsigned vendor = 0, product = 0;
    if (ls >> std::hex >> vendor >> product >> d->serial) {
      d->vendor = static_cast<std::uint16_t>(vendor);
      d->product = static_cast<std::uint16_t>(product);
    }
    *handle = d;
    return kOk;
  }
  return kDeviceNotFound;
}

FT_STATUS FT_Close(void* handle) {
  auto* d = static_cast<Device*>(handle);
  if (!d) return kInvalidHandle;
  if (d->fd >= 0) close(d->fd);
  delete d;
  return kOk;
}

FT_STATUS FT_ListDevices(void* count, void*, std::uint32_t flags) {
  if (!count || flags != FT_LIST_NUMBER_ONLY) return kInvalidHandle;
  std::uint32_t n = 0;
  if (const char* table = std::getenv("ZELT_PODLINK_TABLE")) {
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line))
      if (line.find_first_not_of(" \t\r") != std::string::npos) ++n;
  }
  *static_cast<std::uint32_t*>(count) = n;
  return kOk;
}

FT_STATUS FT_EE_Read(void* handle, FT_PROGRAM_DATA* data) {
  auto* d = static_cast<Device*>(handle);
  if (!d || !data) return kInvalidHandle;
  if (d->serial.empty()) return kIoError;  // no identity in the table
  data->VendorId = d->vendor;
  data->ProductId = d->product;
  if (data->SerialNumber) {
    std::strncpy(data->SerialNumber, d->serial.c_str(), 15);
    data->SerialNumber[15] = '\0';
  }
  return kOk;
}

FT_STATUS FT_SetTimeouts(void* handle, std::uint32_t readMs, std::uint32_t writeMs) {
  auto* d = static_cast<Device*>(handle);
  if (!d) return kInvalidHandle;
  d->readTimeout = readMs;
  d->writeTimeout = writeMs;
  return kOk;
}

FT_STATUS FT_Write(void* handle, const void* buffer, std::uint32_t count, std::uint32_t* written) {
  auto* d = static_cast<Device*>(handle);
  if (written) *written = 0;
  if (!d) return kInvalidHandle;
  std::uint32_t done = 0;
  while (done < count) {
    ssize_t n = send(d->fd, static_cast<const char*>(buffer) + done, count - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kIoError;
    done += static_cast<std::uint32_t>(n);
  }
  if (written) *written = done;
  return kOk;
}

FT_STATUS FT_Read(void* handle, void* buffer, std::uint32_t count, std::uint32_t* got) {
  auto* d = static_cast<Device*>(handle);
  if (got) *got = 0;
  if (!d) return kInvalidHandle;
  const long long deadline = d->readTimeout ? NowMs() + d->readTimeout : 0;
  std::uint32_t done = 0;
  while (done < count) {
    int wait = -1;
    if (deadline) {
      long long left = deadline - NowMs();
      if (left <= 0) break;
      wait = static_cast<int>(left);
    }
    pollfd p{d->fd, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) break;
    ssize_t n = recv(d->fd, static_cast<char*>(buffer) + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (got) *got = done;
      return kIoError;  // the device is gone
    }
    done += static_cast<std::uint32_t>(n);
  }
  if (got) *got = done;
  return kOk;
}

}  // extern "C"
