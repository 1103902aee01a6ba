// Cue scripts that reach RomBurn's script object: the script host and the
// script engine run the script, the add-in library RomBurn.so (loaded as
// the host loads it) serves "FlashMemory" over a scripted debugger, and
// its messages reach the script output.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "burn_debugger.h"
#include "fixture.h"
#include "romburn/contract.h"
#include "win/module.h"

namespace {

using burntest::BurnDebugger;

// The shipped definition file's lines for the script host's own object
// and RomBurn's, under their sections.
std::string ShippedDefinitions() {
  std::ifstream in(std::string(CUEHOST_DEFINITIONS) + "/Default.def", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string kept;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(begin, end - begin);
    if (line.rfind("[", 0) == 0 || line.rfind("Cue,", 0) == 0 || line.find("RomBurn.") != std::string::npos)
      kept += line + "\n";
    begin = end + 1;
  }
  return kept;
}

template <class I>
zc::ComPtr<I> AddinObject(HMODULE module, const CLSID& clsid) {
  auto get = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(GetProcAddress(module, "DllGetClassObject"));
  zc::ComPtr<I> object;
  IClassFactory* factory = nullptr;
  if (!get || FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory) return object;
  factory->CreateInstance(nullptr, zc::IidOf<I>(), reinterpret_cast<void**>(object.GetAddressOf()));
  factory->Release();
  return object;
}

class FlashCue : public cuehosttest::CueHostTest {
 protected:
  void SetUp() override {
    CueHostTest::SetUp();
    debugger = zc::MakeObject<BurnDebugger>();
    debugger->areas = {{1, "0x0", "0x3000", "ifrom"}};
    debugger->blocks[1] = {{0, "0", "0x0000", "0x0FFF"}, {1, "1", "0x1000", "0x1FFF"}, {2, "2", "0x2000", "0x2FFF"}};
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(debugger.Get()));
    host_->SetObject("PilotHubLib.TargetCommand", static_cast<pilothub::ITargetCommand*>(debugger.Get()));
    host_->SetObject("PilotHubLib.ExecutionCommand", static_cast<pilothub::IExecutionCommand*>(debugger.Get()));
    // Debug mode: the objects of [DebugModeOnly] are made.
    manager_.notConnected = 0;
    cuehost::Context().partners.manager = &manager_;
    static HMODULE module = LoadLibraryA(ROMBURN_MODULE);
    ASSERT_TRUE(module);
    connect = AddinObject<zaddin::IConnect>(module, romburn::CLSID_Connect);
    command = AddinObject<zaddin::ICommand>(module, romburn::CLSID_Command);
    ASSERT_TRUE(connect && command);
    IUnknown* app = static_cast<zaddin::IApplication*>(host_.Get());
    app->AddRef();
    ASSERT_EQ(S_OK, connect->OnConnection(app, VARIANT_TRUE, 9));
    IDispatch* flash = nullptr;
    CComBSTR name("FlashMemory");
    ASSERT_EQ(S_OK, command->get_Object(name, &flash));
    ASSERT_TRUE(flash);
    host_->SetObject("RomBurn.FlashMemory", flash);
    flash->Release();
    Definitions(ShippedDefinitions());
  }
  void TearDown() override {
    host_->SetObject("RomBurn.FlashMemory", nullptr);
    if (connect) connect->OnDisconnection();
    connect.Reset();
    command.Reset();
    CueHostTest::TearDown();
    debugger.Reset();
  }
  std::vector<std::string> MessageLines() const {
    std::vector<std::string> lines;
    for (const std::string& t : output_.Texts())
      if (t.rfind("E-", 0) == 0 || t.rfind("W-", 0) == 0 || t.rfind("I-", 0) == 0) lines.push_back(t);
    return lines;
  }

  zc::ComPtr<zc::ComObject<BurnDebugger>> debugger;
  zc::ComPtr<zaddin::IConnect> connect;
  zc::ComPtr<zaddin::ICommand> command;
};

TEST_F(FlashCue, EraseOfABlockBeyondTheNamedOnesPostsTheBlockMessage) {
  ASSERT_NE(std::string::npos, ShippedDefinitions().find("FlashMemory,RomBurn.FlashMemory"));
  // The script stops at the failure; its box names the message.
  zt::AnswerMessageBoxes({IDOK});
  RunToEnd(Script("w\\erase.zis", "FlashMemory.Erase 3\n"));
  EXPECT_NE(std::string::npos, LastBoxText().find("E-119-A001")) << LastBoxText();
  const std::vector<std::string> lines = MessageLines();
  ASSERT_EQ(1u, lines.size()) << testing::PrintToString(output_.Texts());
  EXPECT_EQ(0u, lines[0].rfind("E-119-A001:", 0)) << lines[0];
  EXPECT_LT(std::string("E-119-A001:").size(), lines[0].size());  // with the add-in's text
  EXPECT_TRUE(debugger->Operations().empty());
}

TEST_F(FlashCue, ScriptsEraseAndListTheInternalFlash) {
  RunToEnd(Script("w\\list.zis", "FlashMemory.Erase\nFlashMemory.Erase 2\nFlashMemory.ListBlocks\n"));
  EXPECT_TRUE(MessageLines().empty()) << testing::PrintToString(output_.Texts());
  EXPECT_EQ(std::vector<std::string>({"EraseFlashBlocks 1 -1 empty", "EraseFlashBlocks 1 [2] empty"}),
            debugger->Operations());
  const std::vector<std::string> texts = output_.Texts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "( 1) 0x1000 0x1FFF \n"))
      << testing::PrintToString(texts);
}

// Without its resource module beside it the add-in library does not load:
// no fall-back to the library itself.
TEST(RomBurnModule, ItIsNotLoadedWithoutItsResourceModule) {
  zt::Sandbox sandbox;
  const std::string folder = sandbox.root() + "/alone";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(ROMBURN_MODULE, folder + "/RomBurn.so");
  EXPECT_EQ(nullptr, LoadLibraryA((folder + "/RomBurn.so").c_str()));
  // With it (named after the library) it loads.
  std::filesystem::copy_file(ROMBURN_MODULE, folder + "/RomBurnB.so");
  std::filesystem::copy_file(std::filesystem::path(ROMBURN_MODULE).parent_path() / "RomBurnRES.res",
                             folder + "/RomBurnBRES.res");
  HMODULE loaded = LoadLibraryA((folder + "/RomBurnB.so").c_str());
  EXPECT_NE(nullptr, loaded);
  if (loaded) FreeLibrary(loaded);
}

}  // namespace
