// The function and label browse box: boxes reported by the host, the
// loaded program's names, the mode toggle and the browse of a chosen name.
#include "textdesk/browsebox.h"

#include <gtest/gtest.h>

#include "oleaut/ccomvariant.h"
#include "scripted_object.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "ui/controls.h"

namespace textdesk_test {
namespace {

// The service the box finds by name: records the browse calls.
class BrowseRecorder : public textdesk::CSourceService {
 public:
  std::vector<std::string> calls;
  HRESULT functionAnswer = S_OK;
  HRESULT BrowseFunction(BSTR module, BSTR function) override {
    calls.push_back("function " + Text(module) + " " + Text(function));
    return module ? functionAnswer : S_OK;
  }
  HRESULT BrowseLabel(BSTR module, BSTR function, BSTR label) override {
    calls.push_back("label " + Text(module) + " " + Text(function) + " " + Text(label));
    return S_OK;
  }
  static std::string Text(BSTR b) { return b ? zo::AnsiFromBstr(b) : "<null>"; }
};

CComVariant I4(LONG v) { return CComVariant(v); }

class BrowseBoxTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    textdesk::BrowseBox() = textdesk::CBrowseBox();
    execution = NewScripted();
    execution->AnswerLong("GetCurrentAddress", 0x100);
    execution->members["GetCurrentSourceFile"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[1], "m.c");
      return moduleAnswer;
    };
    textdesk::Partners().executionCommand = execution.Get();
    omf = NewScripted();
    Names(omf, "GetGlobalFunctionNames", 0, {"main", "", "f"});
    Names(omf, "GetMappedVariableNames", 0, {"lab"});
    Names(omf, "GetModuleFunctionNames", 1, {"local"});
    Names(omf, "GetModuleMappedStaticNames", 1, {"slab"});
    textdesk::Partners().omf = omf.Get();
    recorder = zc::MakeObject<BrowseRecorder>();
    host_->objects["TextDesk.SourceService"] = static_cast<textdesk::ISourceService*>(recorder.Get());
  }
  void TearDown() override {
    for (HWND box : boxes) DestroyWindow(box);
    textdesk::BrowseBox() = textdesk::CBrowseBox();
    host_->objects.clear();
    recorder = nullptr;
    ServiceTest::TearDown();
  }
  static void Names(const zc::ComPtr<ScriptedObject>& o, const char* member, int at, std::vector<CString> names) {
    o->members[member] = [at, names](ScriptArgs& a) {
      VARIANT* out = a[static_cast<std::size_t>(at)]->pvarVal;
      VariantClear(out);
      textdesk::StringArrayToVariant(names, *out);
      return S_OK;
    };
  }
  HWND NewBox() {
    HWND box = CreateWindowExA(0, "ComboBox", "", CBS_DROPDOWN, 0, 0, 120, 200, HWND(), HMENU(), nullptr, nullptr);
    boxes.push_back(box);
    return box;
  }
  void Report(LONG event, HWND box) {
    service->OnNotify(event, I4(39568), I4(static_cast<LONG>(static_cast<DWORD>(box.v))));
  }
  static std::vector<std::string> Items(HWND box) {
    std::vector<std::string> out;
    const auto count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = {};
      SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  void Ready() {
    CComVariant zero;
    zero.vt = VT_I2;
    zero.iVal = 0;
    service->OnNotify(0x200D, zero, CComVariant());
  }

  zc::ComPtr<ScriptedObject> execution, omf;
  zc::ComPtr<zc::ComObject<BrowseRecorder>> recorder;
  HRESULT moduleAnswer = S_OK;
  std::vector<HWND> boxes;
};

using Texts = std::vector<std::string>;

TEST_F(BrowseBoxTest, BoxesFillOnlyOnceReadyGlobalNamesFirstAndTheModeToggles) {
  HWND early = NewBox();
  Report(0x1009, early);
  service->OnNotify(0x2801, CComVariant(), CComVariant());  // load end: the lists
  EXPECT_EQ(Items(early), Texts{});                         // not ready: still empty
  Ready();
  EXPECT_EQ(Items(early), Texts{});  // until the next refill
  // A box reported while ready is filled at once: globals, then the scope's.
  HWND late = NewBox();
  Report(0x1009, late);
  EXPECT_EQ(Items(late), (Texts{"main", "f", "local"}));
  EXPECT_EQ(execution->CallCount("GetCurrentAddress"), 1);
  // 39569 toggles to labels and back, refilling every box each time.
  EXPECT_EQ(service->OnCommand(39569), S_OK);
  EXPECT_EQ(Items(early), (Texts{"lab", "slab"}));
  EXPECT_EQ(service->OnCommand(39569), S_OK);
  EXPECT_EQ(Items(early), (Texts{"main", "f", "local"}));
  EXPECT_EQ(Items(late), (Texts{"main", "f", "local"}));
  // A box of another control is not the browse box.
  HWND other = NewBox();
  service->OnNotify(0x1009, I4(39000), I4(static_cast<LONG>(static_cast<DWORD>(other.v))));
  EXPECT_EQ(Items(other), Texts{});
  // A new load empties the boxes and the lists.
  service->OnNotify(0x2800, CComVariant(), CComVariant());
  EXPECT_EQ(Items(late), Texts{});
  EXPECT_TRUE(textdesk::BrowseBox().functions().empty());
  // Without a frame address nothing but the reset happens.
  service->OnNotify(0x2801, CComVariant(), CComVariant());
  execution->Answer("GetCurrentAddress", E_FAIL);
  textdesk::BrowseBox().RefillBrowseBoxes();
  EXPECT_EQ(Items(late), Texts{});
}

TEST_F(BrowseBoxTest, AStopRefillsTheBoxesAndTheSwitchIsCheckedForFunctions) {
  service->OnNotify(0x2801, CComVariant(), CComVariant());
  Ready();
  HWND box = NewBox();
  Report(0x1009, box);
  ASSERT_EQ(Items(box), (Texts{"main", "f", "local"}));
  // The program stops in another scope: the box takes its names.
  Names(omf, "GetModuleFunctionNames", 1, {"there"});
  CComVariant zero;
  zero.vt = VT_I2;
  zero.iVal = 0;
  service->OnNotify(0x200F, zero, CComVariant());
  service->OnNotify(0x2011, CComVariant(), CComVariant());
  EXPECT_EQ(Items(box), (Texts{"main", "f", "there"}));
  // The mode switch: checked in function mode, not checked for labels.
  LONG flags = 0;
  EXPECT_EQ(service->QueryCmdUI(39569, &flags, nullptr), S_OK);
  EXPECT_EQ(flags & 6, 2);
  service->OnCommand(39569);
  flags = 0;
  service->QueryCmdUI(39569, &flags, nullptr);
  EXPECT_EQ(flags & 6, 4);
}

TEST_F(BrowseBoxTest, ANameIsBrowsedWithTheModuleThenWithout) {
  service->OnNotify(0x2801, CComVariant(), CComVariant());
  Ready();
  HWND box = NewBox();
  Report(0x1009, box);
  // Typed text, function mode: found with the module.
  SetWindowTextA(box, "f");
  Report(0x100A, box);
  EXPECT_EQ(recorder->calls, (Texts{"function m.c f"}));
  // The selected item, not found with the module: looked up without one.
  recorder->calls.clear();
  recorder->functionAnswer = S_FALSE;
  SendMessageA(box, CB_SETCURSEL, 2, 0);
  Report(0x1017, box);
  EXPECT_EQ(recorder->calls, (Texts{"function m.c local", "function <null> local"}));
  // Label mode: a second look-up only when the module text was S_FALSE.
  service->OnCommand(39569);
  recorder->calls.clear();
  SetWindowTextA(box, "lab");
  Report(0x100A, box);
  moduleAnswer = S_FALSE;
  Report(0x100A, box);
  EXPECT_EQ(recorder->calls, (Texts{"label m.c <null> lab", "label m.c <null> lab", "label <null> <null> lab"}));
  // The module text failing: nothing is browsed.
  recorder->calls.clear();
  moduleAnswer = E_FAIL;
  Report(0x100A, box);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace textdesk_test
