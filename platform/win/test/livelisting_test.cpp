#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "livelisting.h"
#include "testkit/sandbox.h"
#include "win/pathmap.h"

namespace {

class LiveListing : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zw::SetLiveListingsForTests(true, 1);
    dir_ = sandbox().root() + "/live";
    ASSERT_EQ(::mkdir(dir_.c_str(), 0755), 0);
  }
  void TearDown() override {
    zw::SetLiveListingsForTests(true);
    zt::SandboxTest::TearDown();
  }
  std::string find(const std::string& name) {
    struct stat st;
    if (::stat(dir_.c_str(), &st) != 0) return "(no folder)";
    return zw::LiveFindNoCase(dir_, st, name);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void touch(const std::string& name) const {
    const int fd = ::open(path(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
  }
  // Fails where a folder has the name.
  void tryTouch(const std::string& name) const {
    const int fd = ::open(path(name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  std::string dir_;
};

// Random creations, removals and renames (files and folders, into and out
// of the folder, names alike but for case): after each, every name in
// every case is answered as a fresh read of the folder answers it.
TEST_F(LiveListing, AnswersAsAFreshReadOfTheFolderThroughEveryChange) {
  const std::vector<std::string> pool = {"a.c", "A.C", "main.rel", "Main.REL", "u1.rel", "sub", "Sub", "x"};
  const std::string away = sandbox().root() + "/away";
  ASSERT_EQ(::mkdir(away.c_str(), 0755), 0);
  auto anyCase = [](std::string s, std::mt19937& rng) {
    for (char& c : s)
      if (rng() & 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::mt19937 rng(7);
  for (int step = 0; step < 400; ++step) {
    const std::string& a = pool[rng() % pool.size()];
    const std::string& b = pool[rng() % pool.size()];
    std::string op;
    switch (rng() % 6) {
      case 0:
        op = "create " + a;
        tryTouch(a);
        break;
      case 1:
        op = "mkdir " + a;
        ::mkdir(path(a).c_str(), 0755);
        break;
      case 2:
        op = "remove " + a;
        ::unlink(path(a).c_str()) == 0 || ::rmdir(path(a).c_str());
        break;
      case 3:
        op = "rename " + a + " " + b;
        ::rename(path(a).c_str(), path(b).c_str());
        break;
      case 4:
        op = "out " + a;
        ::rename(path(a).c_str(), (away + "/" + a).c_str());
        break;
      default:
        op = "in " + a;
        ::rename((away + "/" + a).c_str(), path(a).c_str());
        break;
    }
    for (const std::string& name : pool) {
      const std::string asked = anyCase(name, rng);
      ASSERT_EQ(find(asked), zw::ReadFindNoCase(dir_, asked)) << "step " << step << ": " << op << ", asked " << asked;
    }
  }
}

// A folder asked again and again is read once; what another process makes
// in it is found at once after.
TEST_F(LiveListing, AFolderIsReadOnceAndAnotherProcesssChangesAreSeen) {
  touch("Hello.c");
  EXPECT_EQ(find("hello.C"), "Hello.c");
  const std::size_t reads = zw::LiveListingFolderReadsForTests();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(find("HELLO.c"), "Hello.c");
    EXPECT_EQ(find("hello.rel"), "");
  }
  EXPECT_EQ(zw::LiveListingFolderReadsForTests(), reads);
  ASSERT_EQ(std::system(("touch '" + dir_ + "/Hello.REL' && rm '" + dir_ + "/Hello.c'").c_str()), 0);
  EXPECT_EQ(find("hello.rel"), "Hello.REL");
  EXPECT_EQ(find("hello.c"), "");
  EXPECT_EQ(zw::LiveListingFolderReadsForTests(), reads);
  // Through the path look-up.
  EXPECT_EQ(zw::ToNative(dir_ + "/HELLO.rel"), dir_ + "/Hello.REL");
  EXPECT_EQ(zw::ToNative(dir_ + "/A.abs"), dir_ + "/A.abs");
  EXPECT_EQ(zw::LiveListingFolderReadsForTests(), reads);
}

// The folder moved away and another made in its place, or a listing
// dropped as when notices are lost: the answers are the new folder's.
TEST_F(LiveListing, AFolderReplacedOrANoticeLostGivesTheFolderAsItIs) {
  touch("One.c");
  EXPECT_EQ(find("one.c"), "One.c");
  ASSERT_EQ(::rename(dir_.c_str(), (sandbox().root() + "/old").c_str()), 0);
  ASSERT_EQ(::mkdir(dir_.c_str(), 0755), 0);
  touch("ONE.C");
  EXPECT_EQ(find("one.c"), "ONE.C");
  // The parent renamed: the watched folder sees no notice of its own.
  ASSERT_EQ(::rename(sandbox().root().c_str(), (sandbox().root() + "-moved").c_str()), 0);
  ASSERT_EQ(::mkdir(sandbox().root().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir_.c_str(), 0755), 0);
  touch("one.C");
  EXPECT_EQ(find("ONE.c"), "one.C");
  ASSERT_EQ(::unlink(path("one.C").c_str()), 0);
  ASSERT_EQ(::rmdir(dir_.c_str()), 0);
  ASSERT_EQ(::rmdir(sandbox().root().c_str()), 0);
  ASSERT_EQ(::rename((sandbox().root() + "-moved").c_str(), sandbox().root().c_str()), 0);
  EXPECT_EQ(find("one.c"), "ONE.C");
  zw::DropLiveListingsForTests();
  touch("two.c");
  EXPECT_EQ(find("TWO.C"), "two.c");
}

}  // namespace
