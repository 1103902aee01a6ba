// The mixed windows' test world: an in-memory target of one or two
// instruction sets with a table disassembler, the object-file manager's
// objects of a small source, the debugger profile, and the mixed and
// current-PC templates over them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/secedit.h"
#include "scripted_object.h"
#include "textdesk/currentpc.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/mixdoc.h"
#include "service_support.h"
#include "window_support.h"

namespace textdesk_test {

using textdesk::Partners;
using Obj = zc::ComPtr<ScriptedObject>;

// One instruction of the table disassembler, chosen by its first byte.
struct TableEntry {
  SHORT length;
  const char* text;
};

// A target of one or two instruction sets: readable areas of bytes,
// unreadable ranges failing with a chosen code, and a disassembler that
// knows a few first bytes (others are refused).
class MixTarget {
 public:
  struct Failure {
    DWORD start, end;  // inclusive
    HRESULT code;
  };
  std::map<DWORD, BYTE> memory;
  std::vector<Failure> unreadable;
  std::map<DWORD, std::vector<std::string>> names;
  std::map<DWORD, LONG> isaKind;  // section kinds: 1 16-bit code, 2 32-bit code
  std::map<BYTE, TableEntry> table = {
      {0x12, {2, "mov r1,r2\r\n"}}, {0x30, {4, "jmp 0x2000\r\n"}}, {0x01, {1, "inc r1\r\n"}}};
  std::size_t readOverride = 0;  // >0: answer this many bytes whatever the area
  bool dualIsa = false;
  std::vector<std::pair<LONG, std::string>> errors;  // ShowErrorMessage
  std::vector<LONG> adjusted;

  void Fill(DWORD start, const std::vector<BYTE>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) memory[start + static_cast<DWORD>(i)] = bytes[i];
  }

  void Bind() {
    manager = NewScripted();
    manager->members["ShowErrorMessage"] = [this](ScriptArgs& a) {
      errors.push_back({ScriptedObject::Number(*a[0]), ScriptedObject::Text(*a[1])});
      return S_OK;
    };
    manager->members["FormatAddress"] = [](ScriptArgs& a) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(ScriptedObject::Number(*a[0])));
      ScriptedObject::PutText(*a[1], text);
      return S_OK;
    };
    manager->Answer("IsNotConnected", S_OK);
    manager->AnswerLong("GetMaxAddress", 0xFFFFF);
    manager->AnswerLong("GetTargetInfoWord0", 2);
    manager->AnswerLong("GetConfigInt", dualIsa ? 3 : 0);
    Partners().manager = manager.Get();

    memoryCommand = NewScripted();
    memoryCommand->debugCommon = true;
    memoryCommand->AnswerLong("GetFunctionIdByName", 7);
    memoryCommand->members["CallFunction"] = [this](ScriptArgs& a) {
      return ReadDisasm(static_cast<DWORD>(ScriptedObject::Number(*a[1])), *a[2]->pvarVal);
    };
    memoryCommand->members["DisassembleMemory"] = [this](ScriptArgs& a) {
      std::vector<BYTE> bytes;
      textdesk::VariantToByteArray(*a[2], bytes);
      auto it = bytes.empty() ? table.end() : table.find(bytes[0]);
      if (it == table.end()) return E_FAIL;
      ScriptedObject::PutLong(*a[3], it->second.length);
      ScriptedObject::PutText(*a[4], it->second.text);
      return S_OK;
    };
    Partners().memoryCommand = memoryCommand.Get();

    omf = NewScripted();
    omf->members["GetSymbolNamesAtAddress"] = [this](ScriptArgs& a) {
      auto it = names.find(static_cast<DWORD>(ScriptedObject::Number(*a[0])));
      if (it == names.end()) return S_FALSE;
      std::vector<CString> list;
      for (const std::string& n : it->second) list.push_back(CString(n.c_str()));
      textdesk::StringArrayToVariant(list, *a[1]->pvarVal);
      return S_OK;
    };
    omf->members["GetSectionKindAt"] = [this](ScriptArgs& a) {
      auto it = isaKind.find(static_cast<DWORD>(ScriptedObject::Number(*a[0])) & ~3u);
      if (it == isaKind.end()) return S_FALSE;  // no section there: kind untouched
      ScriptedObject::PutLong(*a[1], it->second);
      return S_OK;
    };
    omf->members["GetFileName"] = [](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], "C:\\Work\\prog.abs");
      return S_OK;
    };
    Partners().omf = omf.Get();
  }

  Obj manager, memoryCommand, omf;

 private:
  HRESULT ReadDisasm(DWORD address, VARIANT& out) {
    for (const Failure& f : unreadable)
      if (address >= f.start && address <= f.end) return f.code;
    std::vector<BYTE> bytes;
    const std::size_t most = readOverride ? readOverride : (dualIsa ? 4 : 7);
    for (std::size_t i = 0; i < most; ++i) {
      auto it = memory.find(address + static_cast<DWORD>(i));
      if (it == memory.end()) {
        if (readOverride) {
          bytes.push_back(0x12);
          continue;
        }
        break;
      }
      bytes.push_back(it->second);
    }
    if (bytes.empty()) return static_cast<HRESULT>(0x80046001);
    VariantClear(&out);
    textdesk::ByteArrayToVariant(bytes, out);
    return S_OK;
  }
};

class MixDocTest : public SourceWindowTest {
 protected:
  void SetUp() override {
    SourceWindowTest::SetUp();
    textdesk::SetDisplayMachineCode(1);
    mixTmpl = new CMultiDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                    RUNTIME_CLASS(SECStreamView));
    app->AddDocTemplate(mixTmpl);
  }
  void TearDown() override {
    textdesk::ClearPendingUnreadable();
    SourceWindowTest::TearDown();
  }
  CMixDocument* NewMix() {
    target.Bind();
    auto* doc = dynamic_cast<CMixDocument*>(mixTmpl->OpenDocumentFile(nullptr));
    EXPECT_NE(doc, nullptr);
    return doc;
  }
  static std::string LineText(CMixDocument* doc, int line) {
    EditLine* rec = doc->m_edit.GetLine(line);
    if (!rec) return "<none>";
    return std::string(rec->m_pText, static_cast<std::size_t>(doc->m_edit.VisibleLength(rec)));
  }
  static std::vector<std::string> AllLines(CMixDocument* doc) {
    std::vector<std::string> out;
    for (int n = 1; n <= doc->GetLineCount(); ++n) out.push_back(LineText(doc, n));
    return out;
  }

  MixTarget target;
  CMultiDocTemplate* mixTmpl = nullptr;
};
// The object-file manager's objects of a program whose m.c has code on
// line 2: a statement of 4 bytes at 0x1000 and one of unknown size at
// 0x1010 inside a function that ends at 0x1013.
class MixSourceTest : public MixDocTest {
 protected:
  void SetUp() override {
    MixDocTest::SetUp();
    std::vector<BYTE> bytes;
    for (int i = 0; i < 0x40; ++i) bytes.push_back(i % 2 ? 0x34 : 0x12);
    target.Fill(0x1000, bytes);
    target.Bind();
    SourceQueries().isProgramLoaded = [] { return TRUE; };
    textdesk::SetOmfObjectFactory(&MixSourceTest::Make);
    Objects().clear();
    Obj module = Add(textdesk::kClsidOmfSource, textdesk::kIidOmfModule, false);
    module->members["ContainsAddress"] = [](ScriptArgs& a) {
      const DWORD address = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
      return address >= 0x1000 && address < 0x1040 ? S_OK : S_FALSE;
    };
    Obj source = Add(textdesk::kClsidOmfSource, textdesk::kIidOmfSource);
    source->Answer("AttachByName", S_OK);
    source->members["IsStatementStart"] = [](ScriptArgs& a) {
      return ScriptedObject::Number(*a[0]) == 2 ? S_OK : S_FALSE;
    };
    source->members["GetStatementCount"] = [](ScriptArgs& a) {
      if (ScriptedObject::Number(*a[0]) != 2) return E_FAIL;
      ScriptedObject::PutLong(*a[1], 2);
      return S_OK;
    };
    source->members["GetLineAddress"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[2], ScriptedObject::Number(*a[1]) == 0 ? 0x1000 : 0x1010);
      return S_OK;
    };
    source->members["GetStatementLength"] = [](ScriptArgs& a) {
      if (ScriptedObject::Number(*a[1]) != 0) return E_FAIL;
      ScriptedObject::PutLong(*a[2], 4);
      return S_OK;
    };
    source->members["GetModule"] = [module](ScriptArgs& a) {
      ScriptedObject::PutObject(*a[0], module.Get());
      return S_OK;
    };
    Obj function = Add(textdesk::kClsidOmfFunction, textdesk::kIidOmfFunction);
    function->Answer("AttachByAddress", S_OK);
    function->AnswerLong("GetEndAddress", 0x1013);
    function->members["ContainsAddress"] = [](ScriptArgs& a) {
      const DWORD address = static_cast<DWORD>(ScriptedObject::Number(*a[0]));
      return address >= 0x1000 && address <= 0x1013 ? S_OK : S_FALSE;
    };
    Obj section = Add(zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}"),
                      zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}"));
    section->Answer("AttachByAddress", S_OK);
    section->Answer("IsProgram", S_OK);
    sandbox().writeFile("Work/m.c", "int a;\r\nf();\r\nint b;\r\nint c;\r\n");
    textdesk::SetDisplayMachineCode(0);
  }
  void TearDown() override {
    textdesk::SetOmfObjectFactory(nullptr);
    Objects().clear();
    MixDocTest::TearDown();
  }
  static std::map<std::string, Obj>& Objects() {
    static std::map<std::string, Obj> objects;
    return objects;
  }
  static std::string Key(const GUID& g) { return std::string(reinterpret_cast<const char*>(&g), sizeof g); }
  static HRESULT Make(const CLSID& clsid, const IID& iid, void** object) {
    auto it = Objects().find(Key(clsid));
    if (it == Objects().end()) return REGDB_E_CLASSNOTREG;
    return it->second->QueryInterface(iid, object);
  }
  Obj Add(const CLSID& clsid, const IID& iid, bool byClass = true) {
    Obj o = NewScripted();
    o->identities = {iid};
    if (byClass) Objects()[Key(clsid)] = o;
    return o;
  }
  // A mixed document without views, opened on m.c.
  std::unique_ptr<CMixDocument> OpenWithoutViews() {
    auto doc = std::make_unique<CMixDocument>();
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(doc->OpenMixed(CString("C:\\Work\\m.c"), 1, TRUE));
    return doc;
  }
};
// The profile of the manager double and a host whose project folder is
// C:\Work.
class MixStateTest : public MixSourceTest {
 protected:
  void SetUp() override {
    MixSourceTest::SetUp();
    host = zc::MakeObject<RecordingApp>();
    host->projectPath = "C:\\Work";
    zaddin::State().app = host.Get();
    target.manager->members["WriteProfileString"] = [this](ScriptArgs& a) {
      writes.push_back(ScriptedObject::Text(*a[1]) + "|" + ScriptedObject::Text(*a[2]) + "|" +
                       ScriptedObject::Text(*a[3]));
      profile[ScriptedObject::Text(*a[2])] = ScriptedObject::Text(*a[3]);
      return S_OK;
    };
    target.manager->members["GetProfileString"] = [this](ScriptArgs& a) {
      ScriptedObject::PutText(*a[4], profile[ScriptedObject::Text(*a[2])].c_str());
      return S_OK;
    };
    target.manager->members["SetProfileModified"] = [this](ScriptArgs&) {
      ++modifiedCalls;
      return S_OK;
    };
    numbered = new CMixDocTemplate(201, RUNTIME_CLASS(CMixDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                   RUNTIME_CLASS(SECStreamView));
    app->AddDocTemplate(numbered);
  }
  void TearDown() override {
    zaddin::State().app = app_.Get();
    MixSourceTest::TearDown();
  }
  CMixDocument* NewNumbered() { return dynamic_cast<CMixDocument*>(numbered->OpenDocumentFile(nullptr)); }

  zc::ComPtr<RecordingApp> host;
  CMixDocTemplate* numbered = nullptr;
  std::vector<std::string> writes;
  std::map<std::string, std::string> profile;
  int modifiedCalls = 0;
};
class CurrentPcTest : public MixStateTest {
 protected:
  void SetUp() override {
    MixStateTest::SetUp();
    pcTmpl = new CCurrentPCDocTemplate(201, RUNTIME_CLASS(CCurrentPCDocument), RUNTIME_CLASS(CTextChildWndMDI),
                                       RUNTIME_CLASS(SECStreamView));
    app->AddDocTemplate(pcTmpl);
    target.manager->members["GetProfileInt"] = [this](ScriptArgs& a) {
      auto it = profile.find(ScriptedObject::Text(*a[2]));
      ScriptedObject::PutLong(*a[4], it == profile.end() ? ScriptedObject::Number(*a[3]) : std::stol(it->second));
      return S_OK;
    };
    target.manager->members["WriteProfileInt"] = [this](ScriptArgs& a) {
      writes.push_back(ScriptedObject::Text(*a[2]) + "=" + std::to_string(ScriptedObject::Number(*a[3])));
      profile[ScriptedObject::Text(*a[2])] = std::to_string(ScriptedObject::Number(*a[3]));
      return S_OK;
    };
    target.manager->members["SetProfileModified"] = [this](ScriptArgs&) {
      writes.push_back("modified");
      return S_OK;
    };
    std::vector<BYTE> bytes;
    for (int i = 0; i < 0x40; ++i) bytes.push_back(i % 2 ? 0x34 : 0x12);
    target.Fill(0x2000, bytes);
  }
  CCurrentPCDocument* Open() { return dynamic_cast<CCurrentPCDocument*>(pcTmpl->OpenDocumentFile(nullptr)); }
  CCurrentPCDocTemplate* pcTmpl = nullptr;
};

}  // namespace textdesk_test
