// The memory ranges of a linker command file: reading with renames and
// merges, writing in place of the block, the list form and its queries.
#include <gtest/gtest.h>

#include <string>

#include "modelfixture.h"
#include "projhub/lcfmemory.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"

using namespace projhub;
using projtest::Text;

namespace {

class ProjLcfMemory : public projtest::ModelTest {};

TEST_F(ProjLcfMemory, RangesAreRenamedMergedAndSkippedWhenUnreadable) {
  // The block in the comment must be ignored. code.s and code.l both become ROM and are merged;
  // the expected entry has the lower start, 0x0, and the larger length, 0x2000. The origin 0xG0 is
  // no hex number, so that range is dropped without stopping data.m behind it from becoming RAM.
  sandbox().writeFile("l/a.lcf",
                      "/* memory { fake : org = 0x1, len = 0x1 } */\n"
                      "memory\n{\n"
                      "  code.s : origin = 0x0, length = 0x1000\n"
                      "  code.l : org = 0x800, len = 0x2000\n"
                      "  bad (rx) : org = 0xG0, len = 0x10\n"
                      "  data.m (rw) : ORIGIN = 0xF000, LENGTH = 0x100\n"
                      "}\nsections { }\n");
  EXPECT_EQ(GetLcfMemoryList("C:\\l\\a.lcf"), "ROM;0x0;0x2000;;RAM;0xF000;0x100;;");
  // A missing file and a file without a memory block both answer an empty list, so the caller
  // cannot tell them apart by the result.
  EXPECT_EQ(GetLcfMemoryList("C:\\l\\none.lcf"), "");
  sandbox().writeFile("l/b.lcf", "sections { }\n");
  EXPECT_EQ(GetLcfMemoryList("C:\\l\\b.lcf"), "");
}

TEST_F(ProjLcfMemory, WritingReplacesOnlyTheBlock) {
  const std::string before = "/* head */\nentry(start)\n";
  const std::string after = "\nsections\n{\n  .text : > code\n}\n/* tail */\n";
  // The old block holds a brace inside a comment. Taking it for the end of the block would leave
  // the rest of the comment and the real brace in the file.
  sandbox().writeFile("l/a.lcf", before + "MEMORY\n{\n  old : org = 0x0, len = 0x10 /* } */\n}" + after);
  StringArray names;
  std::vector<DWORD> starts, lengths;
  ASSERT_TRUE(ParseLcfMemoryList("ROM;0x0;0x2000;;RAM;0x8000;0x400;;", names, starts, lengths));
  ASSERT_TRUE(WriteLcfMemoryRanges("C:\\l\\a.lcf", names, starts, lengths, FALSE));
  const std::string text = sandbox().readFile("l/a.lcf");
  std::string expectedStart = before;
  std::string expectedEnd = after;
  // The file is set up with LF but written back with CR LF, so the expected surroundings are
  // converted before they are compared.
  for (std::string* s : {&expectedStart, &expectedEnd}) {
    std::string crlf;
    for (char c : *s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    *s = crlf;
  }
  // Head and tail are compared by their own lengths, which leaves the layout of the new block
  // open. Its content is checked by reading it back.
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd);
  EXPECT_EQ(GetLcfMemoryList("C:\\l\\a.lcf"), "ROM;0x0;0x2000;;RAM;0x8000;0x400;;");

  // An unclosed comment or a missing block: the file stays as it was.
  sandbox().writeFile("l/c.lcf", "memory\n{\n /* open\n}\n");
  // The comment never closes, so no end of the block can be found. The LF line ends compared next
  // show that the file was not even rewritten with the same content.
  EXPECT_FALSE(WriteLcfMemoryRanges("C:\\l\\c.lcf", names, starts, lengths, FALSE));
  EXPECT_EQ(sandbox().readFile("l/c.lcf"), "memory\n{\n /* open\n}\n");
  names.clear();
  // The entry has a name and a start but no length, and a list with such an entry is refused.
  EXPECT_FALSE(ParseLcfMemoryList("ROM;0x0;;", names, starts, lengths));
}

TEST_F(ProjLcfMemory, QueriesOfTheProject) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
  ASSERT_TRUE(p);
  sandbox().writeFile("ws/app/app.lcf", "memory\n{\n code.s : org = 0x0, len = 0x100\n}\n");
  std::string result;
  // Query 2000 takes the file name relative to the project's folder: "app.lcf" is found as
  // C:\ws\app\app.lcf.
  EXPECT_TRUE(ModelGetProjectData(2000, "app.abs", Text("app.lcf"), result));
  EXPECT_EQ(result, "ROM;0x0;0x100;;");
  // Set directly on the model and not in the profile, so query 108 has to answer from the loaded
  // project.
  p->m_isLibrary = 1;
  EXPECT_TRUE(ModelGetProjectData(108, "app.abs", Text(""), result));
  EXPECT_EQ(result, "1");
}

}  // namespace
