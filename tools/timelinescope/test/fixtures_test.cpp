// The fixtures beside the sources and the tracker's golden track sets, read
// in place.
#include <gtest/gtest.h>

#include <filesystem>

#include "mfc/app.h"
#include "testkit/sandbox.h"
#include "timeline/trackdoc.h"
#include "trackstore/store.h"

namespace timeline {
namespace {

namespace fs = std::filesystem;

TEST(TrackFixtures, MalformedFilesAreRefusedAndACutLastLineLoads) {
  zt::Sandbox box;
  const std::string dir = TIMELINE_TESTDATA;
  // A missing line end on the last line is no reason to refuse a track file. The name check shows
  // that the object list beside the file was read as well.
  for (const char* name : {"good.zxk", "cut_last_line.zxk"}) {
    CTrackDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument((dir + "/" + name).c_str())) << name;
    EXPECT_EQ(doc.GetObjectName(0, 2), CString("Worker")) << name;
  }
  for (const char* name : {"no_tasklist.zxk", "six_date_numbers.zxk", "empty_event_line.zxk", "long_event_line.zxk",
                           "handler_of_no_kind.zxk", "call_on_no_object.zxk"}) {
    // A new reader for each file keeps one refusal from affecting the next.
    CTRKFileQuor reader;
    int warning = 0;
    EXPECT_EQ(reader.Load((dir + "/" + name).c_str(), &warning), nullptr) << name;
  }
  CTRLFile list;
  EXPECT_EQ(list.Load((dir + "/short_object_line.zxl").c_str()), nullptr);
  // The same list object loads a good file after a refused one, so a failure must not leave it
  // unusable.
  EXPECT_NE(list.Load((dir + "/good.zxl").c_str()), nullptr);
}

// Every track data file the tracker's tests keep opens in the document, and
// every set they keep lists and edits through the store (on a copy).
TEST(TrackFixtures, TheTrackersGoldenSetsReadInPlace) {
  zt::Sandbox box;
  CWinApp app("TimelineScope");
  app.SetRegistryKey("Vantori\\Dararezidiziz\\TimelineSuite");
  const fs::path golden = TIMELINE_TRACKER_GOLDEN;
  std::error_code ec;
  // The error code covers opening the folder; if that fails, the loop body does not run. Stepping
  // with ++it reports its errors by throwing.
  for (auto it = fs::recursive_directory_iterator(golden, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    std::string ext = p.extension().string();
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast first.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".zxk" || ext == ".trk") {
      CTrackDoc doc;
      EXPECT_TRUE(doc.OnOpenDocument(p.string().c_str())) << p;
      EXPECT_NE(doc.GetData(), nullptr) << p;
    } else if (ext == ".zxp" || ext == ".trp") {
      // SetListComment writes to the set, so the work is done on a copy and the golden files stay
      // as they are. The copy lies under the sandbox root, which the store sees as drive C.
      // Overwriting lets a folder with several set files be copied again for each one.
      const fs::path copy = fs::path(box.root()) / "sets" / p.parent_path().filename();
      fs::create_directories(copy.parent_path());
      fs::copy(p.parent_path(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      const std::string folder = "C:\\sets\\" + p.parent_path().filename().string();
      auto lists = trackstore::ListObjectLists(folder, p.filename().string());
      // These must be ASSERTs, since the result is dereferenced right after.
      ASSERT_TRUE(lists) << p;
      for (const auto& l : lists->items) {
        auto data = trackstore::ListDataFiles(folder, p.filename().string(), l.fileName);
        ASSERT_TRUE(data) << l.fileName;
        EXPECT_TRUE(trackstore::SetListComment(folder, p.filename().string(), l.fileName, "edited")) << l.fileName;
      }
    }
  }
}

}  // namespace
}  // namespace timeline
