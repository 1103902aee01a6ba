// Exports that cannot be written: a file that cannot be made is told by
// its name and why; nothing is left behind.
#include "appworld.h"
#include "testkit/dialogs.h"
#include "ui/msgbox.h"

namespace rltest {
namespace {

TEST_F(RlLoggedApp, AnExportThatCannotBeMadeNamesItsFileAndWhy) {
  Start("-log " + log);
  auto* data = dynamic_cast<CDTListView*>(Open(3));
  ASSERT_TRUE(data);
  sandbox().writeFile("locked\\x", "");
  ASSERT_TRUE(SetFileAttributesA("C:\\locked\\x", FILE_ATTRIBUTE_READONLY));
  struct Case {
    const char *path, *told;
  } cases[] = {{"C:\\nowhere\\data.csv", "C:\\nowhere\\data.csv contains an incorrect path."},
               {"C:\\locked\\x", "Access to C:\\locked\\x was denied."}};
  for (const Case& c : cases) {
    zui::ClearMessageBoxes();
    zt::AnswerMessageBoxes({IDOK});
    EXPECT_FALSE(data->ExportTo(c.path));
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << c.path;
    EXPECT_EQ(boxes[0].text, c.told);
    EXPECT_TRUE(boxes[0].type & MB_ICONEXCLAMATION);
  }
  EXPECT_EQ(sandbox().readFile("locked\\x"), "");
  EXPECT_EQ(GetFileAttributesA("C:\\nowhere"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace rltest
