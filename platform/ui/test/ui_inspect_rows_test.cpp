// The inspection's rows of a list view: those in sight, with their text,
// selection and screen rectangle, read without a message to the list's
// parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "testkit/unixsocket.h"
#include "ui/commctrl.h"
#include "ui/inspect.h"

namespace {

class UiInspectRows : public zt::SandboxTest {};

TEST_F(UiInspectRows, RowsInSightWithTextAndSelection) {
  zt::UiThread ui;
  zt::MessageRecorder rec;
  HWND top, list;
  ui.run([&] {
    top = rec.create("Rows", WS_POPUP | WS_VISIBLE);
    SetWindowPos(top, HWND(), 100, 50, 300, 200, SWP_NOZORDER);
    list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 10, 10, 200,
                           100, top, HMENU(7), HINSTANCE(), nullptr);
    LVCOLUMNA c{};
    c.mask = LVCF_WIDTH;
    c.cx = 150;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
    for (int i = 0; i < 40; ++i) {
      const std::string text = "row " + std::to_string(i);
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = const_cast<LPSTR>(text.c_str());
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
    LVITEMA sel{};
    sel.stateMask = sel.state = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
    zt::PumpUntilIdle();
    rec.clear();
  });
  ASSERT_TRUE(zui::StartInspection(ui.id(), sandbox().root() + "/inspect.sock"));
  const std::string dump = zt::ReadUnixSocket(sandbox().root() + "/inspect.sock");
  zui::StopInspection();
  ui.run([&] { zt::PumpUntilIdle(); });
  EXPECT_TRUE(rec.messages().empty()) << "the inspection sent message " << rec.messages()[0].msg;
  ui.run([&] { DestroyWindow(top); });

  std::vector<std::string> rows;
  for (std::size_t at = dump.find("\nitem "); at != std::string::npos; at = dump.find("\nitem ", at + 1))
    rows.push_back(dump.substr(at + 1, dump.find('\n', at + 1) - at - 1));
  ASSERT_GE(rows.size(), 3u) << dump;
  EXPECT_LT(rows.size(), 40u) << "only the rows in sight";
  EXPECT_NE(std::string::npos, rows[0].find("kind=\"row\" index=0 id=0 text=\"row 0\" ")) << rows[0];
  EXPECT_NE(std::string::npos, rows[0].find(" hot=0")) << rows[0];
  EXPECT_NE(std::string::npos, rows[1].find("text=\"row 1\" ")) << rows[1];
  EXPECT_NE(std::string::npos, rows[1].find(" hot=1")) << rows[1];
  // In screen coordinates, inside the list.
  int left = 0, rtop = 0, right = 0, bottom = 0;
  ASSERT_EQ(4, std::sscanf(rows[0].c_str() + rows[0].find("rect="), "rect=%d,%d,%d,%d", &left, &rtop, &right, &bottom));
  EXPECT_GE(left, 110);
  EXPECT_GE(rtop, 60);
  EXPECT_LE(right, 310);
  EXPECT_GT(bottom, rtop);
}

}  // namespace
