// The numbered messages, the output link and the number parsers.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"
#include "numbers.h"
#include "rtosmessage.h"
#include "shell.h"
#include "support.h"
#include "ui/msgbox.h"

namespace ovtest {
namespace {

class MessageTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(AttachResources());
    osmo::Shell() = osmo::ShellState();
    host_ = zc::MakeObject<dbgfake::FakeHost>();
    pane_ = zc::MakeObject<dbgfake::FakeLogPane>();
    cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
    host_->SetObject("LogPane.Service", static_cast<IDispatch*>(pane_.Get()));
    host_->SetObject("CueHost.Service", static_cast<IDispatch*>(cue_.Get()));
    osmo::Shell().app = host_.Get();
    host_->AddRef();
    ASSERT_EQ(1, osmo::BindOutputLink(host_.Get()));
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    osmo::ReleaseOutputLink();
    osmo::Shell() = osmo::ShellState();
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>> pane_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
};

TEST_F(MessageTest, NumberSeverityAndWhereTheMessageGoes) {
  CRtosMessage reporter;
  EXPECT_EQ(1, reporter.ReportRtosMessage(0x73, 0x80, nullptr, nullptr, 1));
  ASSERT_EQ(1u, pane_->lines.size());
  EXPECT_EQ(0x41137380u, pane_->lines[0].code);
  EXPECT_EQ("OsmoView", pane_->lines[0].module);
  EXPECT_EQ(zaddin::LoadAddinString(14230), pane_->lines[0].tab);
  EXPECT_EQ(2, pane_->lines[0].kind);
  EXPECT_EQ(zaddin::LoadAddinString(14177) + "/" + zaddin::LoadAddinString(14178), pane_->lines[0].text);
  EXPECT_TRUE(zui::MessageBoxLog().empty());

  // A group outside the table: severity 7, the default text, the error icon.
  zui::QueueMessageBoxAnswer(IDOK);
  reporter.ReportRtosGroupMessage(0x55, nullptr, 3);
  EXPECT_EQ(7u, reporter.lastNumber() >> 29);
  EXPECT_EQ(zaddin::LoadAddinString(14187), reporter.lastText());
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), zui::MessageBoxLog()[0].type & MB_ICONMASK);

  // While a script runs, mode 3 writes the line and shows no box.
  cue_->scriptRunning = true;
  zui::ClearMessageBoxes();
  pane_->lines.clear();
  reporter.ReportRtosMessage(97, 134, "Task1", nullptr, 3);
  EXPECT_EQ(1u, pane_->lines.size());
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_NE(std::string::npos, reporter.lastText().find("Task1"));

  // Group 0 keeps the last number; a reporter that never reported shows nothing.
  CRtosMessage fresh;
  pane_->lines.clear();
  fresh.ReportRtosMessage(0, 0x80, nullptr, nullptr, 1);
  EXPECT_TRUE(pane_->lines.empty());
}

TEST_F(MessageTest, AnArgumentFillsOnlyTheTextsFirstStringField) {
  EXPECT_EQ("a %d b", osmo::FormatWithArgument("a %d b", "x"));
  EXPECT_EQ("a x b %s", osmo::FormatWithArgument("a %s b %s", "x"));
  EXPECT_EQ("a %s b", osmo::FormatWithArgument("a %s b", nullptr));
}

TEST(OsmoNumbers, ParsersAndAddresses) {
  struct Case {
    const char* text;
    BOOL ok;
    LONG value;
  };
  const Case cases[] = {{"-0x10", FALSE, 0},
                        {"0x", FALSE, 0},
                        {"+12", TRUE, 12},
                        {"-12", TRUE, -12},
                        {"0x80000000", FALSE, 0},
                        {"0x7FFFFFF0", TRUE, 0x7FFFFFF0},
                        {"2147483647", TRUE, 0x7FFFFFFF},
                        {"2147483648", FALSE, 0},
                        {"12a", FALSE, 0},
                        {"", TRUE, 0},
                        {"-", TRUE, 0},
                        {"0XaB", TRUE, 0xAB}};
  for (const Case& c : cases) {
    LONG value = 99;
    EXPECT_EQ(c.ok, osmo::ParseSignedNumber(c.text, value)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
  DWORD u = 0;
  EXPECT_TRUE(osmo::ParseUnsignedNumber("0xFFFFFFFF", u));
  EXPECT_EQ(0xFFFFFFFFu, u);
  EXPECT_FALSE(osmo::ParseUnsignedNumber("4294967296", u));
  EXPECT_FALSE(osmo::ParseUnsignedNumber("-1", u));
  EXPECT_EQ("0x001234", osmo::FormatAddress(0x1234, 256));
  EXPECT_EQ("0x00001234", osmo::FormatAddress(0x1234, 512));
}

}  // namespace
}  // namespace ovtest
