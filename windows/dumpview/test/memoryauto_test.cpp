// The script object's forwarding members: window numbers from script
// arguments, unit sizes and format codes mapped to the window's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dumpview_support.h"
#include "recording_service.h"

namespace dvtest {
namespace {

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
