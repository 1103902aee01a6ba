#include "cydevices.h"

#include "standin/endpoint.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cyusb {

namespace {

int Reach(const std::string& where) { return standin::ReachEndpoint(where); }

// UTF-8 table text to UTF-16.
std::u16string Widen(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0 && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
      n = 2;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += n;
  }
  return out;
}

constexpr int kReplyWaitMs = 2000;

}  // namespace

DeviceList::DeviceList(const std::string& interfaceClass) {
  const char* table = std::getenv("ZELT_CYPRESS_TABLE");
  if (!table || interfaceClass != kPodInterfaceClass) return;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line) && entries_.size() < 255) {
    std::istringstream ls(line);
    unsigned vendor = 0, product = 0;
    Entry e{};
    if (!(ls >> std::hex >> vendor >> product >> e.serial >> e.endpoint)) continue;
    e.vendor = static_cast<std::uint16_t>(vendor);
    e.product = static_cast<std::uint16_t>(product);
    entries_.push_back(e);
  }
}

DeviceList::~DeviceList() { Close(); }

std::uint8_t DeviceList::DeviceCount() const { return static_cast<std::uint8_t>(entries_.size()); }

bool DeviceList::Open(std::uint8_t index) {
  Close();
  if (index >= entries_.size()) return false;
  const Entry& e = entries_[index];
  if (e.endpoint != "none" && (fd_ = Reach(e.endpoint)) < 0) return false;
  vendorId = e.vendor;
  productId = e.product;
  serialNumber = Widen(e.serial);
  return true;
}

void DeviceList::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  vendorId = productId = 0;
  serialNumber.clear();
}

bool DeviceList::BulkOut(const unsigned char* buffer, long length) {
  if (fd_ < 0 || length < 0 || (length > 0 && !buffer)) return false;
  long done = 0;
  while (done < length) {
    ssize_t n = send(fd_, buffer + done, static_cast<std::size_t>(length - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool DeviceList::BulkIn(unsigned char* buffer, long& length) {
  if (fd_ < 0 || length <= 0 || !buffer) return false;
  long got = 0;
  // One packet: its 16-bit size leads.
  while (got < 2 || got < ((buffer[0] << 8) | buffer[1])) {
    pollfd p{fd_, POLLIN, 0};
    int r = poll(&p, 1, kReplyWaitMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    ssize_t n = recv(fd_, buffer + got, static_cast<std::size_t>(length - got), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
    if (got >= length) break;
  }
  length = got;
  return got > 0;
}

}  // namespace cyusb
