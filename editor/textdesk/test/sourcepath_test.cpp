// Source file resolution, the loaded program's age and source languages.
#include "textdesk/sourcepath.h"

#include <gtest/gtest.h>
#include <utime.h>

#include "scripted_object.h"
#include "textdesk/dbglink.h"
#include "textdesk_support.h"

namespace textdesk_test {
namespace {

// Resolves source names and compares file times through the textdesk functions, with a scripted
// execution command supplying the folder list. The partner table is shared by all callers, so
// SetUp puts the scripted object in it and TearDown clears it again before the next test. A test
// sets sourcePath, creates files in the sandbox and then calls the look-up under test.
class SourcePathTest : public TextDeskTest {
 protected:
  void SetUp() override {
    TextDeskTest::SetUp();
    execution = NewScripted();
    // The lambda reads sourcePath at each call, so a test can assign the list after SetUp has run.
    execution->members["GetSourcePath"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], sourcePath.c_str());
      return S_OK;
    };
    textdesk::Partners().executionCommand = execution.Get();
  }
  void TearDown() override {
    textdesk::Partners().Clear();
    TextDeskTest::TearDown();
  }
  // Sets access and modification time to an absolute count of seconds, so despite the name a
  // larger value means a newer file.
  void Age(const std::string& rel, long seconds) {
    utimbuf t{seconds, seconds};
    ASSERT_EQ(utime(sandbox().native(rel).c_str(), &t), 0);
  }

  zc::ComPtr<ScriptedObject> execution;
  std::string sourcePath;
};

TEST_F(SourcePathTest, SearchThroughTheSourceFolders) {
  sandbox().writeFile("Lib/util.c", "");
  sandbox().writeFile("Work/main.c", "");
  sourcePath = "C:\\Nowhere;C:\\Lib";
  CString path;
  // Just the file name of the argument is used: D:\build is dropped, C:\Nowhere holds no util.c,
  // and C:\Lib supplies it.
  EXPECT_TRUE(textdesk::SearchSourcePath("D:\\build\\util.c", path));
  EXPECT_EQ(path, "C:\\Lib\\util.c");
  // A full path that exists is taken as it stands, although C:\Work is not among the source
  // folders.
  EXPECT_TRUE(textdesk::FindSourcePath("C:\\Work\\main.c", path));
  EXPECT_EQ(path, "C:\\Work\\main.c");
  EXPECT_TRUE(textdesk::FindSourcePath("..\\x\\util.c", path));
  EXPECT_EQ(path, "C:\\Lib\\util.c");
  // A failed look-up overwrites the earlier result with the name it was given.
  EXPECT_FALSE(textdesk::FindSourcePath("gone.c", path));
  EXPECT_EQ(path, "gone.c");
  EXPECT_TRUE(textdesk::IsSourcePathFolder("C:\\Lib\\"));
  EXPECT_TRUE(textdesk::IsSourcePathFolder("c:\\lib\\"));
  EXPECT_FALSE(textdesk::IsSourcePathFolder("C:\\Work\\"));
  // No execution command: no folders.
  textdesk::Partners().executionCommand = nullptr;
  EXPECT_FALSE(textdesk::SearchSourcePath("util.c", path));
}

TEST_F(SourcePathTest, AnEmptyEntryStandsForTheProjectFolder) {
  sandbox().writeFile("Proj/only.c", "");
  app_->workspacePath = "C:\\Proj";  // no project folder: the workspace's
  // Neither C:\A nor C:\B is created, so the file can be reached just through the empty entry
  // between the two semicolons.
  sourcePath = "C:\\A;;C:\\B";
  CString path;
  EXPECT_TRUE(textdesk::SearchSourcePath("only.c", path));
  EXPECT_EQ(path, "C:\\Proj\\only.c");
}

TEST_F(SourcePathTest, ProgramStateAndAge) {
  sandbox().writeFile("Work/p.abs", "");
  sandbox().writeFile("Work/new.c", "");
  sandbox().writeFile("Work/old.c", "");
  Age("Work/p.abs", 2000000);
  Age("Work/new.c", 3000000);
  Age("Work/old.c", 1000000);
  EXPECT_FALSE(textdesk::IsProgramLoaded());
  // Without a program there is nothing to compare with, so even the newest file does not count as
  // newer.
  EXPECT_FALSE(textdesk::IsSourceNewerThanProgram("C:\\Work\\new.c"));
  auto omf = NewScripted();
  std::string loaded = "C:\\Work\\p.abs";
  // Captured by reference, so clearing the string later changes the answer while the partner stays
  // in place.
  omf->members["GetFileName"] = [&loaded](ScriptArgs& a) {
    ScriptedObject::PutText(*a[0], loaded.c_str());
    return S_OK;
  };
  textdesk::Partners().omf = omf.Get();
  EXPECT_TRUE(textdesk::IsProgramLoaded());
  EXPECT_TRUE(textdesk::IsSourceNewerThanProgram("C:\\Work\\new.c"));
  EXPECT_FALSE(textdesk::IsSourceNewerThanProgram("C:\\Work\\old.c"));
  EXPECT_FALSE(textdesk::IsSourceNewerThanProgram("C:\\Work\\gone.c"));
  // An empty file name means no loaded program, even with the partner still set.
  loaded.clear();
  EXPECT_FALSE(textdesk::IsProgramLoaded());
}

TEST_F(SourcePathTest, Languages) {
  struct Case {
    const char* path;
    bool c, asmSource;
  };
  // No object-file partner is set yet, so the extension decides, in either case.
  const Case byExtension[] = {{"a.C", true, false},   {"a.cpp", true, false}, {"a.h", true, false},
                              {"a.ASM", false, true}, {"a.mac", false, true}, {"a.txt", false, false}};
  for (const Case& c : byExtension) {
    EXPECT_EQ(textdesk::IsCSource(c.path, c.path), c.c) << c.path;
    EXPECT_EQ(textdesk::IsAsmSource(c.path), c.asmSource) << c.path;
  }
  auto omf = NewScripted();
  omf->members["GetSourceLanguage"] = [](ScriptArgs& a) {
    const std::string name = ScriptedObject::Text(*a[0]);
    if (name == "gone") return E_FAIL;
    // Code 5 makes x.txt assembler and 3 makes any other name C, which the .txt extension alone
    // would not.
    ScriptedObject::PutLong(*a[1], name == "x.txt" ? 5 : 3);
    return S_OK;
  };
  textdesk::Partners().omf = omf.Get();
  EXPECT_TRUE(textdesk::IsAsmSource("x.txt"));
  EXPECT_TRUE(textdesk::IsCSource("y.txt", "y.txt"));
  // The first name is the one the partner is asked about; when that fails, the C extension of the
  // second does not make it a C source.
  EXPECT_FALSE(textdesk::IsCSource("gone", "a.c"));
}

}  // namespace
}  // namespace textdesk_test
