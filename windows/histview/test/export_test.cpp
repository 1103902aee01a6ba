// The trace document's text and script export: the kinds by extension,
// the column formats, a cancelled export, and the script with the event
// window's lines.
#include <filesystem>

#include "../src/traceexport.h"
#include "../src/tracedoc.h"
#include "addin/dbgdialogs.h"
#include "oleaut/bstr.h"
#include "support.h"
#include "win/atomicfile.h"
#include "win/textfile.h"

namespace hvtest {
namespace {

// "TriggerView.Service" with its ScriptString property.
class FakeEventWindow : public zc::ComClass<FakeEventWindow, IDispatch> {
 public:
  std::string lines = "Event.Set 1\n";
  std::vector<SHORT> asked;
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (zo::AnsiFromBstr(names[0]) != "ScriptString") return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 1 || !(flags & DISPATCH_PROPERTYGET) || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
    asked.push_back(params->rgvarg[0].iVal);
    result->vt = VT_BSTR;
    result->bstrVal = zo::BstrFromAnsi(lines);
    return S_OK;
  }
};

std::string Read(const std::string& path) {
  std::string text;
  zw::ReadWholeFile(path, text);
  return text;
}

class ExportTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    folder_ = (std::filesystem::temp_directory_path() / "export").string() + "/";
    std::filesystem::create_directories(folder_);
    host_->SetObject("TriggerView.Service", events_.Get());
    ASSERT_EQ(S_OK, Connect());
    ASSERT_EQ(S_OK, Service()->OpenWindow());
    ASSERT_NE(nullptr, Doc());
  }
  std::string folder_;
  zc::ComPtr<zc::ComObject<FakeEventWindow>> events_ = zc::MakeObject<FakeEventWindow>();
};

TEST_F(ExportTest, TheExtensionChoosesTheSeparator) {
  EXPECT_TRUE(Doc()->SaveText((folder_ + "none.txt").c_str(), FALSE));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "none.txt"));
  trace_->records[0] = Record(0);
  trace_->records[1] = Record(1);
  trace_->records[1].text = "1\t00,10\tRD";
  Announce(0, 1);
  EXPECT_TRUE(Doc()->SaveText((folder_ + "a.").c_str(), FALSE));
  EXPECT_EQ("0,0000,WR ERR\r\n1,00,10,RD\r\n", Read(folder_ + "a.csv"));
  EXPECT_TRUE(Doc()->SaveText((folder_ + "a.prn").c_str(), FALSE));
  EXPECT_EQ("0 0000 WR ERR\r\n1 00,10 RD\r\n", Read(folder_ + "a.prn"));
  EXPECT_TRUE(Doc()->SaveText((folder_ + "a.TXT").c_str(), FALSE));
  EXPECT_EQ("0\t0000\tWR ERR\r\n1\t00,10\tRD\r\n", Read(folder_ + "a.TXT"));
  EXPECT_FALSE(Doc()->SaveText((folder_ + "a.doc").c_str(), FALSE));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "a.doc"));
  // A file that cannot be written is FALSE and leaves nothing behind.
  EXPECT_FALSE(Doc()->SaveText((folder_ + "missing/a.txt").c_str(), FALSE));
}

TEST_F(ExportTest, ColumnFormatsComeFromTheDebuggerWhenSafeElseFromTheWidths) {
  EXPECT_TRUE(histview::IsColumnFormat("%-8s"));
  EXPECT_TRUE(histview::IsColumnFormat("%8s"));
  EXPECT_TRUE(histview::IsColumnFormat("%s"));
  for (const char* bad : {"%n", "%d", "%-8s%n", "%%s", "x%s", "%-8.2s", "%ls", ""})
    EXPECT_FALSE(histview::IsColumnFormat(bad)) << bad;
  Announce(0, 1);
  trace_->namedCalls["get_HeaderColumnSize"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_BSTR;
    out->bstrVal = zo::BstrFromAnsi("%-8s,%8s");
    return S_OK;
  };
  EXPECT_TRUE(Doc()->SaveText((folder_ + "f.log").c_str(), TRUE));
  // The field after the last tab is written as it is.
  EXPECT_EQ("0           0000WR ERR\r\n1           0010RD\r\n", Read(folder_ + "f.log"));
  trace_->namedCalls["get_HeaderColumnSize"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_BSTR;
    out->bstrVal = zo::BstrFromAnsi("%-8s,%n");
    return S_OK;
  };
  EXPECT_TRUE(Doc()->SaveText((folder_ + "g.log").c_str(), TRUE));
  EXPECT_EQ("0  0000  WR ERR  \r\n1  0010  RD      \r\n", Read(folder_ + "g.log"));
}

TEST_F(ExportTest, ACancelKeepsTheRowsWritten) {
  // Rows beyond the window's sight are fetched as they are written.
  Announce(0, 99);
  trace_->records.erase(trace_->records.find(90), trace_->records.end());
  trace_->make = [&](LONG record) {
    if (record == 90)
      if (CProgressDialog* progress = Doc()->ProgressDialog()) progress->SendMessage(WM_COMMAND, IDCANCEL, 0);
    return Record(record);
  };
  EXPECT_TRUE(Doc()->SaveText((folder_ + "c.txt").c_str(), FALSE));
  std::vector<std::string> lines;
  ASSERT_TRUE(zw::ReadTextLines(folder_ + "c.txt", lines));
  ASSERT_EQ(91u, lines.size());
  EXPECT_EQ("90\t05A0\tWR ERR", lines.back());
  EXPECT_EQ(nullptr, Doc()->ProgressDialog());
}

TEST_F(ExportTest, AScriptHoldsTheSettingsThenTheEventLines) {
  trace_->mode = 1;
  trace_->triggerPosition = 3;
  trace_->triggerDelay = 100;
  EXPECT_TRUE(Doc()->SaveText((folder_ + "s.zis").c_str(), FALSE));
  const std::string text = Read(folder_ + "s.zis");
  EXPECT_EQ(0u, text.find("Trace.Mode = \"Triggered\"\r\nTrace.Position = \"Delay\"\r\nTrace.Delay = 100\r\n")) << text;
  EXPECT_EQ(text.size() - 13, text.find("Event.Set 1\r\n"));
  EXPECT_EQ(std::vector<SHORT>{1}, events_->asked);
  // Without the event window the settings alone.
  host_->SetObject("TriggerView.Service", nullptr);
  EXPECT_TRUE(histview::CTraceDoc::SaveScript((folder_ + "t.zis").c_str()));
  EXPECT_EQ(std::string::npos, Read(folder_ + "t.zis").find("Event"));
}

}  // namespace
}  // namespace hvtest
