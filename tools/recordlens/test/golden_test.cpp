// The simulator front's golden log read in place, and online reads of the
// simulator's log images.
#include <gtest/gtest.h>

#include <cstring>

#include "rlworld.h"
#include "shell/commdlg.h"
#include "win/kernel.h"
#include "win/mapping.h"

namespace rltest {
namespace {

using recordlens::CDBServer;

class GoldenLog : public RlTest {};

// The golden names "C:\Work\demo.abs", which is not there: the person
// chooses the program in the file dialog.
TEST_F(GoldenLog, ReadsWithTheProgramChosenInTheDialog) {
  sandbox().writeFile("chosen/prog.abs", "");
  std::filesystem::copy_file(std::string(RECORDLENS_QRBIND_GOLDEN) + "/dvorn_ga/prog.abs",
                             sandbox().native("chosen\\prog.abs"), std::filesystem::copy_options::overwrite_existing);
  zsh::ClearCommonDialogs();
  zt::AnswerMessageBoxes({IDOK});
  zt::AnswerFileDialog({"C:\\chosen\\prog.abs"});
  CDBServer db;
  const std::string golden = std::string(RECORDLENS_SIM_TESTDATA) + "/vornd2_logged_run.lvf";
  ASSERT_EQ(0, db.readLogFile(golden.c_str()));
  const std::vector<std::string> m = Messages(db);
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(0, m[0].rfind("MESSAGE, Read log file (", 0)) << m[0];
  EXPECT_NE(std::string::npos, m[0].find("vornd2_logged_run.lvf)")) << m[0];
  EXPECT_EQ("MESSAGE, Load Object file (C:\\Work\\demo.abs)", m[1]);
  EXPECT_EQ(
      std::vector<std::string>{"MESSAGE, Can not find abs file (C:\\Work\\demo.abs)\nSelect an abs file (demo.abs)"},
      Boxes());
  const std::vector<zsh::CommonDialogRecord> dialogs = zsh::CommonDialogLog();
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("open", dialogs[0].kind);
  EXPECT_EQ("abs", dialogs[0].defExt);
  ASSERT_EQ(2u, dialogs[0].filters.size());
  EXPECT_EQ("abs Files(*.abs)", dialogs[0].filters[0].first);
  EXPECT_EQ("*.*", dialogs[0].filters[1].second);

  std::vector<std::uint32_t> addresses;
  for (int i = 0; i < db.execCount(); ++i) addresses.push_back(db.getExecAddress(i));
  EXPECT_EQ(std::vector<std::uint32_t>({0x00FE0000, 0x00FE0002, 0x00FE0006, 0x00FE0008, 0x00FE000C}), addresses);
  // Its data record names "count" of main in a.c, which the program lacks.
  EXPECT_EQ(nullptr, db.loggedVariable(1));
  EXPECT_EQ(0, db.filteredDataCount());
  EXPECT_EQ(2, db.messageRecordCount());
  EXPECT_EQ(1u, db.accessAreas().size());
  ASSERT_FALSE(db.omf().GetSearchPaths().empty());
  EXPECT_EQ("C:\\chosen", db.omf().GetSearchPaths()[0]);
  EXPECT_EQ("C:\\chosen\\prog.abs", db.omf().GetFoundAbsPath().value_or(""));
  EXPECT_EQ("demo.abs", db.getObjectFileName());
  EXPECT_EQ("C:\\Work", db.offlineObjectFolder());
  EXPECT_EQ("6", db.versionText());
  EXPECT_TRUE(db.isNewLog());
}

TEST_F(GoldenLog, CancellingTheDialogLoadsNothing) {
  zt::AnswerMessageBoxes({IDOK, IDOK});
  zt::AnswerFileDialog({});
  CDBServer db;
  db.omf().SetSearchPaths({"C:\\elsewhere"});
  const std::string golden = std::string(RECORDLENS_SIM_TESTDATA) + "/vornd2_logged_run.lvf";
  EXPECT_EQ(4, db.readLogFile(golden.c_str()));
  EXPECT_EQ("ERROR, Failure to load object file (C:\\Work\\demo.abs)", Messages(db).back());
  EXPECT_EQ(std::vector<std::string>{"C:\\elsewhere"}, db.omf().GetSearchPaths());
  EXPECT_EQ(0, db.execCount());
}

// One shared memory per image, as the simulator makes them.
class Image {
 public:
  Image(const Bytes& bytes, std::size_t from, std::size_t to) {
    handle =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(to - from), nullptr);
    void* view = MapViewOfFile(handle, FILE_MAP_WRITE, 0, 0, 0);
    std::memcpy(view, bytes.data() + from, to - from);
    UnmapViewOfFile(view);
  }
  ~Image() { CloseHandle(handle); }
  HANDLE handle = nullptr;
};

class OnlineLog : public RlTest {
 protected:
  void SetUp() override {
    RlTest::SetUp();
    builder_.Object(CopyProgram())
        .Exec({{X(3, 0x1016), X(4, 0x1018), X(1, 0x1000), X(2, 0x1002)}, 2, 1})
        .Data({{D(3, 1, 0x8002, 2, 0, 7)}, 0, 0}, {})
        .Messages({{M(0x1016, 3, 39, 5)}, 0, 0});
    bytes_ = builder_.Build();
  }
  Image ExecImage() { return Image(bytes_, 0, builder_.dataAt); }
  Image DataImage() { return Image(bytes_, builder_.dataAt, builder_.symbolsAt); }
  Image MessageImage() { return Image(bytes_, builder_.messageAt, bytes_.size()); }

  LogBuilder builder_;
  Bytes bytes_;
};

TEST_F(OnlineLog, ReadsTheThreeImages) {
  Image exec = ExecImage(), data = DataImage(), message = MessageImage();
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  CDBServer db;
  db.setOnlineImages({exec.handle, mutex, data.handle, nullptr, message.handle, nullptr});
  ASSERT_EQ(0, db.readOnlineHeader());
  EXPECT_EQ("C:\\prog", db.onlineObjectFolder());
  // The logged variable comes over the pipe.
  ASSERT_TRUE(db.registerVariable({1, "result", "", ""}));
  EXPECT_FALSE(db.registerVariable({2, "nothing", "", ""}));
  db.releaseLog();
  ASSERT_EQ(0, db.readOnlineLog());
  std::vector<std::uint32_t> addresses;
  for (int i = 0; i < db.execCount(); ++i) addresses.push_back(db.getExecAddress(i));
  EXPECT_EQ(std::vector<std::uint32_t>({0x1000, 0x1002, 0x1016, 0x1018}), addresses);
  EXPECT_EQ(1, db.filteredDataCount());
  EXPECT_EQ(0, db.execIndex(2).dataLink);
  ASSERT_EQ(1, db.messageRecordCount());
  EXPECT_EQ("SIMMESSAGE,0x00001016: INST = 5", db.getMessageLine(0));
  // The logged variable outlives the refresh.
  ASSERT_NE(nullptr, db.loggedVariable(1));
  EXPECT_NE(nullptr, db.loggedVariable(1)->symbol);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(mutex, 0)) << "the image's mutex is released";
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(OnlineLog, ImagesThatCannotBeMappedStopTheRead) {
  Image exec = ExecImage(), data = DataImage(), message = MessageImage();
  struct Case {
    recordlens::OnlineImages images;
    const char* message;
  } cases[] = {
      {{nullptr, nullptr, data.handle, nullptr, message.handle, nullptr},
       "FATAL, Cannot connect simulator with online mode (2 6)"},
      {{exec.handle, nullptr, nullptr, nullptr, message.handle, nullptr},
       "FATAL, Cannot connect simulator with online mode (4 6)"},
      {{exec.handle, nullptr, data.handle, nullptr, nullptr, nullptr},
       "FATAL, Cannot connect simulator with online mode (5 6)"},
  };
  for (const Case& c : cases) {
    CDBServer db;
    db.setOnlineImages(c.images);
    EXPECT_EQ(4, db.readOnlineLog()) << c.message;
    EXPECT_EQ(c.message, Messages(db).back());
    EXPECT_FALSE(db.isBusy());
  }
  CDBServer db;
  EXPECT_EQ(-1, db.readOnlineHeader());
}

TEST_F(OnlineLog, AnEndPastTheImageIsRefused) {
  Put32(bytes_, builder_.execAt, 0x00100000);
  Image exec = ExecImage(), data = DataImage(), message = MessageImage();
  CDBServer db;
  zt::AnswerMessageBoxes({IDOK});
  db.setOnlineImages({exec.handle, nullptr, data.handle, nullptr, message.handle, nullptr});
  EXPECT_EQ(-1, db.readOnlineLog());
  EXPECT_EQ(0, db.execCount());
  EXPECT_EQ("ERROR, Invalid identifier in log file", Messages(db).back());
}

}  // namespace
}  // namespace rltest
