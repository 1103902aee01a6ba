// A target definition file on arbitrary bytes: read into a catalogue
// (alone and merged onto itself), then selected and asked as the target
// objects and the connection dialogs do.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "tetherif/CTargetProgramDefine.h"

namespace {

void putFile(const std::string& native, const std::string& bytes) {
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void Ask(CTargetProgramDefine& d, unsigned pod) {
  CString name, comment;
  CStringArray list, attributes;
  CDWordArray starts, sizes, values;
  ULONG value = 0;
  unsigned number = 0;
  d.GetProcessorName(name, comment);
  d.GetStackPointer(value);
  d.GetMcuID(number);
  d.GetFirmwareName(name, 1);
  d.GetFirmwareVersion(number);
  d.GetFirmwareDownloadAddress(value);
  d.GetFPGAName(name, 1);
  d.GetFPGAVersion(number);
  d.GetControllerNameArray(list);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    CStringArray pods;
    d.GetPodNameArray(list[i], pods);
  }
  d.GetEnableProcessorName(pod, list);
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    d.GetDefaultMap(list[i], pod, starts, sizes, attributes);
    d.GetFlashMemoryArea(list[i], starts, sizes);
    int extra = 0;
    d.GetCbusFileData(list[i], 0, 1, starts, values, extra);
    d.GetProcessorInfo("processor", list[i], name);
    d.SetProcessorName(list[i]);
  }
  d.GetMaskProcNameArray(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  fuzz::World& w = fuzz::world();
  putFile(w.dir + "/t.def", std::string(reinterpret_cast<const char*>(data), size));
  CTargetProgramDefine d;
  std::string path = w.windowsDir + "t.def";
  d.OpenFirmwareDefine(0xFFFFFFFF, 0xFFFFFFFF, path.c_str(), 0);
  d.OpenFirmwareDefine(0xFFFFFFFF, 0xFFFFFFFF, path.c_str(), 1);
  for (unsigned pod : {0xE120u, 0x2100u, 0x1000u}) {
    if (d.SyncTarget(pod, 1, 0)) Ask(d, pod);
    if (d.SyncTargetBrix(pod, 1, 1)) Ask(d, pod);
    if (d.SyncTargetUSB(pod, 1)) Ask(d, pod);
  }
  CTargetProgramDefine filtered;
  filtered.OpenFirmwareDefine(0xE120, 0x0001, path.c_str(), 0);
  return 0;
}
