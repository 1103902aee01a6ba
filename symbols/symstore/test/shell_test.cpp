// The add-in shell: connection, host events, objects by name and the
// Blank setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/memfile.h"
#include "symstore/module.h"
#include "symstore/omfobject.h"
#include "symstore/optiondialogs.h"
#include "symstore/shell.h"
#include "shell/htmlhelp.h"
#include "ui/dialog.h"
#include "ui/winuser.h"
#include "testkit/dialogs.h"
#include "world.h"

namespace symstoretest {
namespace {

std::string Ids(const LONG* ids, LONG count) {
  std::string text = "[";
  for (LONG i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return text + "]";
}

// The host with its add-in registration calls recorded in order.
class RecordingHost : public dbgfake::FakeHost {
 public:
  std::vector<std::string> calls;
  std::string helpFile;
  LONG bitmapAnswer = TRUE;
  LONG commandAnswer = TRUE;

  void Record(std::string text) { calls.push_back(std::move(text)); }
  HRESULT get_HelpFilePath(BSTR* path) override {
    *path = zo::BstrFromAnsi(helpFile);
    return S_OK;
  }
  HRESULT SetBitmapInfo(LONG, LONG a, LONG b, LONG* ids, LONG count, LONG cookie, LONG* result) override {
    Record("SetBitmapInfo " + std::to_string(a) + " " + std::to_string(b) + " " + Ids(ids, count) + " " +
           std::to_string(count) + " " + std::to_string(cookie));
    *result = bitmapAnswer;
    return S_OK;
  }
  HRESULT AddCommand(BSTR name, LONG id, LONG route, LONG cookie, LONG* result) override {
    Record("AddCommand " + zo::AnsiFromBstr(name) + " " + std::to_string(id) + " " + std::to_string(route) + " " +
           std::to_string(cookie));
    *result = commandAnswer;
    return S_OK;
  }
  HRESULT InsertMenu(BSTR menu, LONG position, LONG flags, LONG id, LONG unused, LONG cookie, LONG* result) override {
    Record("InsertMenu " + zo::AnsiFromBstr(menu) + " " + std::to_string(position) + " " + std::to_string(flags) + " " +
           std::to_string(id) + " " + std::to_string(unused) + " " + std::to_string(cookie));
    *result = TRUE;
    return S_OK;
  }
  HRESULT SetCommandCategory(BSTR text, LONG* ids, LONG count, LONG cookie, LONG* result) override {
    Record("SetCommandCategory " + zo::AnsiFromBstr(text) + " " + Ids(ids, count) + " " + std::to_string(count) + " " +
           std::to_string(cookie));
    *result = TRUE;
    return S_OK;
  }
  HRESULT AddOpenFileType(BSTR text, LONG options, LONG type, LONG isDefault, LONG cookie, LONG* result) override {
    Record("AddOpenFileType " + zo::AnsiFromBstr(text) + " " + std::to_string(options) + " " + std::to_string(type) +
           " " + std::to_string(isDefault) + " " + std::to_string(cookie));
    *result = TRUE;
    return S_OK;
  }
  HRESULT AddSaveDataFileType(BSTR text, LONG options, LONG cookie) override {
    Record("AddSaveDataFileType " + zo::AnsiFromBstr(text) + " " + std::to_string(options) + " " +
           std::to_string(cookie));
    return S_OK;
  }
  HRESULT RemoveOpenFileType(BSTR text, LONG cookie) override {
    Record("RemoveOpenFileType " + zo::AnsiFromBstr(text) + " " + std::to_string(cookie));
    return S_OK;
  }
  HRESULT RemoveSaveDataFileType(BSTR text, LONG cookie) override {
    Record("RemoveSaveDataFileType " + zo::AnsiFromBstr(text) + " " + std::to_string(cookie));
    return S_OK;
  }
};

std::string Text(UINT id) { return static_cast<const char*>(symstore::LoadResourceText(id)); }

VARIANT BstrValue(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(text);
  return v;
}

class Shell : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    recorder = zc::MakeObject<RecordingHost>();
    connect = zc::MakeObject<symstore::CConnect>();
    command = zc::MakeObject<symstore::CCommand>();
  }
  void TearDown() override {
    if (connected) connect->OnDisconnection();
    World::TearDown();
  }
  HRESULT Connect(VARIANT_BOOL first, LONG cookie = 7) {
    recorder->AddRef();  // the host hands over a counted reference
    const HRESULT hr = connect->OnConnection(static_cast<zaddin::IApplication*>(recorder.Get()), first, cookie);
    connected = hr == S_OK;
    return hr;
  }
  HRESULT Notify(LONG id, VARIANT first, VARIANT second) {
    const HRESULT hr = command->OnNotify(id, first, second);
    VariantClear(&first);
    VariantClear(&second);
    return hr;
  }
  symstore::COmf& Omf() { return *static_cast<symstore::COmf*>(symstore::SharedOmf()); }

  zc::ComPtr<zc::ComObject<RecordingHost>> recorder;
  zc::ComPtr<zc::ComObject<symstore::CConnect>> connect;
  zc::ComPtr<zc::ComObject<symstore::CCommand>> command;
  bool connected = false;
};

TEST_F(Shell, FirstConnectionRegistersTheCommandInOrder) {
  ASSERT_EQ(S_OK, Connect(VARIANT_TRUE));
  EXPECT_EQ((std::vector<std::string>{
                "SetBitmapInfo 13565 13566 [13692] 1 7",
                "AddCommand Check &Sum 13692 1 7",
                "InsertMenu Tools 0 0 13692 1 7",
                "InsertMenu Tools 13692 2048 0 1 7",
                "SetCommandCategory tool [13692] 1 7",
            }),
            recorder->calls);
  EXPECT_EQ(symstore::HostApplication(), static_cast<IDispatch*>(recorder.Get()));
  BSTR type = nullptr;
  ASSERT_EQ(S_OK, connect->QueryServerType(&type));
  EXPECT_EQ("ADDIN", zo::AnsiFromBstr(type));
  SysFreeString(type);
}

TEST_F(Shell, LaterConnectionOnlyInsertsTheMenu) {
  ASSERT_EQ(S_OK, Connect(VARIANT_FALSE));
  ASSERT_EQ(3u, recorder->calls.size());
  EXPECT_EQ(0u, recorder->calls[0].rfind("InsertMenu", 0));
}

TEST_F(Shell, RefusedRegistrationRefusesTheConnection) {
  recorder->bitmapAnswer = FALSE;
  EXPECT_EQ(S_FALSE, Connect(VARIANT_TRUE));
  EXPECT_EQ(1u, recorder->calls.size());
  recorder->bitmapAnswer = TRUE;
  recorder->commandAnswer = FALSE;
  recorder->calls.clear();
  EXPECT_EQ(S_FALSE, Connect(VARIANT_TRUE));
  EXPECT_EQ(2u, recorder->calls.size()) << "no menu after a refused command";
}

TEST_F(Shell, CommandStateAndRun) {
  LONG flags = 0;
  BSTR text = nullptr;
  EXPECT_EQ(S_OK, command->QueryCmdUI(13692, &flags, &text));
  EXPECT_EQ(1, flags);
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(S_OK, command->QueryCmdUI(1, &flags, &text));
  EXPECT_EQ(0, flags);
  bool opened = false;
  {
    // The command opens the checksum dialog.
    zt::ModalHookScope hook([&](HWND hwnd) {
      opened = true;
      zui::PressDialogButton(hwnd, IDCANCEL);
    });
    EXPECT_EQ(S_OK, command->OnCommand(13692));
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(S_FALSE, command->OnCommand(13693));
}

TEST_F(Shell, ObjectsByName) {
  ASSERT_EQ(S_OK, Connect(VARIANT_TRUE));
  const struct {
    const char* name;
    IDispatch* expected;
  } cases[] = {
      {"symstore.OBJECTFILE", symstore::SharedObjectFile()},
      {"SymStore.MemoryFile", symstore::SharedMemoryFile()},
      {"SymStore.omf", symstore::SharedOmf()},
      {"Omf", symstore::SharedOmf()},
      {"SymStore.PicPid", nullptr},
      {"SymStore.Nothing", nullptr},
  };
  for (const auto& c : cases) {
    IDispatch* object = reinterpret_cast<IDispatch*>(1);
    BSTR name = zo::BstrFromAnsi(c.name);
    const HRESULT hr = command->get_Object(name, &object);
    SysFreeString(name);
    EXPECT_EQ(c.expected ? S_OK : S_FALSE, hr) << c.name;
    EXPECT_EQ(c.expected, object) << c.name;
    if (object) object->Release();
  }
  IDispatch* version = nullptr;
  BSTR name = zo::BstrFromAnsi("SymStore.Version");
  EXPECT_EQ(S_OK, command->get_Object(name, &version));
  SysFreeString(name);
  ASSERT_NE(nullptr, version);
  version->Release();
}

TEST_F(Shell, BlankListParsing) {
  const struct {
    const char* text;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"0x10, 0xff, 300, abc", {0x10, 0xFF, 0x2C}},
      {"", {}},
      {" 010 ,, 7 ,7", {8, 7, 7}},
      {"0xFFFFFFFF, 0x100000000", {0xFF}},
      {"12x, -1, +3, 0x", {}},
      {"99999999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bytes, symstore::ParseBlankList(c.text)) << c.text;
}

TEST_F(Shell, BlankSettingReadAtConnection) {
  sandbox().writeFile("Inst/Config/SymStore/SymStore.ini", "[CheckSum]\r\nBlank=0x10, 0xff, 300, abc\r\n");
  symstore::SetSettingsRoot("C:\\Inst");
  ASSERT_EQ(S_OK, Connect(VARIANT_TRUE));
  symstore::SetSettingsRoot(nullptr);
  const VARIANT& list = symstore::BlankList();
  ASSERT_EQ(VT_ARRAY | VT_UI1, list.vt);
  std::vector<std::uint8_t> bytes;
  for (LONG i = 0; i < 3; ++i) {
    BYTE b = 0;
    ASSERT_EQ(S_OK, SafeArrayGetElement(list.parray, &i, &b));
    bytes.push_back(b);
  }
  EXPECT_EQ((std::vector<std::uint8_t>{0x10, 0xFF, 0x2C}), bytes);
  connect->OnDisconnection();
  connected = false;
  EXPECT_EQ(VT_EMPTY, symstore::BlankList().vt);
}

TEST_F(Shell, OpenByTypeCompletesTheExtension) {
  const struct {
    const char* path;
    UINT type;
    const char* objectFile;
    const char* memoryFile;
  } cases[] = {
      {"C:\\w\\prog", 13404, "", "C:\\w\\prog.s24"},
      {"C:\\w\\prog", 13403, "", "C:\\w\\prog.h16"},
      {"C:\\w\\prog", 13400, "C:\\w\\prog.abs", ""},
      {"C:\\w\\prog", 13416, "", ""},
      {"C:\\w.d\\prog", 0, "", ""},
      {"C:\\w\\prog.S32", 0, "", "C:\\w\\prog.S32"},
      {"C:\\w\\prog.txt", 13404, "", ""},
      {"", 13404, "", ""},
  };
  for (const auto& c : cases) {
    Omf().m_objectFile = "";
    Omf().m_memoryFile = "";
    zt::AnswerMessageBoxes({IDOK});  // the file does not exist
    EXPECT_EQ(S_OK, Notify(4101, BstrValue(c.path), BstrValue(c.type ? Text(c.type) : "")));
    EXPECT_STREQ(c.objectFile, Omf().m_objectFile) << c.path << " " << c.type;
    EXPECT_STREQ(c.memoryFile, Omf().m_memoryFile) << c.path << " " << c.type;
  }
  zui::ClearMessageBoxes();
}

TEST_F(Shell, SaveByTypePreparesThenSaves) {
  Omf().m_saveOptionsSet = 1;
  const struct {
    const char* path;
    UINT type;
    const char* saved;
  } cases[] = {
      {"C:\\w\\img", 13424, "C:\\w\\img.h32"}, {"C:\\w\\img", 13416, "C:\\w\\img.h16"},
      {"C:\\w\\img", 13420, "C:\\w\\img.s32"}, {"C:\\w\\img", 13400, ""},
      {"C:\\w\\img.abs", 13416, ""},           {"C:\\w\\img.h20", 13416, "C:\\w\\img.h20"},
  };
  for (const auto& c : cases) {
    Omf().m_saveFile = "";
    zt::AnswerMessageBoxes({IDOK});  // no target memory behind the file
    EXPECT_EQ(S_OK, Notify(4103, BstrValue(c.path), BstrValue(Text(c.type))));
    EXPECT_STREQ(c.saved, Omf().m_saveFile) << c.path << " " << c.type;
  }
  Omf().m_saveFile = "";
  VARIANT number;
  symstore::MakeVariantI4(number, 1);
  EXPECT_EQ(S_OK, Notify(4103, BstrValue("C:\\w\\img.h16"), number)) << "a type that is no text is ignored";
  EXPECT_STREQ("", Omf().m_saveFile);
  zui::ClearMessageBoxes();
}

TEST_F(Shell, TargetEventsRegisterAndRemoveTheFileTypes) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(S_OK, Notify(8192, empty, empty)) << "not connected: nothing to do";
  ASSERT_EQ(S_OK, Connect(VARIANT_FALSE, 9));
  recorder->calls.clear();
  EXPECT_EQ(S_OK, Notify(8192, empty, empty));
  std::vector<std::string> added;
  for (UINT id : {13400, 13403, 13404}) added.push_back("AddOpenFileType " + Text(id) + " 1 2 1 9");
  for (UINT id : {13416, 13417, 13418, 13419, 13420}) added.push_back("AddSaveDataFileType " + Text(id) + " 1 9");
  EXPECT_EQ(added, recorder->calls);
  recorder->calls.clear();
  EXPECT_EQ(S_OK, Notify(8193, empty, empty));
  std::vector<std::string> removed;
  for (UINT id : {13400, 13403, 13404}) removed.push_back("RemoveOpenFileType " + Text(id) + " 9");
  for (UINT id : {13416, 13417, 13418, 13419, 13420}) removed.push_back("RemoveSaveDataFileType " + Text(id) + " 9");
  EXPECT_EQ(removed, recorder->calls);
  for (LONG id : {4098, 4100, 4102, 4104, 1234}) EXPECT_EQ(S_OK, Notify(id, empty, empty)) << id;
}

TEST_F(Shell, LoadDialogHelpNeedsTheHostsHelpFile) {
  ASSERT_EQ(S_OK, Connect(VARIANT_FALSE));
  zt::ModalHookScope hook([&](HWND hwnd) {
    SendMessageA(hwnd, WM_HELP, 0, 0);
    zui::PressDialogButton(hwnd, IDCANCEL);
  });
  for (const char* file : {"", "C:\\Zelt\\Help\\Zelt.chm"}) {
    recorder->helpFile = file;
    zsh::ClearHtmlHelpLog();
    symstore::CLoadMemoryFileConfigDialog memory;
    EXPECT_EQ(IDCANCEL, memory.DoModal());
    symstore::CLoadObjectFileConfigDialog object;
    EXPECT_EQ(IDCANCEL, object.DoModal());
    const auto log = zsh::HtmlHelpLog();
    if (!*file) {
      EXPECT_TRUE(log.empty());
    } else {
      ASSERT_EQ(2u, log.size());
      EXPECT_EQ(file, log[0].file);
      EXPECT_EQ(static_cast<UINT>(HH_DISPLAY_TOPIC), log[1].command);
    }
  }
}

}  // namespace
}  // namespace symstoretest
