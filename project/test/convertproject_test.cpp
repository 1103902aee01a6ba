// The conversion of older projects: grouping of the archive's entries and
// the files a conversion will make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelfixture.h"
#include "olddocument.h"
#include "projhub/convertproject.h"

using namespace projhub;

namespace {

class ConvertListTest : public projtest::ModelTest {
 protected:
  // P with a.c, a folder g holding g1.c, and the library util.lib (made
  // by qrarch) holding u.c.
  void SetUp() override {
    projtest::ModelTest::SetUp();
    sandbox().writeFile("old/.keep", "");
  }
  void WriteP() {
    using projtest::MakeOldEntry;
    projtest::WriteOldDocument(sandbox().native("old/P.prj"), "Vorn", "Vorn", "",
                               {MakeOldEntry(0, "C:\\old\\P"), MakeOldEntry(1, "C:\\old\\a.c"),
                                MakeOldEntry(1, "C:\\old\\g", "", true), MakeOldEntry(2, "C:\\old\\g\\g1.c"),
                                MakeOldEntry(1, "C:\\old\\util.lib", "qrarch", true), MakeOldEntry(2, "C:\\old\\u.c")});
  }
};

TEST_F(ConvertListTest, OneProjectPerGroupInTheirOwnFolders) {
  WriteP();
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  EXPECT_EQ(files, (StringArray{"C:\\old\\P\\P.zws", "C:\\old\\P\\P\\P.zpr", "C:\\old\\P\\P\\P.zbp",
                                "C:\\old\\P\\P\\Readme.txt", "C:\\old\\P\\util\\util.zpr", "C:\\old\\P\\util\\util.zbp",
                                "C:\\old\\P\\util\\Readme.txt"}));
  // A second conversion goes beside the first.
  sandbox().writeFile("old/P/P.zws", "");
  CConvertProjectEx again;
  ASSERT_TRUE(again.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  EXPECT_EQ(files.front(), "C:\\old\\P1\\P.zws");
  EXPECT_EQ(files[1], "C:\\old\\P1\\P\\P.zpr");
}

TEST_F(ConvertListTest, SingleGroupNamingAndUnreadableProjects) {
  projtest::WriteOldDocument(sandbox().native("old/Q.prj"), "Vorn", "Vorn", "",
                             {projtest::MakeOldEntry(0, "C:\\old\\Q"), projtest::MakeOldEntry(1, "C:\\old\\q.c")});
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\Q.prj", "Vorn", files));
  EXPECT_EQ(files, (StringArray{"C:\\old\\Q\\Q.zws", "C:\\old\\Q\\Q.zpr", "C:\\old\\Q\\Q.zbp", "C:\\old\\Q\\Readme.txt"}));

  projtest::WriteOldDocument(sandbox().native("old/E.prj"), "Vorn", "Vorn", "", {});
  CConvertProjectEx empty;
  EXPECT_FALSE(empty.GetConvertFileList("C:\\old\\E.prj", "Vorn", files));
  CConvertProjectEx missing;
  EXPECT_FALSE(missing.GetConvertFileList("C:\\old\\none.prj", "Vorn", files));
  EXPECT_TRUE(files.empty());

  EXPECT_EQ(CConvertProject2::MakeFolderName("util.lib"), "util_lib");
}

}  // namespace
