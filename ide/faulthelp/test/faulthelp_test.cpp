// FaultHelp: code topics (own row, low-16-bit fallback, common topics, the
// family's help file), help file forms, the text popup and message boxes
// with their Help button.
#include <gtest/gtest.h>

#include "debuggerfakes/fakehost.h"
#include "faulthelp.h"
#include "oleaut/bstr.h"
#include "shell/htmlhelp.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/msgbox.h"

namespace fhtest {

// The file view's service as GetCpuHelpPath reaches it: GetCPUName only.
class FakeTreeDesk : public zc::ComClass<FakeTreeDesk, zo::DispatchImpl<IDispatch, FakeTreeDesk>> {
 public:
  HRESULT GetCPUName(BSTR* name) {
    *name = zo::BstrFromAnsi("Vorn");
    return S_OK;
  }
};

const zo::DispatchTable& DispatchTableOf(FakeTreeDesk*) {
  static const zo::DispatchTable table(
      "ITreeDesk", IID_IDispatch,
      {zo::Method<&FakeTreeDesk::GetCPUName, VT_BSTR | VT_BYREF | zo::kRetval>("GetCPUName")});
  return table;
}

class HelpHost : public dbgfake::FakeHost {
 public:
  HRESULT get_HelpFilePath(BSTR* path) override {
    *path = zo::BstrFromAnsi("C:\\Zelt\\Help\\Zelt.chm");
    return S_OK;
  }
};

struct Shown {
  std::string file;
  UINT command;
  std::string topic;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.command << " " << s.file << " [" << s.topic << "]"; }

class FaultHelpTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    host_ = zc::MakeObject<HelpHost>();
    treeDesk_ = zc::MakeObject<FakeTreeDesk>();
    host_->SetObject("TreeDesk.Service", treeDesk_.Get());
    zaddin::State().app = host_.Get();
    faulthelp::SetHelpPause([this](DWORD ms) { pauses.push_back(ms); });
    zsh::ClearHtmlHelpLog();
    zui::ClearMessageBoxes();
    service_ = zc::MakeObject<faulthelp::CService>();
  }
  void TearDown() override {
    faulthelp::SetHelpPause(nullptr);
    zaddin::State().app = nullptr;
    service_ = nullptr;
    host_ = nullptr;
    treeDesk_ = nullptr;
    zt::SandboxTest::TearDown();
  }
  static std::vector<Shown> Log() {
    std::vector<Shown> out;
    for (const auto& c : zsh::HtmlHelpLog()) out.push_back({c.file, c.command, c.topic});
    return out;
  }
  // A page and the contents of the same file.
  static std::vector<Shown> PageAndContents(const std::string& file, const std::string& topic) {
    return {{file, HH_DISPLAY_TOPIC, topic}, {file, HH_DISPLAY_TOC, ""}};
  }
  std::vector<DWORD> pauses;
  zc::ComPtr<zc::ComObject<HelpHost>> host_;
  zc::ComPtr<zc::ComObject<FakeTreeDesk>> treeDesk_;
  zc::ComPtr<zc::ComObject<faulthelp::CService>> service_;
};

constexpr const char* kHost = "C:\\Zelt\\Help\\Zelt.chm";

TEST_F(FaultHelpTest, CodesFindTheirTopics) {
  struct Case {
    LONG code;
    const char* topic;  // as shown
  } cases[] = {
      {7012, "ZeltVorn.chm::\\html\\BLD_WIZ_NewMemoryDefine.htm"},
      {7011, "html\\BLD_DLG_OptionDirectory.htm"},  // a common topic: no prefix
      {static_cast<LONG>(0x40031102), "ZeltVorn.chm::\\html\\BLD_WIN_WSP_FileView.htm#addproject"},
      {static_cast<LONG>(0x40070001), "ZeltVorn.chm::\\html\\BLD_WIN_WSP_FileView.htm"},
      {0x1102, ""},  // low bits alone: no fallback, the default page
      {7549, "ZeltVorn.chm::\\html\\BLD_DLG_ProfileHex.htm"},
      {5069, "Html/Gui_Idd_Openworksp.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    zsh::ClearHtmlHelpLog();
    ASSERT_EQ(service_->ShowMessageHelp(c.code), S_OK);
    EXPECT_EQ(Log(), PageAndContents(kHost, c.topic));
  }
  EXPECT_EQ(pauses, std::vector<DWORD>(std::size(cases), 500));
}

TEST_F(FaultHelpTest, TopicsWithoutTheFileViewHaveNoFamilyFile) {
  host_->SetObject("TreeDesk.Service", nullptr);
  BSTR topic = zo::BstrFromAnsi("html\\Somewhere.htm");
  service_->ShowHelpTopic(topic);
  SysFreeString(topic);
  EXPECT_EQ(Log(), PageAndContents(kHost, ""));
}

TEST_F(FaultHelpTest, HelpFileForms) {
  struct Case {
    const char* path;
    const char* file;
    const char* topic;
  } cases[] = {
      {"Other.chm::/html/a.htm", "C:\\Zelt\\Help\\Other.chm", "html/a.htm"},
      {"C:\\x\\Other.chm::/b.htm", "C:\\Zelt\\Help\\C:\\x\\Other.chm", "b.htm"},
      {"/Html/Guide_Message_Index.htm", kHost, "/Html/Guide_Message_Index.htm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    zsh::ClearHtmlHelpLog();
    BSTR path = zo::BstrFromAnsi(c.path);
    service_->ShowHelpFile(path);
    SysFreeString(path);
    EXPECT_EQ(Log(), PageAndContents(c.file, c.topic));
  }
  zsh::ClearHtmlHelpLog();
  BSTR file = zo::BstrFromAnsi("C:\\m\\vorn_compiler.chm::/src/cc.htm#cc-Error-E1");
  service_->ShowHelpContents(file);
  SysFreeString(file);
  EXPECT_EQ(Log(), PageAndContents("C:\\m\\vorn_compiler.chm::/src/cc.htm#cc-Error-E1", ""));
}

TEST_F(FaultHelpTest, TheTextPopupTakesXFromTheHighHalf) {
  ASSERT_EQ(service_->HtmlHelp(0, (100 << 16) | 50, 7, 4321), S_OK);
  const auto log = zsh::HtmlHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].command, static_cast<UINT>(HH_DISPLAY_TEXT_POPUP));
  EXPECT_EQ(log[0].popup.pt.x, 100);
  EXPECT_EQ(log[0].popup.pt.y, 50);
  EXPECT_EQ(log[0].popup.idString, 4321u);
  EXPECT_EQ(static_cast<std::uint32_t>(log[0].popup.hinst.v), 7u);
  EXPECT_EQ(log[0].popup.clrForeground, 0xFFFFFFFFu);
  EXPECT_EQ(log[0].popup.rcMargins.left, -1);
}

TEST_F(FaultHelpTest, MessageBoxesGetAHelpButtonUnlessTheCodeHasNone) {
  struct Case {
    LONG helpId;
    LONG style;
    UINT shown;
  } cases[] = {{5041, 0x30, 0x430}, {5041, 0x4030, 0x4430}, {1234, 0x30, 0x4430}, {0x40031106, 0x31, 0x431}};
  for (const Case& c : cases) {
    zt::AnswerMessageBoxes({IDOK});
    LONG result = 0;
    BSTR caption = zo::BstrFromAnsi("Zelt"), text = zo::BstrFromAnsi("Something failed.");
    ASSERT_EQ(service_->ShowMessageBox(caption, text, 0, c.style, c.helpId, &result), S_OK);
    SysFreeString(caption);
    SysFreeString(text);
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, c.shown);
    EXPECT_EQ(boxes[0].helpId, static_cast<DWORD_PTR>(static_cast<DWORD>(c.helpId)));
    EXPECT_EQ(result, IDOK);
  }
}

TEST_F(FaultHelpTest, TheHelpButtonShowsTheCodesPage) {
  zt::AnswerMessageBoxes({IDHELP, IDOK});
  LONG result = 0;
  BSTR caption = zo::BstrFromAnsi("Zelt"), text = zo::BstrFromAnsi("No help here.");
  service_->ShowMessageBox(caption, text, 0, 0x30, 1234, &result);
  SysFreeString(caption);
  SysFreeString(text);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Log(), PageAndContents(kHost, ""));  // 1234 has no row: the default page
}

}  // namespace fhtest

namespace fhtest {

TEST_F(FaultHelpTest, TheShellOffersTheServiceByName) {
  auto connect = zc::MakeObject<faulthelp::CConnect>();
  auto command = zc::MakeObject<faulthelp::CCommand>();
  zaddin::State().app = nullptr;  // the fixture's pointer holds no reference
  host_->AddRef();                // OnConnection takes over one reference
  ASSERT_EQ(connect->OnConnection(static_cast<zaddin::IApplication*>(host_.Get()), VARIANT_TRUE, 7), S_OK);
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"FaultHelp.Service", true},
               {"faulthelp.SERVICE", true},
               {"FaultHelp.Version", true},
               {"FaultHelp.Other", false}};
  for (const Case& c : cases) {
    BSTR name = zo::BstrFromAnsi(c.name);
    IDispatch* object = nullptr;
    EXPECT_EQ(command->get_Object(name, &object), S_OK);
    SysFreeString(name);
    EXPECT_EQ(object != nullptr, c.found) << c.name;
    if (object) object->Release();
  }
  BSTR name = zo::BstrFromAnsi("FaultHelp.Service");
  IDispatch* object = nullptr;
  command->get_Object(name, &object);
  SysFreeString(name);
  faulthelp::IService* service = nullptr;
  ASSERT_EQ(object->QueryInterface(faulthelp::IID_IService, reinterpret_cast<void**>(&service)), S_OK);
  service->Release();
  object->Release();
  EXPECT_EQ(connect->OnDisconnection(), S_OK);
  zaddin::State().app = host_.Get();  // the fixture's host for its tear-down
}

}  // namespace fhtest
