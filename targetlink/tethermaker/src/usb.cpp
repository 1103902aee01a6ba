// The USB pod adapters: Podlink devices through the FT_ functions, Cypress
// devices through the driver interface, and the Sabre-Vorn pod id.
#include <cstdint>
#include <string>

#include "cydevices.h"
#include "ftprogram.h"
#include "tether/loadedlibrary.h"
#include "tethermaker.h"
#include "win/module.h"

namespace {

using FtStatus = tether::PodLink::Status;

// Podlink's functions for the length of one call.
class Podlink {
 public:
  Podlink() : read_(library_.Function<ReadFn>("FT_EE_Read")), list_(library_.Function<ListFn>("FT_ListDevices")) {}

  // Must be true before count or identity is called, since both call through these pointers
  // without a check.
  bool usable() const { return library_ && library_.open && library_.close && read_ && list_; }

  // The number of devices; -1 when they cannot be listed.
  int count() {
    std::uint32_t n = 0;
    return list_(&n, nullptr, FT_LIST_NUMBER_ONLY) == 0 ? static_cast<int>(n) : -1;
  }

  // Vendor id, product id and serial of device index.
  bool identity(int index, int& vendor, int& product, CString& serial) {
    // Succeeds only when open, read and close all do. The outputs may already be written when
    // close fails, so callers must test the result before using them.
    void* handle = nullptr;
    if (library_.open(index, &handle) != 0) return false;
    char manufacturer[64] = {}, manufacturerId[16] = {}, description[64] = {}, number[64] = {};
    FT_PROGRAM_DATA data{};
    // The caller has to fill in the signatures and version before FT_EE_Read accepts the
    // structure, and has to supply the string buffers it writes into.
    data.Signature1 = 0;
    data.Signature2 = 0xFFFFFFFF;
    data.Version = 2;
    data.Manufacturer = manufacturer;
    data.ManufacturerId = manufacturerId;
    data.Description = description;
    data.SerialNumber = number;
    bool read = read_(handle, &data) == 0;
    if (read) {
      number[sizeof number - 1] = '\0';
      serial = number;
      vendor = data.VendorId;
      product = data.ProductId;
    }
    // Close stands first so that it also runs after a failed read; the other order would leave the
    // device open.
    return library_.close(handle) == 0 && read;
  }

 private:
  using ReadFn = FtStatus (*)(void*, FT_PROGRAM_DATA*);
  using ListFn = FtStatus (*)(void*, void*, std::uint32_t);
  // Members are initialized in this order, and the two lookups in the constructor need library_ to
  // be loaded already.
  tether::PodLink library_;
  ReadFn read_;
  ListFn list_;
};

// Works in two modes. An empty names array asks for a listing: serials are appended and their
// number is returned. Otherwise names[0] is the wanted serial and the result is a device index or
// a negative code.
int PodlinkSearch(Podlink& link, int vendorId, int productId, CStringArray& names) {
  if (!link.usable()) return -1;
  int devices = link.count();
  if (devices <= 0) return -1;
  // Mode and wanted name are taken before the loop because the loop itself adds to names.
  const bool listing = names.GetSize() == 0;
  const CString wanted = listing ? CString() : names[0];
  int matches = 0, nameMatches = 0, index = -1, nameIndex = -1;
  CString found;
  for (int i = 0; i < devices; ++i) {
    int vendor = 0, product = 0;
    CString serial;
    if (!link.identity(i, vendor, product, serial) || vendor != vendorId || product != productId) continue;
    ++matches;
    index = i;
    found = serial;
    if (listing || wanted.IsEmpty()) {
      names.Add(serial);
    } else if (serial.CompareNoCase(wanted) == 0) {
      ++nameMatches;
      nameIndex = i;
    }
  }
  if (listing) return matches;
  // A name match wins over everything else. Without one, a single adapter is still accepted and
  // its serial replaces the wanted name: with only A1 present, asking for C3 gives A1's index and
  // sets the name to A1.
  if (nameMatches) return nameMatches == 1 ? nameIndex : -3;
  if (matches == 1) {
    names[0] = found;
    return index;
  }
  return matches > 1 ? -2 : -1;
}

CString Serial(const cyusb::DeviceList& list) {
  std::u16string wide = list.serialNumber;
  return CString(reinterpret_cast<LPCWSTR>(wide.c_str()));
}

}  // namespace

unsigned GetSabreVornPodID(int index) {
  if (index == -1) return 0xFFFFFFFFu;
  // Open takes an 8-bit index, so 256 would wrap to device 0 without this check.
  if (index < 0 || index > 255) return 0;
  cyusb::DeviceList list(cyusb::kPodInterfaceClass);
  if (!list.Open(static_cast<std::uint8_t>(index))) return 0;
  const unsigned char request[4] = {0x00, 0x04, 0x00, 0x24};
  unsigned char reply[2048] = {};
  long length = sizeof reply;
  unsigned id = 0;
  // The id ends at reply[9], hence the minimum of 10 bytes. It is stored high byte first: 12 34 AB
  // CD becomes 0x1234ABCD. The cast keeps a first byte of 0x80 or more from shifting into the sign
  // of an int.
  if (list.BulkOut(request, 4) && list.BulkIn(reply, length) && length >= 10 && reply[4] == 0 && reply[5] == 0)
    id = (static_cast<unsigned>(reply[6]) << 24) | (reply[7] << 16) | (reply[8] << 8) | reply[9];
  list.Close();
  return id;
}

int GetUsbDeviceNumber(int productId, int kind, unsigned podId, CString* name) {
  if (kind == kCypressAdapter) {
    CString wanted = name ? *name : CString();
    int matches = 0, nameMatches = 0, index = -1, nameIndex = -1;
    CString found;
    {
      cyusb::DeviceList list(cyusb::kPodInterfaceClass);
      int count = list.DeviceCount();
      for (int i = 0; i < count; ++i) {
        if (!list.Open(static_cast<std::uint8_t>(i))) continue;
        bool match = list.vendorId == PodVendorId && list.productId == productId;
        CString serial = Serial(list);
        // Closed before the pod id is asked for, because GetSabreVornPodID opens the same device
        // through a list of its own. The serial has to be taken before this.
        list.Close();
        // A podId of 0 turns the filter off, and products other than SabreVornProductId ignore it.
        if (match && productId == SabreVornProductId && podId != 0) match = GetSabreVornPodID(i) == podId;
        if (!match) continue;
        ++matches;
        index = i;
        found = serial;
        if (!wanted.IsEmpty() && serial.CompareNoCase(wanted) == 0) {
          ++nameMatches;
          nameIndex = i;
        }
      }
    }
    if (nameMatches) return nameMatches == 1 ? nameIndex : -3;
    if (matches == 1) {
      if (name) *name = found;
      return index;
    }
    return matches > 1 ? -2 : -1;
  }
  if (kind == kPodlinkAdapter) {
    Podlink link;
    CStringArray names;
    // Adding one entry, even an empty one, is what puts PodlinkSearch in lookup mode rather than
    // listing mode.
    names.Add(name ? *name : CString());
    int r = PodlinkSearch(link, PodVendorId, productId, names);
    if (name) *name = names[0];
    return r;
  }
  return 0;
}

int GetUsbUniqNameArray(int productId, int kind, CStringArray* names) {
  if (!names) return 0;
  if (kind == kCypressAdapter) {
    cyusb::DeviceList list(cyusb::kPodInterfaceClass);
    int count = list.DeviceCount();
    for (int i = 0; i < count; ++i) {
      if (!list.Open(static_cast<std::uint8_t>(i))) continue;
      // The serial belongs to the device now open, so it is read before Close.
      if (list.vendorId == PodVendorId && list.productId == productId) names->Add(Serial(list));
      list.Close();
    }
  } else if (kind == kPodlinkAdapter) {
    Podlink link;
    PodlinkSearch(link, PodVendorId, productId, *names);
  } else {
    return 0;
  }
  return names->GetSize() > 0 ? 1 : 0;
}
