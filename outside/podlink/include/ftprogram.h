// The program-data block that FT_EE_Read fills: the leading members in
// their published order, then room for the members this system never reads.
#pragma once

#include <cstdint>

struct FT_PROGRAM_DATA {
  std::uint32_t Signature1;  // 0
  std::uint32_t Signature2;  // 0xFFFFFFFF
  std::uint32_t Version;     // structure version
  std::uint16_t VendorId;
  std::uint16_t ProductId;
  char* Manufacturer;
  char* ManufacturerId;
  char* Description;
  char* SerialNumber;  // the caller's buffer, at least 16 bytes
  std::uint32_t Reserved[64];
};

// FT_ListDevices flag: the number of devices only.
#define FT_LIST_NUMBER_ONLY 0x80000000u
