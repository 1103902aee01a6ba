// The add-in shell: stored colours reaching new panes, the font and colour
// object, the objects handed out and the commands registered.
#include "logpane_fixture.h"
#include "shell.h"
#include "win/registry.h"

namespace logpanetest {
namespace {

// A host that accepts the command registrations and records them.
class RegisteringHost : public dbgfake::FakeHost {
 public:
  std::vector<LONG> commands;
  int bitmaps = 0;
  // Ids are kept in the order of the calls, which lets the test compare the exact sequence; a
  // result of 1 reports success to the add-in.
  HRESULT AddCommand(BSTR, LONG id, LONG, LONG, LONG* result) override {
    commands.push_back(id);
    *result = 1;
    return S_OK;
  }
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG* result) override {
    ++bitmaps;
    *result = 1;
    return S_OK;
  }
  HRESULT InsertMenu(BSTR, LONG, LONG, LONG, LONG, LONG, LONG*) override { return S_OK; }
  HRESULT SetCommandCategory(BSTR, LONG*, LONG, LONG, LONG*) override { return S_OK; }
};

void WriteColour(const char* sub, const char* item, const char* value) {
  HKEY key = nullptr;
  const std::string path = std::string("Software\\Vantori\\Dararezidiziz\\Zelt\\LogPane\\") + sub;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The length includes the closing null, as REG_SZ data requires.
  RegSetValueExA(key, item, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  RegCloseKey(key);
}

class LogShellTest : public LogPaneTest {
 protected:
  void SetUp() override {
    LogPaneTest::SetUp();
    // The settings live in one process-wide object, so a copy is kept here and put back in
    // TearDown, whatever the test changed.
    saved_ = logpane::OutputWindow::Get().settings;
  }
  void TearDown() override {
    logpane::OutputWindow::Get().settings = saved_;
    LogPaneTest::TearDown();
  }
  logpane::OutputSettings saved_;
};

TEST_F(LogShellTest, StoredErrorColourReachesNewPanes) {
  struct Row {
    const char* stored;
    COLORREF expected;
  };
  // A stored colour is either three parts or one number. A single number is taken as a COLORREF,
  // whose low byte is red, so 255 reads as pure red, and -1 becomes 0xFFFFFFFF.
  const Row rows[] = {{"0,128,0", RGB(0, 128, 0)}, {"-1", 0xFFFFFFFF}, {"255", RGB(255, 0, 0)}};
  int n = 0;
  for (const Row& row : rows) {
    WriteColour("ForeColor", "Item3", row.stored);
    // The settings are read before the tab is added, because the pane under test has to start with
    // the new colour. A new tab for each row keeps earlier panes out of the result.
    logpane::ReadLogPaneSettings();
    const std::string tab = "Tab" + std::to_string(n++);
    ASSERT_EQ(AddTab(tab), S_OK);
    Line(tab, "a.c", 1, 16, "error");
    EXPECT_EQ(HighlightText(Pane(tab), Pane(tab)->Line(1)), row.expected) << row.stored;
  }
}

TEST_F(LogShellTest, FontColorStoresAndAppliesItsItems) {
  auto colours = zc::MakeObject<logpane::CLogFontColor>();
  LONG r = 0, g = 0, b = 0;
  // Only the low byte of a part counts, so 266 comes back as 10.
  EXPECT_EQ(colours->SetForeColor(256 + 10, 20, 30, 2), S_OK);
  EXPECT_EQ(colours->GetForeColor(&r, &g, &b, 2), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({10, 20, 30}));
  // Three parts of -1 are not cut to bytes: they stand for the value 0xFFFFFFFF and read back as
  // -1.
  EXPECT_EQ(colours->SetBackColor(-1, -1, -1, 2), S_OK);
  EXPECT_EQ(colours->GetBackColor(&r, &g, &b, 2), S_OK);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(colours->GetForeColor(&r, &g, &b, 6), E_INVALIDARG);
  EXPECT_EQ(colours->GetDefaultForeColor(&r, &g, &b, 3), S_OK);
  EXPECT_EQ(std::vector<LONG>({r, g, b}), std::vector<LONG>({255, 0, 0}));
  BSTR face = B("Courier");
  EXPECT_EQ(colours->SetFontAndSize(face, 11), S_OK);
  SysFreeString(face);
  EXPECT_EQ(colours->Apply(), S_OK);

  // The old settings go back in before reading, so the values checked below can only have come
  // from the store that Apply wrote.
  logpane::OutputWindow::Get().settings = saved_;
  logpane::ReadLogPaneSettings();
  const logpane::OutputSettings& read = logpane::OutputWindow::Get().settings;
  EXPECT_EQ(read.fontName, "Courier");
  EXPECT_EQ(read.fontSize, 11);
  EXPECT_EQ(read.items[2].text, RGB(10, 20, 30));
  EXPECT_EQ(read.items[2].back, 0xFFFFFFFFu);
}

TEST_F(LogShellTest, ConnectionRegistersCommandsAndHandsOutItsObjects) {
  auto host = zc::MakeObject<RegisteringHost>();
  zaddin::IConnect* connect = nullptr;
  ASSERT_TRUE(
      SUCCEEDED(logpane::CConnect::CreateComObject(nullptr, zaddin::IID_IConnect, reinterpret_cast<void**>(&connect))));
  zaddin::State().app = nullptr;  // the fixture's host is not counted there
  host->AddRef();
  ASSERT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(host.Get()), VARIANT_TRUE, 3), S_OK);
  EXPECT_EQ(host->bitmaps, 1);
  EXPECT_EQ(host->commands, (std::vector<LONG>{35841, 35849, 35850, 35852}));
  BSTR type = nullptr;
  connect->QueryServerType(&type);
  EXPECT_EQ(zo::AnsiFromBstr(type), "ADDIN");
  SysFreeString(type);

  zaddin::ICommand* command = nullptr;
  logpane::CCommand::CreateComObject(nullptr, zaddin::IID_ICommand, reinterpret_cast<void**>(&command));
  ASSERT_NE(command, nullptr);
  const auto object = [&](const char* name) {
    // The pointer starts as a non-null dummy, so a null answer for an unknown name proves that the
    // call wrote it.
    IDispatch* found = reinterpret_cast<IDispatch*>(1);
    BSTR text = B(name);
    EXPECT_EQ(command->get_Object(text, &found), S_OK);
    SysFreeString(text);
    if (found) found->Release();
    // The reference is already released, so the returned pointer serves for comparing only and
    // must not be called through.
    return found;
  };
  EXPECT_NE(object("LogPane.Output"), nullptr);
  // The part before the dot plays no role, and neither does case, as x.fontcolor shows.
  EXPECT_EQ(object("LogPane.Output"), object("Output"));
  EXPECT_NE(object("x.fontcolor"), nullptr);
  EXPECT_NE(object("Service"), nullptr);
  // An unknown name is not an error: the call answers S_OK with a null object, so callers have to
  // test the pointer.
  EXPECT_EQ(object("x.Nope"), nullptr);
  command->Release();
  connect->OnDisconnection();
  connect->Release();
  // The fixture's own host goes back into the shared state, which its TearDown and later tests
  // expect.
  zaddin::State().app = host_.Get();
}

}  // namespace
}  // namespace logpanetest
