// The inspection socket: a client reads the UI thread's windows (class,
// text, id, screen rectangles, flags, menu-bar items) and nothing reaches
// the windows' procedures meanwhile; the socket goes with the server.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "testkit/unixsocket.h"
#include "ui/inspect.h"
#include "ui/menu.h"

namespace {

// The line describing the window with that handle.
std::string LineOf(const std::string& dump, HWND h) {
  char key[32];
  std::snprintf(key, sizeof key, "hwnd=0x%08x ", static_cast<unsigned>(static_cast<std::uint32_t>(h)));
  const std::size_t at = dump.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = dump.rfind('\n', at) + 1;
  return dump.substr(start, dump.find('\n', at) - start);
}

class UiInspect : public zt::SandboxTest {
 protected:
  std::string socketPath() { return sandbox().root() + "/inspect.sock"; }
};

TEST_F(UiInspect, ClientsReadTheWindowTreeWithoutAMessageToAnyWindow) {
  zt::UiThread ui;
  zt::MessageRecorder rec;
  HWND top, ok, name;
  ui.run([&] {
    top = rec.create("Settings \"A\"\tB", WS_POPUP | WS_VISIBLE);
    SetWindowPos(top, HWND(), 100, 50, 300, 200, SWP_NOZORDER);
    ok = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 20, 75, 23, top, HMENU(1),
                         HINSTANCE(), nullptr);
    name = CreateWindowExA(0, "Edit", "a.c", WS_CHILD, 10, 60, 100, 20, top, HMENU(1001), HINSTANCE(), nullptr);
    SetActiveWindow(top);
    SetFocus(top);
    zt::PumpUntilIdle();
    rec.clear();
  });
  std::string error;
  ASSERT_TRUE(zui::StartInspection(ui.id(), socketPath(), &error)) << error;
  struct stat st;
  ASSERT_EQ(0, stat(socketPath().c_str(), &st));
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(0u, st.st_mode & 077) << "only the user may connect";

  const std::string dump = zt::ReadUnixSocket(socketPath());
  EXPECT_EQ(0u, dump.rfind("zelt-inspect 1\n", 0)) << dump;
  EXPECT_NE(std::string::npos, dump.find("\nend\n")) << dump;
  EXPECT_NE(
      std::string::npos,
      LineOf(dump, top).find(" parent=0 owner=0 class=\"ZtMessageRecorder\" text=\"Settings \\\"A\\\"\\tB\" id=0 "))
      << dump;
  EXPECT_NE(std::string::npos, LineOf(dump, top).find(" rect=100,50,400,250 "));
  EXPECT_NE(std::string::npos, LineOf(dump, top).find(" visible=1 enabled=1 focused=1 active=1")) << LineOf(dump, top);
  EXPECT_NE(std::string::npos, LineOf(dump, ok).find(" class=\"Button\" text=\"OK\" id=1 ")) << LineOf(dump, ok);
  EXPECT_NE(std::string::npos, LineOf(dump, ok).find(" rect=110,70,185,93 "));
  EXPECT_NE(std::string::npos, LineOf(dump, ok).find(" visible=1 enabled=0 focused=0 active=0"));
  EXPECT_NE(std::string::npos, LineOf(dump, name).find(" text=\"a.c\" id=1001 "));
  EXPECT_NE(std::string::npos, LineOf(dump, name).find(" visible=0 enabled=1 "));
  // Parents come before their children.
  EXPECT_LT(dump.find(LineOf(dump, top)), dump.find(LineOf(dump, ok)));
  ui.run([&] { zt::PumpUntilIdle(); });
  EXPECT_TRUE(rec.messages().empty()) << "the inspection sent message " << rec.messages()[0].msg;

  zui::StopInspection();
  EXPECT_NE(0, stat(socketPath().c_str(), &st)) << "the socket stays after the server";
  EXPECT_EQ("", zt::ReadUnixSocket(socketPath()));
  ui.run([&] { DestroyWindow(top); });
}

TEST_F(UiInspect, MenuBarItemsComeWithTheirScreenRectangles) {
  zgdi::SetRasterEnabled(true);
  zt::UiThread ui;
  HWND frame;
  ui.run([&] {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&Open");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(file)), "&File");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 200, "&Help");
    frame = CreateWindowExA(0, "Static", "Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 400, 300, HWND(), bar,
                            HINSTANCE(), nullptr);
  });
  ASSERT_TRUE(zui::StartInspection(ui.id(), socketPath()));
  const std::string dump = zt::ReadUnixSocket(socketPath());
  zui::StopInspection();
  ui.run([&] { DestroyWindow(frame); });
  zgdi::SetRasterEnabled(false);

  std::vector<std::string> items;
  for (std::size_t at = dump.find("\nitem "); at != std::string::npos; at = dump.find("\nitem ", at + 1)) {
    const std::string line = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
    if (line.find(" kind=\"menubar\" ") != std::string::npos) items.push_back(line);
  }
  ASSERT_EQ(2u, items.size()) << dump;
  EXPECT_NE(std::string::npos, items[0].find("kind=\"menubar\" index=0 id=0 text=\"&File\" ")) << items[0];
  EXPECT_NE(std::string::npos, items[1].find("kind=\"menubar\" index=1 id=200 text=\"&Help\" ")) << items[1];
  EXPECT_NE(std::string::npos, items[1].find(" state=0x1 ")) << items[1];
  // The bar lies below the caption, inside the frame: 4 + 19 pixels down.
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_EQ(4,
            std::sscanf(items[0].c_str() + items[0].find("rect="), "rect=%d,%d,%d,%d", &left, &top, &right, &bottom));
  EXPECT_EQ(24, left);
  EXPECT_EQ(30 + 4 + 19, top);
  EXPECT_EQ(top + 19, bottom);
  EXPECT_GT(right, left);
}

TEST_F(UiInspect, OnlyASocketAtThePathIsReplaced) {
  zt::UiThread ui;
  // A stale socket of an earlier run.
  ASSERT_TRUE(zui::StartInspection(ui.id(), socketPath()));
  zui::StopInspection();
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(0, bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr));
    close(fd);
  }
  std::string error;
  EXPECT_TRUE(zui::StartInspection(ui.id(), socketPath(), &error)) << error;
  EXPECT_NE(std::string::npos, zt::ReadUnixSocket(socketPath()).find("\nend\n"));
  zui::StopInspection();

  // Anything else stays, and the inspection is not served.
  const std::string file = sandbox().root() + "/notes.txt";
  std::ofstream(file) << "keep";
  EXPECT_FALSE(zui::StartInspection(ui.id(), file, &error));
  EXPECT_NE(std::string::npos, error.find("another file is there")) << error;
  EXPECT_EQ("keep", sandbox().readFile("notes.txt"));
}

}  // namespace
