// The source service's browsing members, its queries of open files, the
// debug items it opens (also dropped on a view) and its printing.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "com/stream.h"
#include "oleaut/bstr.h"
#include "shell/oledd.h"
#include "service_support.h"
#include "textdesk/dbglink.h"
#include "textdesk/doctemplates.h"

namespace textdesk_test {
namespace {

const CLSID kClsidSymbol = zc::MakeGuid("{49545102-0513-11D4-A13D-080090000179}");
const CLSID kClsidSection = zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}");

// Sets a property answer of a scripted object.
void Property(ScriptedObject* object, const std::string& name, LONG value) {
  object->members[name] = [object, value](ScriptArgs&) {
    if (object->result) {
      object->result->vt = VT_I4;
      object->result->lVal = value;
    }
    return S_OK;
  };
}
void TextProperty(ScriptedObject* object, const std::string& name, const std::string& value) {
  object->members[name] = [object, value](ScriptArgs&) {
    if (object->result) {
      object->result->vt = VT_BSTR;
      object->result->bstrVal = zo::BstrFromAnsi(value);
    }
    return S_OK;
  };
}

// The object-file manager's objects by class: sources know a.c's lines
// 0x1000..0x1FFF (line = address - 0x1000 + 1); the code section is
// 0x1000..0x1FFF; symbol "lab" lies at 0x1004, "far" at 0x8000 (no source);
// function "main" starts at 0x1009.
class BrowseTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    const std::string text = NumberedLines(40);
    sandbox().writeFile("Work/a.c", text);
    aPath = "C:\\Work\\a.c";
    auto inCode = [](LONG address) { return address >= 0x1000 && address < 0x2000; };
    source = NewScripted();
    source->identities = {textdesk::kIidOmfSource};
    source->members["AttachByAddress"] = [inCode](ScriptArgs& a) {
      return inCode(ScriptedObject::Number(*a[0])) ? S_OK : S_FALSE;
    };
    source->members["AttachByName"] = [this](ScriptArgs& a) {
      return ScriptedObject::Text(*a[0]) == aPath ? S_OK : S_FALSE;
    };
    source->members["GetName"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], aPath.c_str());
      return S_OK;
    };
    source->members["GetLineOfAddress"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[1], ScriptedObject::Number(*a[0]) - 0x1000 + 1);
      return S_OK;
    };
    section = NewScripted();
    section->members["AttachByAddress"] = [inCode](ScriptArgs& a) {
      return inCode(ScriptedObject::Number(*a[0])) ? S_OK : S_FALSE;
    };
    section->Answer("IsProgram", S_OK);
    symbol = NewScripted();
    symbol->members["AttachByName"] = [this](ScriptArgs& a) {
      const std::string name = ScriptedObject::Text(*a[0]);
      symbolAddress = name == "lab" ? 0x1004 : name == "far" ? 0x8000 : -1;
      return symbolAddress == -1 ? S_FALSE : S_OK;
    };
    symbol->members["GetAddress"] = [this](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[0], symbolAddress);
      return S_OK;
    };
    function = NewScripted();
    function->members["AttachByName"] = [](ScriptArgs& a) {
      return ScriptedObject::Text(*a[0]) == "main" ? S_OK : S_FALSE;
    };
    function->AnswerLong("GetStartAddress", 0x1009);
    item = NewScripted();
    item->identities = {textdesk::kIidDebuggerObject};
    Property(item.Get(), "OverloadFunction", 0);
    Property(item.Get(), "DataOk", -1);
    objects = {{textdesk::kClsidOmfSource, source},
               {kClsidSection, section},
               {kClsidSymbol, symbol},
               {textdesk::kClsidOmfFunction, function},
               {textdesk::kClsidDebugItem, item}};
    held = this;
    textdesk::SetOmfObjectFactory([](const CLSID& clsid, const IID&, void** out) {
      for (auto& [id, object] : held->objects)
        if (std::memcmp(&id, &clsid, sizeof id) == 0) {
          object->AddRef();
          *out = static_cast<IDispatch*>(object.Get());
          return S_OK;
        }
      return E_NOINTERFACE;
    });
  }
  void TearDown() override {
    held = nullptr;
    objects.clear();
    ServiceTest::TearDown();
  }
  CRecordingDocument* MixedDocument() {
    POSITION pos = mixedTmpl->GetFirstDocPosition();
    return pos ? dynamic_cast<CRecordingDocument*>(mixedTmpl->GetNextDoc(pos)) : nullptr;
  }

  std::string aPath;
  zc::ComPtr<ScriptedObject> source, section, symbol, function, item;
  std::vector<std::pair<CLSID, zc::ComPtr<ScriptedObject>>> objects;
  LONG symbolAddress = -1;
  static inline BrowseTest* held = nullptr;
};

TEST_F(BrowseTest, LineTextsComeOnlyFromUnmodifiedOrDisassemblyWindows) {
  CSourceDocument* doc = OpenSource(aPath);
  ASSERT_NE(doc, nullptr);
  BSTR text = nullptr;
  EXPECT_EQ(service->GetSourceLineText(Bstr(aPath), 2, 3, &text), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(text), "line 2\r\nline 3\r\n");
  SysFreeString(text);
  text = nullptr;
  // First line after the last: nothing.
  EXPECT_EQ(service->GetSourceLineText(Bstr(aPath), 3, 2, &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  // Open only in a modified source window: nothing, and the disk is not read.
  doc->m_edit.SetModified(TRUE);
  EXPECT_EQ(service->GetSourceLineText(Bstr(aPath), 2, 3, &text), S_FALSE);
  EXPECT_EQ(text, nullptr);
  // A file open nowhere.
  sandbox().writeFile("Work/b.c", "x\r\n");
  EXPECT_EQ(service->GetSourceLineText(Bstr("C:\\Work\\b.c"), 1, 1, &text), S_FALSE);
}

TEST_F(BrowseTest, WhichDebugItemsOpen) {
  struct Case {
    LONG attribute, address, overload, dataOk;
    VARIANT_BOOL enable;
    HRESULT hr;
  } cases[] = {
      {3, 0x8000, 0, -1, VARIANT_FALSE, S_OK},  // an address outside every section
      {-1, 0x1200, 0, -1, VARIANT_TRUE, S_OK},  // an address in the code section
      {1, -1, 0, -1, VARIANT_TRUE, S_OK},       // a function
      {0, -1, 0, -1, VARIANT_FALSE, S_OK},      // a variable
      {0, -1, -1, -1, VARIANT_TRUE, S_OK},      // an overloaded function to choose
      {2, -1, 0, 0, VARIANT_FALSE, S_FALSE},    // data not valid
  };
  for (const Case& c : cases) {
    Property(item.Get(), "Attribute", c.attribute);
    Property(item.Get(), "Address", c.address);
    Property(item.Get(), "OverloadFunction", c.overload);
    Property(item.Get(), "DataOk", c.dataOk);
    VARIANT_BOOL enable = 7;
    EXPECT_EQ(service->EnableOpenByPilotAgent(item.Get(), &enable), c.hr) << c.attribute;
    EXPECT_EQ(enable, c.enable) << c.attribute << " " << c.address;
  }
  // An object that is no debug item.
  zc::ComPtr<ScriptedObject> other = NewScripted();
  VARIANT_BOOL enable = 7;
  EXPECT_EQ(service->EnableOpenByPilotAgent(other.Get(), &enable), S_FALSE);
  EXPECT_EQ(enable, VARIANT_FALSE);
  EXPECT_EQ(service->OpenByPilotAgent(other.Get()), S_FALSE);
}

TEST_F(BrowseTest, LabelsFunctionsAndItemsOpenTheirPlaces) {
  // A label with a source line opens the source at that line.
  EXPECT_EQ(service->BrowseLabel(Bstr(""), Bstr(""), Bstr("lab")), S_OK);
  ASSERT_EQ(SourceDocuments().size(), 1u);
  EXPECT_EQ(SourceViewOf(SourceDocuments()[0])->m_nCaretLine, 5);
  // A label without a source line opens the mixed window at its address.
  EXPECT_EQ(service->BrowseLabel(Bstr(""), Bstr(""), Bstr("far")), S_OK);
  CRecordingDocument* mixed = MixedDocument();
  ASSERT_NE(mixed, nullptr);
  ASSERT_EQ(mixed->shown.size(), 1u);
  EXPECT_EQ(mixed->shown[0].address, 0x8000);
  // Unknown names open nothing.
  EXPECT_EQ(service->BrowseLabel(Bstr(""), Bstr(""), Bstr("none")), S_FALSE);
  EXPECT_EQ(service->BrowseFunction(Bstr(""), Bstr("none")), S_FALSE);
  // A global function opens at its first line.
  EXPECT_EQ(service->BrowseFunction(Bstr(""), Bstr("main")), S_OK);
  EXPECT_EQ(SourceDocuments().size(), 1u);

  // A source-line item opens in the current window kind.
  Property(item.Get(), "Attribute", 2);
  TextProperty(item.Get(), "SourceFile", aPath);
  Property(item.Get(), "SourceLineNumber", 30);
  EXPECT_EQ(service->OpenByPilotAgent(item.Get()), S_OK);
  EXPECT_EQ(SourceViewOf(SourceDocuments()[0])->m_nCaretLine, 30);
  // An address item whose window mode is not "source": the mixed window.
  Property(item.Get(), "Attribute", 3);
  item->members["GetFunctionIdByName"] = [](ScriptArgs& a) {
    ScriptedObject::PutLong(*a[1], 5);
    return S_OK;
  };
  item->members["CallFunction"] = [](ScriptArgs& a) {
    if (a[2]->vt == (VT_BYREF | VT_VARIANT)) {
      a[2]->pvarVal->vt = VT_I4;
      a[2]->pvarVal->lVal = 0;
    }
    return S_OK;
  };
  Property(item.Get(), "Attribute", 4);
  Property(item.Get(), "Address", 0x1010);
  EXPECT_EQ(service->OpenByPilotAgent(item.Get()), S_OK);
  ASSERT_EQ(mixed->shown.size(), 2u);
  EXPECT_EQ(mixed->shown[1].address, 0x1010);
  // An overloaded function whose choice is cancelled opens nothing.
  Property(item.Get(), "OverloadFunction", -1);
  item->Answer("ShowFunctionDialog", S_FALSE);
  EXPECT_EQ(service->OpenByPilotAgent(item.Get()), S_FALSE);
  EXPECT_EQ(mixed->shown.size(), 2u);
}

TEST_F(BrowseTest, DroppedItemsOpenThroughTheRealService) {
  CSourceDocument* doc = OpenSource(aPath);
  ASSERT_NE(doc, nullptr);
  host_->objects["TextDesk.SourceService"] = static_cast<textdesk::ISourceService*>(service.Get());
  item->members["ReadStream"] = [](ScriptArgs& a) {
    LONG cookie = 0;
    ULONG read = 0;
    static_cast<IStream*>(a[0]->punkVal)->Read(&cookie, sizeof cookie, &read);
    return read == sizeof cookie ? S_OK : E_FAIL;
  };
  Property(item.Get(), "Cookie", 9);
  Property(item.Get(), "Attribute", 2);
  TextProperty(item.Get(), "SourceFile", aPath);
  Property(item.Get(), "SourceLineNumber", 12);
  BOOL accepted = FALSE;
  EXPECT_EQ(DropDebugItemCookies(SourceViewOf(doc), {9}, TRUE, accepted), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(DropDebugItemCookies(SourceViewOf(doc), {9}, FALSE, accepted), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(SourceViewOf(doc)->m_nCaretLine, 12);
  // A variable item is refused by the service.
  Property(item.Get(), "Attribute", 0);
  EXPECT_EQ(DropDebugItemCookies(SourceViewOf(doc), {9}, TRUE, accepted), static_cast<DWORD>(DROPEFFECT_NONE));
  host_->objects.erase("TextDesk.SourceService");
}

TEST_F(BrowseTest, TheDebuggerOptionsAndDisassemblyReads) {
  VARIANT_BOOL on = 7;
  EXPECT_EQ(service->get_CheckMachineCodeLength(&on), S_OK);
  EXPECT_EQ(on, VARIANT_FALSE);
  // Without a memory command the disassembly counts as read from the target.
  EXPECT_EQ(service->get_GetDisasmCodeFromTarget(&on), S_OK);
  EXPECT_EQ(on, VARIANT_TRUE);
  VARIANT data;
  data.vt = VT_EMPTY;
  EXPECT_TRUE(FAILED(service->ReadDisasmMemory(0x1000, 4, &data)));
  EXPECT_EQ(data.vt, VT_EMPTY);
}

}  // namespace
}  // namespace textdesk_test
