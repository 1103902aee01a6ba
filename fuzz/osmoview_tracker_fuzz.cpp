// The tracker's files and the log decoder over any input: the first byte
// picks the kind ('P' a profile, 'L' an object list, 'D' a track data file,
// anything else a pair list); a text is read back through its section and
// an object list also opened and applied to the Vorn kernel's name tables;
// a pair list ((offset, value) as two 32-bit words each, the kernel kind
// from the second byte) is decoded by that kernel's decoder.  'R' gives
// RAM-monitor records (four 32-bit words each, big-endian when the second
// byte is odd) and 'T' data-trace records (address, data, status) of a
// one-entry log at 0, both made into the i4 kernel's pairs and decoded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzzworld.h"
#include "kernelcodes.h"
#include "osnames.h"
#include "shell.h"
#include "trackcapture.h"
#include "trackdecode.h"
#include "trackfiles.h"
#include "ui/msgbox.h"
#include "win/pathmap.h"

namespace {

// The tracker's folder inside the fuzzing process's private one, emptied
// after each input so that no run sees what an earlier one wrote.
const std::string& FuzzFolder() {
  static const std::string folder = [] {
    const std::string native = fuzz::world().dir + "/tracker";
    std::error_code ec;
    std::filesystem::create_directories(native, ec);
    return ec ? std::string() : native;
  }();
  return folder;
}

void EmptyFuzzFolder() {
  std::error_code ec;
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(FuzzFolder(), ec)) written.push_back(entry.path());
  for (const auto& path : written) std::filesystem::remove_all(path, ec);
}

void ReadTrackerText(char kind, const std::string& text) {
  const std::string name = kind == 'P' ? "main.zxp" : kind == 'L' ? "list.zxl" : "data.zxk";
  std::ofstream(FuzzFolder() + "/" + name, std::ios::binary | std::ios::trunc) << text;
  osmo::TrackerFolder() = zw::ToWindows(FuzzFolder());
  if (kind == 'P') {
    CTrackDataProfile profile("main.abs");
    profile.Load();
    std::string out;
    profile.GetPreviousListFileName(out);
    profile.GetIntValue("LastListNumber");
  } else if (kind == 'L') {
    CTrackDataProfile profile("main.abs");
    profile.Load();
    CTrackObjectList list(name);
    list.Open(profile);
    list.ApplyNames();
    list.MakeBaseName();
    list.session.Parse(text);
  } else {
    CTrackDataFile data(name);
    data.LoadSection("[Tracks]");
    data.GetIntValue("FootmarkNumber");
  }
}

std::uint32_t FuzzWord(const std::uint8_t* data, std::size_t i) {
  return std::uint32_t{data[i]} | std::uint32_t{data[i + 1]} << 8 | std::uint32_t{data[i + 2]} << 16 |
         std::uint32_t{data[i + 3]} << 24;
}

void DecodeCapturedRecords(char kind, const std::uint8_t* data, std::size_t size) {
  osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
  std::vector<std::pair<LONG, LONG>> pairs;
  if (kind == 'R') {
    for (std::size_t at = 2; at + 16 <= size; at += 16) {
      const DWORD words[4] = {FuzzWord(data, at), FuzzWord(data, at + 4), FuzzWord(data, at + 8),
                              FuzzWord(data, at + 12)};
      osmo::RamMonitorPairs(words, (data[1] & 1) == 0, pairs);
    }
  } else {
    std::unique_ptr<CTrackStruct> layout = CreateTrackStruct();
    layout->logAddress = 0;
    std::vector<osmo::TraceWrite> writes;
    for (std::size_t at = 2; at + 12 <= size; at += 12)
      writes.push_back({FuzzWord(data, at), FuzzWord(data, at + 4), FuzzWord(data, at + 8)});
    osmo::TraceWritesToPairs(writes, *layout, (data[1] & 1) != 0, pairs);
  }
  CTrackPairSource source;
  for (const auto& [offset, value] : pairs) {
    source.offsets.push_back(offset);
    source.values.push_back(value);
  }
  if (auto log = CreateDataLog()) {
    log->Decode(source);
    for (const auto& record : log->records) record->Format();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || FuzzFolder().empty()) return 0;
  static COSObjTyp* types = MakeObjectTypeTable(osmo::kKernelVorn);
  const char kind = static_cast<char>(data[0]);
  if (kind == 'R' || kind == 'T') {
    DecodeCapturedRecords(kind, data, size);
  } else if (kind == 'P' || kind == 'L' || kind == 'D') {
    osmo::Shell().env.kernelKind = osmo::kKernelVorn;
    osmo::ObjectTypes() = types;
    ReadTrackerText(kind, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    EmptyFuzzFolder();
  } else {
    static const DWORD kKinds[] = {osmo::kKernelVorn, osmo::kKernelQuor, osmo::kKernelQuori4};
    osmo::Shell().env.kernelKind = kKinds[data[1] % 3];
    CTrackPairSource pairs;
    for (std::size_t at = 2; at + 8 <= size; at += 8) {
      const auto word = [data](std::size_t i) {
        return static_cast<LONG>(std::uint32_t{data[i]} | std::uint32_t{data[i + 1]} << 8 |
                                 std::uint32_t{data[i + 2]} << 16 | std::uint32_t{data[i + 3]} << 24);
      };
      pairs.offsets.push_back(word(at) % 16);
      pairs.values.push_back(word(at + 4));
    }
    if (auto log = CreateDataLog()) {
      log->Decode(pairs);
      for (const auto& record : log->records) record->Format();
    }
  }
  zui::ClearMessageBoxes();
  osmo::ObjectTypes() = nullptr;
  osmo::Shell() = osmo::ShellState();
  return 0;
}
