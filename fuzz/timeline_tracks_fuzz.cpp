// The timeline readers on arbitrary bytes: read as a track data file by the
// three readers (with the bytes' own object list beside it), as an object
// list, and through the track file set store as a profile, an object list
// and a data file of one set.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzzworld.h"
#include "timeline/readers.h"
#include "trackstore/store.h"

namespace {

void Write(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const fuzz::World& w = fuzz::world();
  const std::string track = w.dir + "/a.zxk";
  Write(track, data, size);
  Write(w.dir + "/a.zxl", data, size);
  {
    timeline::CTRKFileQuor quor;
    timeline::CTRKFileQuori4 i4;
    timeline::CTRKFileVorn vorn;
    int warning = 0;
    for (timeline::CTRKFile* reader : {static_cast<timeline::CTRKFile*>(&quor), static_cast<timeline::CTRKFile*>(&i4),
                                       static_cast<timeline::CTRKFile*>(&vorn)})
      if (timeline::TrackData* d = reader->Load(track.c_str(), &warning)) {
        // Every event is in the global list once, in line order.
        int last = -1;
        for (timeline::TrackEvent* e = d->pFirstEvent; e; e = e->pNext) {
          if (e->nNumber < last) __builtin_trap();
          last = e->nNumber;
        }
      }
    timeline::GetFileRtosKind(track.c_str());
    timeline::CTRLFile list;
    list.Load((w.dir + "/a.zxl").c_str());
  }

  static const bool made = std::filesystem::create_directories(w.dir + "/set/data");
  (void)made;
  const std::string native = w.dir + "/set";
  Write(native + "/p.zxp", data, size);
  Write(native + "/data/a00000.zxl", data, size);
  Write(native + "/data/d00000.zxk", data, size);
  const std::string set = w.windowsDir + "set";
  for (const auto& p : trackstore::ListProfiles(set).items) {
    trackstore::ListObjectLists(set, p.fileName);
    trackstore::ListDataFiles(set, p.fileName, "a00000.zxl");
    trackstore::SetProfileComment(set, p.fileName, "fuzzed");
  }
  trackstore::LocateFromDataFile(set + "\\data\\d00000.zxk");
  trackstore::LocateFromObjectList(set + "\\data\\a00000.zxl");
  return 0;
}
