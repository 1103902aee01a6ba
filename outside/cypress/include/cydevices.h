// The Cypress USB driver interface's stand-in: the devices of one driver
// interface class, opened one at a time, with the identity of the open
// device and transfers on its first bulk endpoints.
//
// The devices come from a table file named by ZELT_CYPRESS_TABLE, one a
// line: "<vendor id> <product id> <serial> <endpoint>" with hexadecimal
// ids and the endpoint "unix:<socket path>", "tcp:<port>" (127.0.0.1) or
// "none".  Every device belongs to the pods' interface class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cyusb {

// The driver interface class of the pod adapters.
inline constexpr const char* kPodInterfaceClass = "{AE18AA60-7F6A-11D4-97DD-00010229B959}";

class DeviceList {
 public:
  // The devices of that interface class (none for another class).
  explicit DeviceList(const std::string& interfaceClass);
  ~DeviceList();
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  std::uint8_t DeviceCount() const;
  // Opens device index (closing the one open before); false when there is
  // none or its endpoint cannot be reached.
  bool Open(std::uint8_t index);
  void Close();

  // The open device's identity.
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::u16string serialNumber;

  // Bulk OUT: sends length bytes.  Bulk IN: receives one reply packet of
  // at most length bytes, length becomes the count received.
  bool BulkOut(const unsigned char* buffer, long length);
  bool BulkIn(unsigned char* buffer, long& length);

 private:
  struct Entry {
    std::uint16_t vendor;
    std::uint16_t product;
    std::string serial;
    std::string endpoint;
  };
  std::vector<Entry> entries_;
  int fd_ = -1;
};

}  // namespace cyusb
