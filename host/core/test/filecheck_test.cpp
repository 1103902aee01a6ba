// Files a workspace names that are not settings files: each kind is told
// apart from a stat and one bounded read, never waited on.
#include "zelthost/filecheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "testkit/sandbox.h"

namespace {

using zhost::CheckReadableFile;
using zhost::CheckSettingsFile;
using zhost::FileProblem;

class SettingsFileCheck : public zt::SandboxTest {};

TEST_F(SettingsFileCheck, EachKindOfFileThatIsNoSettingsFileIsToldApart) {
  const std::string workspace =
      "[SIGNATURE]\r\nVERSION=Zelt Workspace 2.0\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nHello=.\r\n";
  std::string random(4096, '\0');
  // A fixed start value gives the same bytes in each run, so a failure can be repeated.
  unsigned state = 7;
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  const struct Case {
    const char* name;
    std::string bytes;
    FileProblem problem;
  } cases[] = {
      {"good.zws", workspace, FileProblem::None},
      {"lf.zws", "[PROJECT]\nA=.\n", FileProblem::None},
      {"bom.zws", "\xEF\xBB\xBF[PROJECT]\r\nA=\xE6\x97\xA5\r\n", FileProblem::None},
      {"empty.zws", "", FileProblem::Empty},
      {"random.zws", random, FileProblem::NotText},
      {"zeros.zws", std::string(64, '\0'), FileProblem::NotText},
      {"cut.zws", workspace.substr(0, workspace.size() / 2), FileProblem::CutShort},
      {"words.zws", "no sections here\r\n", FileProblem::NoSettings},
      {"project.zws", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n", FileProblem::OtherKind},
  };
  for (const Case& c : cases) sandbox().writeFile(std::string("w/") + c.name, c.bytes);
  for (const Case& c : cases) {
    EXPECT_EQ(c.problem, CheckSettingsFile(std::string("C:\\w\\") + c.name, "Zelt_WSP")) << c.name;
    // A file of any kind: only the signature is not judged.
    const FileProblem anyKind = c.problem == FileProblem::OtherKind ? FileProblem::None : c.problem;
    EXPECT_EQ(anyKind, CheckSettingsFile(sandbox().native(std::string("w/") + c.name), nullptr)) << c.name;
    // CheckReadableFile does not judge content, so even the empty and random files pass here.
    EXPECT_EQ(FileProblem::None, CheckReadableFile(std::string("C:\\w\\") + c.name)) << c.name;
  }

  // Opening a pipe without a writer for reading would normally block, so a check that opened it
  // would hang the test.
  ASSERT_EQ(::mkfifo(sandbox().native("w/fifo.zws").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end, and as a link it also shows that the kind is judged by
  // what the link leads to.
  ASSERT_EQ(::symlink("/dev/zero", sandbox().native("w/zero.zws").c_str()), 0);
  // A file written inside it makes folder.zws a folder in spite of its name.
  sandbox().writeFile("w/folder.zws/inside", "");
  {
    sandbox().writeFile("w/huge.zws", "[PROJECT]\r\n");
    // Truncating upwards makes the file one byte longer than the limit without writing that much
    // data. It begins with a proper section, so its size is the reason to refuse it.
    ASSERT_EQ(::truncate(sandbox().native("w/huge.zws").c_str(), static_cast<off_t>(zhost::kSettingsFileLimit) + 1), 0);
  }
  const struct Unread {
    const char* name;
    FileProblem problem;
  } unread[] = {
      {"missing.zws", FileProblem::Missing}, {"fifo.zws", FileProblem::Special},  {"zero.zws", FileProblem::Special},
      {"folder.zws", FileProblem::Folder},   {"huge.zws", FileProblem::TooLarge},
  };
  // Here both functions must agree, as these problems are found before any content is judged.
  for (const Unread& u : unread) {
    EXPECT_EQ(u.problem, CheckSettingsFile(std::string("C:\\w\\") + u.name, "Zelt_WSP")) << u.name;
    EXPECT_EQ(u.problem, CheckReadableFile(std::string("C:\\w\\") + u.name)) << u.name;
  }
  // The pipe must still be a pipe after the checks, not replaced by a plain file.
  struct stat st {};
  ASSERT_EQ(::stat(sandbox().native("w/fifo.zws").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
