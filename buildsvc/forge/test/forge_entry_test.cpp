// The export: options, the status sequence, capture files and messages.
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "forge_fixture.h"
#include "engine.h"
#include "win/debugout.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace {

using forgetest::ForgeTest;
using ForgeEntryTest = ForgeTest;

// What the runs' work folders below the temporary folder hold besides
// their locks (a folder kept for the next run holds its lock alone).
std::vector<std::string> LeftInWorkFolders(const std::string& temp) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto e = std::filesystem::recursive_directory_iterator(temp, ec);
       e != std::filesystem::recursive_directory_iterator(); e.increment(ec)) {
    const std::string path = e->path().string();
    if (path.find("/forge") == std::string::npos || e->is_directory() || e->path().filename() == "lock") continue;
    left.push_back(path.substr(temp.size()));
  }
  return left;
}

TEST_F(ForgeEntryTest, OptionErrorsEndTheCallBeforeReading) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"-f", "F-008-0101:Missing parameter \"-f\" makefile,0\n"},
      {"-q", "F-008-0100:Unrecognized option \"-q\" makefile,0\n"},
      {"- all", "F-008-0100:Unrecognized option \"-\" makefile,0\n"},
      {"-nq", "F-008-0100:Unrecognized option \"-nq\" makefile,0\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_EQ(Statuses(), (std::vector<int>{0, 4, 1})) << c.args;
    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_EQ(calls_[1].c, c.message) << c.args;
  }
}

TEST_F(ForgeEntryTest, MakefileOptionTakesTheRestOfTheWordOrTheNext) {
  Write("mk.mak", "all :\n\techo from mk\n");
  Write("makefile", "all :\n\techo from makefile\n");
  EXPECT_EQ(Run("-fmk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"from mk"});
  EXPECT_EQ(Run("-f \"mk.mak\""), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"from mk"});
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"from makefile"});
  EXPECT_EQ(Run("-f nothere.mak"), 2);
  EXPECT_NE(AllC().find("F-008-0120:Can't open \"nothere.mak\" nothere.mak,0\n"), std::string::npos) << AllC();
}

// A makefile that is a folder, a device or a FIFO is refused at once by
// name, as a missing one is, and the run's private folder is left empty.
TEST_F(ForgeEntryTest, AMakefileThatIsNoFileIsRefusedByName) {
  Write("folder.mak/.keep", "");
  ASSERT_EQ(mkfifo(sandbox().native("work/pipe.mak").c_str(), 0600), 0);
  for (const char* name : {"folder.mak", "pipe.mak", "/dev/zero"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(std::string("-f ") + name), 2);
    EXPECT_NE(AllC().find(std::string("F-008-0120:Can't open \"") + name + "\""), std::string::npos) << AllC();
    EXPECT_EQ(LeftInWorkFolders(sandbox().tempDir()), std::vector<std::string>());
  }
}

TEST_F(ForgeEntryTest, MakeflagsIsTheWholeArgumentString) {
  Write("mk.mak", "all :\n\techo [$(MAKEFLAGS)]\n");
  EXPECT_EQ(Run("-f mk.mak  X=1 all"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"[-f mk.mak  X=1 all]"});
  // A makefile line assigning MAKEFLAGS replaces it.
  Write("mk2.mak", "MAKEFLAGS = mine\nall :\n\techo [$(MAKEFLAGS)]\n");
  EXPECT_EQ(Run("-f mk2.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"[mine]"});
}

TEST_F(ForgeEntryTest, EachStatusCallSeesOnlyNewOutput) {
  InstallTools({"tool"});
  Write("mk.mak", "all :\n\ttool one\n\ttool two\n");
  ASSERT_EQ(Run("-f mk.mak"), 0);
  int toolOk = 0;
  for (const auto& c : calls_) {
    if (c.status == FORGE_TOOL_OK) {
      ++toolOk;
      EXPECT_EQ(c.a, "out:tool\n");
      EXPECT_EQ(c.c, "err:tool\n");
    } else {
      EXPECT_EQ(c.a, "") << c.status;
      EXPECT_EQ(c.c, "") << c.status;
    }
  }
  EXPECT_EQ(toolOk, 2);
  // The capture files are gone after the call; their folder is left empty for the next.
  ASSERT_FALSE(calls_.empty());
  for (const std::string& p : {calls_[0].outputFile, calls_[0].messageFile, calls_[0].errorFile})
    EXPECT_EQ(GetFileAttributesA(p.c_str()), INVALID_FILE_ATTRIBUTES) << p;
  EXPECT_EQ(LeftInWorkFolders(sandbox().tempDir()), std::vector<std::string>());
}

TEST_F(ForgeEntryTest, CaptureAndBatchFilesLiveInAPrivateTemporaryFolder) {
  InstallTools({"tool"});
  Write("mk.mak", "all :\n\ttool x\n");
  ASSERT_EQ(Run("-f mk.mak"), 0);
  ASSERT_FALSE(calls_.empty());
  const std::string temp = zw::ToWindows(sandbox().tempDir());
  for (const std::string& p : {calls_[0].outputFile, calls_[0].messageFile, calls_[0].errorFile}) {
    EXPECT_EQ(p.compare(0, temp.size(), temp), 0) << p;
    EXPECT_NE(p.find("\\forge"), std::string::npos) << p;
  }
  // Nothing was left or made in the source folder.
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("C:\\work\\*", &fd);
  std::vector<std::string> names;
  do {
    names.push_back(fd.cFileName);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".keep", "mk.mak"}));
}

// The run's private folder is its own (0700) while it lives; what a run killed by a signal left
// behind goes with the next run, which takes the folder again; runs one after the other share one.
TEST_F(ForgeEntryTest, APrivateFolderLeftByARunThatDiedGoesWithTheNextRun) {
  char mark = 0;
  if (::getxattr(zw::ToNative(sandbox().tempDir()).c_str(), "user.zelt.probe", &mark, 1) < 0 && errno == ENOTSUP)
    GTEST_SKIP() << "the file system keeps no extended attributes: work folders are never swept there";
  InstallTools({"tool"});
  Write("mk.mak", "all :\n\ttool x\n");
  ASSERT_EQ(Run("-f mk.mak"), 0);
  ASSERT_FALSE(calls_.empty());
  const std::string first = calls_[0].outputFile.substr(0, calls_[0].outputFile.find_last_of('\\'));
  struct stat st {};
  ASSERT_EQ(::stat(zw::ToNative(first).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(calls_[0].outputFile.substr(0, first.size()), first);

  HANDLE lock = INVALID_HANDLE_VALUE;
  std::string left;
  ASSERT_TRUE(zw::TakeWorkFolder(sandbox().tempDir(), "forge", &left, &lock));
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string capture;
  ASSERT_TRUE(zw::CreateUniqueFile(left, "std", ".txt", &capture, &file));
  CloseHandle(file);
  CloseHandle(lock);  // the run that made it is gone
  ASSERT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(LeftInWorkFolders(sandbox().tempDir()), std::vector<std::string>());
}

// The user's own folder of work folders taken by another user (or a link in its place): the run
// keeps its private folder directly below the temporary folder, and runs as before.
TEST_F(ForgeEntryTest, AFolderOfWorkFoldersThatIsNotTheUsersIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder another user's needs root";
  const std::string own = zw::ToNative(zw::UserWorkFolders(sandbox().tempDir(), "forge"));
  InstallTools({"tool"});
  Write("mk.mak", "all :\n\ttool x\n");
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "another user's folder");
    std::filesystem::remove_all(own);
    if (link) {
      ASSERT_EQ(::symlink(zw::ToNative(sandbox().tempDir()).c_str(), own.c_str()), 0);
    } else {
      ASSERT_EQ(::mkdir(own.c_str(), 0777), 0);
      ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(Run("-f mk.mak"), 0);
    ASSERT_FALSE(calls_.empty());
    const std::string folder = calls_[0].outputFile.substr(0, calls_[0].outputFile.find_last_of('\\'));
    EXPECT_EQ(folder.substr(0, folder.find_last_of('\\')), zw::ToWindows(sandbox().tempDir())) << folder;
    EXPECT_NE(std::find_if(calls_.begin(), calls_.end(), [](const forgetest::Call& c) { return c.a == "out:tool\n"; }),
              calls_.end());
  }
  std::filesystem::remove_all(own);
}

TEST_F(ForgeEntryTest, WithoutCallbackMessagesGoToStandardError) {
  Write("mk.mak", "all :\n\techo hello\n");
  char bad[] = "-q";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Forge(bad, nullptr), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "F-008-0100:Unrecognized option \"-q\" makefile,0\n");
  char good[] = "-nk -f mk.mak";
  testing::internal::CaptureStdout();
  EXPECT_EQ(Forge(good, nullptr), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // -n: the echo does not run
}

TEST_F(ForgeEntryTest, MessagesInJapanese) {
  forge::SetMessageLanguageForTest(1);
  EXPECT_EQ(Run("-q"), 2);
  forge::SetMessageLanguageForTest(-1);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[1].c, "F-008-0100:存在しないオプションまたはサブオプションを指定しています \"-q\" makefile,0\n");
}

TEST_F(ForgeEntryTest, UpToDateGoalIsReported) {
  Write("a.txt", "a");
  Write("mk.mak", "b.txt : a.txt\n\techo made\n");
  Write("b.txt", "b");
  EXPECT_EQ(Run("-f mk.mak b.txt"), 0);
  EXPECT_TRUE(Echoes().empty());
  EXPECT_NE(AllB().find("'b.txt' is up to date.\n"), std::string::npos) << AllB();
}

TEST_F(ForgeEntryTest, DumpModeRunsNothingAndListsMacrosRulesAndCommands) {
  Write("mk.mak", "A = 1\nB = $(A)2\n\nx y : d1 d2\n\techo $@\n\tcp d1 x\n");
  EXPECT_EQ(Run("-y -f mk.mak"), 0);
  ASSERT_EQ(dumps_.size(), 6u);
  EXPECT_EQ(dumps_[0].name, "MAKEFLAGS");
  EXPECT_EQ(dumps_[1].name + "=" + dumps_[1].value, "A=1");
  EXPECT_EQ(dumps_[2].name + "=" + dumps_[2].value, "B=12");
  EXPECT_EQ(dumps_[3].code, FORGE_DUMP_RULE);
  EXPECT_EQ(dumps_[3].name + ":" + dumps_[3].value, "x y:d1 d2");
  EXPECT_EQ(dumps_[4].code, FORGE_DUMP_COMMAND);
  EXPECT_EQ(dumps_[4].value, "echo $@");
  EXPECT_EQ(dumps_[5].value, "cp d1 x");
  EXPECT_TRUE(Echoes().empty());
  // No targets at all is still a success in dump mode.
  Write("empty.mak", "A = 1\n");
  EXPECT_EQ(Run("-y -f empty.mak"), 0);
  EXPECT_EQ(Run("-f empty.mak"), 2);
  EXPECT_NE(AllC().find("E-008-0310:No Targets empty.mak,1\n"), std::string::npos) << AllC();
}

TEST_F(ForgeEntryTest, PrintListsTheDatabaseBeforeMaking) {
  Write("mk.mak", "A = 1\n.SUFFIXES: .rel .c\n.c.rel :\n\tcc $<\n\nall :\n\techo x\n");
  EXPECT_EQ(Run("-p -f mk.mak"), 0);
  EXPECT_EQ(AllB().substr(0, 89),
            "MAKEFLAGS : -p -f mk.mak\n\nA : 1\n\nall : \n\techo x\n\n.rel : .c\n\tcc $<\n\n"
            ".SUFFIXES: .rel .c\n\n");
}

TEST_F(ForgeEntryTest, TimingAndComparisonsGoToTheDebugChannel) {
  std::string lines;
  zw::SetDebugOutputSink([&lines](const std::string& t) { lines += t; });
  Write("a.c", "");
  Write("mk.mak", "a.o : a.c\n\techo x\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  zw::SetDebugOutputSink(nullptr);
  EXPECT_NE(lines.find("qrpassrun_get_path_by_regstry (Vorn,QRHOMEVorn,qrpassrun.DLL,)\n"), std::string::npos);
  EXPECT_NE(lines.find("qrpassrun_init = "), std::string::npos);
  EXPECT_NE(lines.find("makeの解析 "), std::string::npos);
  EXPECT_NE(lines.find("makeの実行 "), std::string::npos);
  EXPECT_NE(lines.find("CompareTimeStamp (a.o 0x00000000,a.c 0x"), std::string::npos) << lines;
}

}  // namespace
