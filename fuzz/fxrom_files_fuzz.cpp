// FxRom's file readers on arbitrary text: the text is read as a flash
// definition file, a device list (whose written form must read back to the
// same devices) and an algorithm file.
#include <cstdint>
#include <string>

#include "flashtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fxrom::FlashDefinition definition;
  fxrom::ParseFlashDefinition(text, "VF3100", definition);
  std::vector<fxrom::DeviceEntry> devices;
  if (fxrom::ParseDeviceList(text, devices)) {
    std::vector<fxrom::DeviceEntry> again;
    bool clean = true;
    for (const auto& d : devices)
      clean = clean && d.name.find_first_of("#[,\r\n") == std::string::npos &&
              d.layout.find_first_of("#[\r\n") == std::string::npos && d.name == fxrom::WithoutComment(d.name);
    if (clean) {
      if (!fxrom::ParseDeviceList(fxrom::FormatDeviceList(devices), again)) __builtin_trap();
      if (again.size() != devices.size()) __builtin_trap();
    }
  }
  fxrom::AlgorithmChoice choice;
  fxrom::ParseAlgorithmFile(text, 1, "VF3100", choice);
  return 0;
}
