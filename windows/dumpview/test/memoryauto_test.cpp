// The script object's forwarding members: window numbers from script
// arguments, unit sizes and format codes mapped to the window's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dumpview_support.h"

namespace dvtest {
namespace {

// A window service that records what reaches it.
class RecordingService : public zc::ComClass<RecordingService, dumpview::ServiceMembers> {
 public:
  std::vector<std::string> calls;
  SHORT unitCode = 0;
  SHORT formatCode = 0;
  HRESULT put_UnitWidth(SHORT index, SHORT unit) override {
    calls.push_back("UnitWidth " + std::to_string(index) + " " + std::to_string(unit));
    return S_OK;
  }
  HRESULT get_UnitWidth(SHORT, SHORT* unit) override {
    *unit = unitCode;
    return S_OK;
  }
  HRESULT put_NumberFormat(SHORT index, SHORT format) override {
    calls.push_back("NumberFormat " + std::to_string(index) + " " + std::to_string(format));
    return S_OK;
  }
  HRESULT get_NumberFormat(SHORT, SHORT* format) override {
    *format = formatCode;
    return S_OK;
  }
  HRESULT CloseWindow(SHORT index) override {
    calls.push_back("Close " + std::to_string(index));
    return S_OK;
  }
  HRESULT put_KeepMarks(SHORT index, VARIANT_BOOL on) override {
    calls.push_back("KeepMarks " + std::to_string(index) + " " + std::to_string(on));
    return S_OK;
  }
};

class MemoryAutoTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    recorder_ = zc::MakeObject<RecordingService>();
    dumpview::Addin().service = recorder_.Get();
    auto_ = zc::MakeObject<dumpview::CMemoryAuto>();
  }
  void TearDown() override {
    dumpview::Addin().service = nullptr;
    ViewTest::TearDown();
  }
  zc::ComPtr<zc::ComObject<RecordingService>> recorder_;
  zc::ComPtr<zc::ComObject<dumpview::CMemoryAuto>> auto_;
};

TEST_F(MemoryAutoTest, WindowNumbersComeFromIntegerArgumentsOnly) {
  VARIANT i4;
  VariantInit(&i4);
  i4.vt = VT_I4;
  i4.lVal = 2;
  LONG byRef = 3;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &byRef;
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  EXPECT_EQ(2, dumpview::ScriptWindowIndex(i4));
  EXPECT_EQ(3, dumpview::ScriptWindowIndex(ref));
  EXPECT_EQ(0, dumpview::ScriptWindowIndex(text));
  EXPECT_EQ(0, dumpview::ScriptWindowIndex(NoArg()));

  EXPECT_EQ(S_OK, auto_->Close(i4));
  EXPECT_EQ(S_OK, auto_->put_KeepMarks(ref, VARIANT_TRUE));
  EXPECT_EQ((std::vector<std::string>{"Close 2", "KeepMarks 3 -1"}), recorder_->calls);
}

TEST_F(MemoryAutoTest, UnitSizesAndFormatsMapToTheWindowsCodes) {
  struct Case {
    SHORT script;
    SHORT window;
  } units[] = {{1, 0}, {2, 1}, {4, 2}, {3, 0}}, formats[] = {{1, 1}, {2, 0}, {3, 2}, {9, 1}};
  for (const Case& c : units) {
    recorder_->calls.clear();
    auto_->put_Unit(NoArg(), c.script);
    EXPECT_EQ("UnitWidth 0 " + std::to_string(c.window), recorder_->calls.at(0));
  }
  for (const Case& c : formats) {
    recorder_->calls.clear();
    auto_->put_Format(NoArg(), c.script);
    EXPECT_EQ("NumberFormat 0 " + std::to_string(c.window), recorder_->calls.at(0));
  }
  SHORT value = 0;
  recorder_->unitCode = 2;
  auto_->get_Unit(NoArg(), &value);
  EXPECT_EQ(4, value);
  recorder_->formatCode = 0;
  auto_->get_Format(NoArg(), &value);
  EXPECT_EQ(2, value);
  recorder_->formatCode = 2;
  auto_->get_Format(NoArg(), &value);
  EXPECT_EQ(3, value);
}

}  // namespace
}  // namespace dvtest
