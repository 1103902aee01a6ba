// The tracker's files over the fake program and the Vorn name tables: the
// first collection's profile, object list and data file, a rebuilt
// program's second list, the session code and its hash, the data folder
// that may not leave the project.
#include <gtest/gtest.h>

#include "kernelcodes.h"
#include "oleaut/safearray.h"
#include "osnames.h"
#include "shell.h"
#include "support.h"
#include "trackfiles.h"

namespace ovtest {
namespace {

// A kernel with two tasks and no other objects. Their ids and values have to agree with the names
// that SetUp places at 0x8100 and 0x8200.
class TrackKernel : public NullKernel {
 public:
  int GetObjectIds(unsigned type, CArray<DWORD, DWORD>& out) override {
    // Emptied before the type is looked at, so that a reused array does not carry task ids over
    // into another type's list.
    out.RemoveAll();
    if (type == osmo::kTypeTask)
      for (DWORD id : {1u, 2u}) out.Add(id);
    return 0;
  }
  // Task 1 gives 0x8000 + 0x100 = 0x8100 and task 2 gives 0x8200, the addresses that SetUp names
  // "idle" and "worker".
  int GetTaskValue(unsigned type, DWORD id, LONG* a) override {
    *a = type == osmo::kTypeTask ? static_cast<LONG>(0x8000 + 0x100 * id) : -1;
    return 0;
  }
};

// The hash as the System V ABI gives it, written apart from the one under test.
DWORD ReferenceHash(const std::string& text) {
  unsigned long h = 0, g = 0;
  for (const char* p = text.c_str(); *p; ++p) {
    // The cast to signed char makes bytes above 0x7F negative: 0xE3 adds -29, not 227. For plain
    // text "ab" gives 0x61, then 0x610 + 0x62 = 0x672.
    h = (h << 4) + static_cast<unsigned long>(static_cast<long>(static_cast<signed char>(*p)));
    // Bits 28 to 31 are folded into bits 4 to 7 and then cleared, so the next shift cannot push
    // them out of 32 bits. Where unsigned long is wider, the extra high bits never flow back down,
    // and the final mask drops them.
    if ((g = h & 0xF0000000UL) != 0) h ^= g >> 24;
    h &= ~g;
  }
  return static_cast<DWORD>(h & 0xFFFFFFFFUL);
}

class TrackFilesTest : public KernelTest {
 protected:
  // The base class comes first because program_ is used right after it. Names, kernel and type
  // table are all in place before the name manager is refreshed.
  void SetUp() override {
    KernelTest::SetUp();
    program_->namesAt[0x8100] = {"idle"};
    program_->namesAt[0x8200] = {"worker"};
    program_->omf->members["GetFileName"] = [](dbgfake::ScriptArgs& a) {
      if (!a.empty()) dbgfake::ScriptedObject::PutText(*a.back(), "C:\\w\\p\\main.abs");
      return S_OK;
    };
    // Reads stamp_ at each call through the captured fixture, so a test that changes stamp_ makes
    // the same program look newly built.
    program_->omf->members["GetCreationTime"] = [this](dbgfake::ScriptArgs& a) {
      VARIANT* out = a.empty() ? nullptr : dbgfake::ScriptedObject::Held(*a.back());
      // Refused before the array is created, so nothing is left allocated when there is no variant
      // to fill. Otherwise the variant takes the array over.
      if (!out) return E_FAIL;
      SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 6);
      for (LONG i = 0; i < 6; ++i) SafeArrayPutElement(array, &i, &stamp_[i]);
      out->vt = VT_ARRAY | VT_I4;
      out->parray = array;
      return S_OK;
    };
    osmo::Shell().env.kernelKind = osmo::kKernelVorn;
    osmo::Shell().kernel = &kernel_;
    types_.reset(MakeObjectTypeTable(osmo::kKernelVorn));
    osmo::ObjectTypes() = types_.get();
    osmo::NameManager().Refresh();
    osmo::TrackerFolder() = sandbox().native("");
    osmo::SeedTrackerRandom(7);
  }
  // The folder and the kernel pointer are global, and kernel_ dies with the fixture; both are
  // cleared so that the next test does not meet them.
  void TearDown() override {
    osmo::TrackerFolder().clear();
    osmo::Shell().kernel = nullptr;
    KernelTest::TearDown();
  }
  // One collection as the session makes it: the list of the build, its
  // base name on the first collection, the next data file with one entry.
  std::string Collect(int entries = 1) {
    CTrackDataProfile profile("C:\\w\\p\\main.abs");
    // The result is not checked, since the very first collection has no profile on disk yet.
    profile.Load();
    std::string listName;
    EXPECT_EQ(0, profile.GetObjectListFileName(listName));
    CTrackObjectList list(listName);
    EXPECT_EQ(0, list.Open(profile));
    std::string dataName;
    // An empty base name marks a list without data files: the list then makes the name, and it is
    // stored together with the first number. Later collections on that list only take the next
    // number.
    if (profile.baseName.empty())
      EXPECT_EQ(0, profile.SetBaseAndNextDataFileName(list.MakeBaseName(), dataName));
    else
      EXPECT_EQ(0, profile.NextDataFileName(dataName));
    CTrackDataFile data(dataName);
    EXPECT_EQ(0, data.WriteTracksSection(list));
    // Every second entry holds two lines, so entries and lines differ in number: three entries
    // give 1 + 2 + 1 = 4 lines.
    for (int i = 0; i < entries; ++i) data.AddRecordLine(i % 2 ? "1 2 3 4 5 a\n6 7 8 9 10 b" : "1 2 3 4 5 a");
    EXPECT_EQ(0, data.Save());
    return dataName;
  }
  std::string Read(const std::string& relative) {
    std::string path = relative;
    for (char& c : path)
      if (c == '\\') c = '/';
    if (path.rfind("./", 0) == 0) path = path.substr(2);
    return sandbox().exists(path) ? sandbox().readFile(path) : "<none>";
  }
  TrackKernel kernel_;
  std::unique_ptr<COSObjTyp> types_;
  LONG stamp_[6] = {2026, 12, 29, 14, 30, 5};
};

TEST_F(TrackFilesTest, TheFirstCollectionWritesTheProfileTheListAndData) {
  const std::string dataName = Collect(3);
  const std::string profile = Read("main.zxp");
  ASSERT_EQ(0u, profile.find("Zelt:OsmoVorn:1.0\r\nComment=********\r\nObjectFileName=main.abs\r\nZxlBaseName="));
  const std::size_t base = profile.find("ZxlBaseName=") + 12;
  const std::string letters = profile.substr(base, 4);
  EXPECT_EQ(std::string::npos, letters.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_NE(std::string::npos, profile.find("\r\nDataDirectory=.\\DataDirectory\r\nZxhFileName=reserved\r\n"
                                            "LastListNumber=1\r\n[ZxlList]\r\n0=" +
                                            letters + "00000.zxl,"));
  const std::size_t line = profile.find("[ZxlList]\r\n0=");
  // 13 is the length of the searched text, "[ZxlList]", CR LF and "0=". In the entry the list name
  // with its comma takes 4 + 5 + 4 + 1 = 14 characters, then come 16 of base name, and from 30 on
  // the last field.
  const std::string entry = profile.substr(line + 13);
  ASSERT_EQ(letters + "00000.zxl,", entry.substr(0, 14));
  const std::string baseName = entry.substr(14, 16);
  EXPECT_EQ(",1\r\n", entry.substr(30));
  EXPECT_EQ(".\\DataDirectory\\" + baseName + "00000.zxk", dataName);

  const std::string list = Read(".\\DataDirectory\\" + letters + "00000.zxl");
  EXPECT_NE(std::string::npos, list.find("[Objects]\r\n0 1 0 idle\r\n0 2 0 worker\r\n")) << list;
  const std::size_t code = list.find("SessionCode=") + 12;
  const std::string session = list.substr(code, list.find("\r\n", code) - code);
  // Sixteen words of eight hex digits. Word n starts at 8 * n, so word 8 is at 64 and word 9, the
  // hash of the reversed name, at 72.
  EXPECT_EQ(128u, session.size());
  EXPECT_EQ(std::string::npos, session.find_first_not_of("0123456789ABCDEF"));
  char program[9];
  std::snprintf(program, sizeof program, "%08X", ReferenceHash("C:\\w\\p\\main.abs"));
  EXPECT_EQ(program, session.substr(64, 8));  // w8: the program's full name
  std::snprintf(program, sizeof program, "%08X", ReferenceHash("sba.niam\\p\\w\\:C"));
  EXPECT_EQ(program, session.substr(72, 8));

  const std::string data = Read(dataName);
  EXPECT_NE(std::string::npos, data.find("FootmarkNumber=3\r\n[Tracks]\r\n")) << data;  // entries, not lines
  EXPECT_NE(std::string::npos, data.find("TaskList=" + letters + "00000.zxl\r\n"));
  // The line break inside an entry is written as CR LF too, and the entry's lines stay together
  // and in order.
  EXPECT_NE(std::string::npos, data.find("1 2 3 4 5 a\r\n6 7 8 9 10 b\r\n1 2 3 4 5 a\r\n"));

  // The second collection takes the next number.
  EXPECT_EQ(".\\DataDirectory\\" + baseName + "00001.zxk", Collect());
}

TEST_F(TrackFilesTest, ARebuiltProgramStartsListOneWithListZerosNames) {
  Collect();
  // Only the minute changes, from 30 to 31; the path stays the same, so the creation time alone
  // must lead to a new list.
  stamp_[4] = 31;                    // a new build
  osmo::NameManager().ClearNames();  // list 1 takes list 0's names, not the tables'
  CTrackDataProfile profile("C:\\w\\p\\main.abs");
  ASSERT_EQ(0, profile.Load());
  std::string listName;
  ASSERT_EQ(0, profile.GetObjectListFileName(listName));
  EXPECT_NE(std::string::npos, listName.find("00001.zxl"));
  CTrackObjectList list(listName);
  ASSERT_EQ(0, list.Open(profile));
  EXPECT_EQ((std::vector<std::string>{"0 1 0 idle", "0 2 0 worker"}), list.body);
  // The new list has no data file yet: its base name is empty and its number 0, which is the ",,0"
  // in the profile line. LastListNumber is one above the newest list's number, 2 for list 1.
  EXPECT_TRUE(profile.baseName.empty());
  ASSERT_EQ(2u, profile.body.size());
  EXPECT_EQ(0u, profile.body[1].find("1="));
  EXPECT_NE(std::string::npos, profile.body[1].find(",,0"));
  EXPECT_EQ(2, profile.GetIntValue("LastListNumber"));
}

// An absolute path, a drive prefix, ".." and a backslash inside a name are each enough for a
// reset, and the default takes the value's place. A plain name and the default itself are kept.
TEST_F(TrackFilesTest, ADataFolderThatCouldLeaveTheProjectIsReset) {
  struct Case {
    const char* value;
    bool reset;
  } cases[] = {{"/tmp/x", true},  {"../x", true}, {"C:\\x", true}, {"a\\b", true},
               {"MyData", false}, {"..", true},   {"D:x", true},   {".\\DataDirectory", false}};
  for (const Case& c : cases) {
    sandbox().writeFile(
        "main.zxp", "Zelt:OsmoVorn:1.0\r\nDataDirectory=" + std::string(c.value) + "\r\n[ZxlList]\r\n0=x.zxl,,0\r\n");
    CTrackDataProfile loaded("main.abs");
    ASSERT_EQ(0, loaded.Load());
    std::string value;
    loaded.GetValue("DataDirectory", value);
    EXPECT_EQ(c.reset ? ".\\DataDirectory" : c.value, value) << c.value;
  }
  // Loading a profile must not create the folder it names either.
  EXPECT_FALSE(sandbox().exists("../x"));
}

// The texts cover an empty string, which hashes to 0, a short one, bytes above 0x7F where the sign
// matters, and one long enough to reach the fold of the top bits.
TEST(TrackHash, TheElfHashOverSignedBytes) {
  for (const std::string& text : {std::string(), std::string("main"), std::string("\xE3\x81\x82\xFF"),
                                  std::string("averyveryverylongnamethatoverflowsthetopnibble")})
    EXPECT_EQ(ReferenceHash(text), osmo::ElfHash(text)) << text;
  // Reversing "ab" gives "ba", so both sides are 0x620 + 0x61 = 0x681.
  EXPECT_EQ(osmo::ElfHash("ba"), osmo::ReverseElfHash("ab"));
}

}  // namespace
}  // namespace ovtest
