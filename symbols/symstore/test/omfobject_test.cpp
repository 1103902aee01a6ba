// The Omf object: options, object and memory-file loads with their
// notifications and refusals, image writing, saves and memory images.
#include "symstore/omfobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../src/modelcommon.h"
#include "modulebytes.h"
#include "names.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symbols/memimage.h"
#include "symstore/memfile.h"
#include "symstore/module.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/progress.h"
#include "testkit/dialogs.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/winuser.h"
#include "world.h"

namespace symstoretest {
namespace {

using namespace loadtest;
using Bytes = std::vector<std::uint8_t>;

Bytes MinImage() {
  const std::string s = loadtest::Bytes(127, 0) + loadtest::Bytes(46, 127) + B({0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0xBB});
  return Bytes(s.begin(), s.end());
}

class OmfObject : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    omf = zc::MakeObject<symstore::COmf>();
    sandbox().writeFile("min.abs", Module(MinParts()));
  }
  void TearDown() override {
    omf = nullptr;
    World::TearDown();
  }
  HRESULT Load(const char* path) { return omf->Load(CComBSTR(path).m_str); }
  std::vector<long> Ids() const { return host->NotificationIds(); }
  DWORD LastCode() const { return logpane->lines.empty() ? 0 : logpane->lines.back().code; }

  zc::ComPtr<zc::ComObject<symstore::COmf>> omf;
};

TEST_F(OmfObject, LoadsTheSmallestProgram) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  EXPECT_EQ((std::vector<long>{0x2800, 0x2822, 0x2801}), Ids());
  EXPECT_EQ("C:\\min.abs", host->Notifications()[0].first);
  EXPECT_EQ("C:\\min.abs", host->Notifications()[1].first);
  EXPECT_EQ(VT_EMPTY, host->Notifications()[2].firstType);
  EXPECT_EQ(MinImage(), debugger->Peek(0x1000, 179));
  EXPECT_EQ(179u, debugger->WrittenCount());
  ASSERT_NE(nullptr, symstore::CurrentReader());
  EXPECT_EQ(1, symstore::IsReaderLoaded());
  EXPECT_EQ(CString("ObjReadVorn.dll"), symstore::LoadedReaderLibrary());
}

TEST_F(OmfObject, SymbolsOnlyDoNotTouchTheTarget) {
  omf->PutObjectLoadMode(1);
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  EXPECT_EQ(0u, debugger->WrittenCount());
  EXPECT_EQ((std::vector<long>{0x2800, 0x2822, 0x2801}), Ids());
}

TEST_F(OmfObject, ReaderFailureAndCancelLeaveNoReader) {
  std::string broken = Module(MinParts());
  broken.resize(broken.size() - 40);
  sandbox().writeFile("broken.abs", broken);
  zt::AnswerMessageBoxes({IDOK, IDOK, IDOK, IDOK});
  EXPECT_EQ(S_FALSE, Load("C:\\broken.abs"));
  EXPECT_EQ((std::vector<long>{0x2800, 0x2802}), Ids());
  EXPECT_EQ(nullptr, symstore::CurrentReader());

  host->ClearNotifications();
  std::string caption, text;
  zt::ModalHookScope cancel([&](HWND dialog) {
    char buffer[256] = {};
    GetWindowTextA(dialog, buffer, sizeof buffer);
    caption = buffer;
    GetDlgItemTextA(dialog, 13408, buffer, sizeof buffer);
    text = buffer;
    zui::PressDialogButton(dialog, IDCANCEL);
  });
  EXPECT_EQ(S_FALSE, Load("C:\\min.abs"));
  EXPECT_EQ("Loading Object File", caption);
  EXPECT_EQ("Loading min.abs ...", text);
  EXPECT_EQ((std::vector<long>{0x2800, 0x2802}), Ids());
  EXPECT_EQ(nullptr, symstore::CurrentReader());
  EXPECT_EQ(0x01010F00u, LastCode()) << "cancelled by the user";
  EXPECT_EQ(0u, debugger->WrittenCount());
}

TEST_F(OmfObject, TheProgressNamesTheProgramWhileReadingAndWriting) {
  std::vector<std::string> texts;
  zt::ModalHookScope watch([&](HWND dialog) {
    char buffer[256] = {};
    GetDlgItemTextA(dialog, 13408, buffer, sizeof buffer);
    texts.push_back(buffer);
  });
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  EXPECT_EQ((std::vector<std::string>{"Loading min.abs ...", "Writing the program of min.abs to the target ..."}),
            texts);
}

TEST_F(OmfObject, RefusalsRaiseNothing) {
  omf->PutAccessWidth(2);
  omf->PutObjectLowerAddress(CComVariant(LONG{0x1001}));
  omf->PutObjectUpperAddress(CComVariant(LONG{0x1FFF}));
  EXPECT_EQ(S_FALSE, Load("C:\\min.abs"));
  EXPECT_EQ(0x41016BACu, LastCode());
  omf->PutObjectLowerAddress(CComVariant(LONG{0x1000}));
  EXPECT_EQ(S_OK, Load("C:\\min.abs")) << "0x1000 to 0x1FFF suits width 2";
  host->ClearNotifications();

  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, Load("C:\\notes.txt"));
  EXPECT_EQ(0x41016DADu, LastCode());

  debugger->connected = false;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, Load("C:\\min.abs"));
  EXPECT_EQ(0x410166AAu, LastCode());
  debugger->connected = true;

  debugger->running = true;
  omf->PutObjectLoadMode(3);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, Load("C:\\min.abs"));
  EXPECT_EQ(0x4101662Cu, LastCode());
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, Load("C:\\missing.abs"));
  EXPECT_EQ(0x410160A1u, LastCode());
  EXPECT_TRUE(Ids().empty());

  debugger->maskConnected = true;
  EXPECT_EQ(S_OK, Load("C:\\min.abs"));
  debugger->maskConnected = false;
  omf->PutObjectLoadMode(1);
  EXPECT_EQ(S_OK, Load("C:\\min.abs")) << "symbols only while running";
}

TEST_F(OmfObject, FileNamesAndFlags) {
  EXPECT_EQ(S_OK, omf->PutFileName(CComBSTR("C:\\a.ABS").m_str));
  BSTR name = nullptr;
  omf->GetFileName(&name);
  EXPECT_EQ("C:\\a.ABS", zo::AnsiFromBstr(name));
  SysFreeString(name);
  EXPECT_EQ(S_FALSE, omf->PutFileName(CComBSTR("C:\\a.txt").m_str));
  EXPECT_EQ(0, omf->m_fileKind);
  EXPECT_EQ(S_OK, omf->PutFileName(CComBSTR("m.S24").m_str));
  EXPECT_EQ(1, omf->m_fileKind);
  EXPECT_EQ(S_OK, omf->PutFileName(nullptr));
  EXPECT_EQ(-1, omf->m_fileKind);
  omf->GetFileName(&name);
  EXPECT_EQ("", zo::AnsiFromBstr(name));
  SysFreeString(name);

  VARIANT_BOOL flag = 0;
  omf->PutObjectLoadFlag(VARIANT_TRUE);
  omf->GetObjectLoadFlag(&flag);
  EXPECT_EQ(VARIANT_TRUE, flag);
  EXPECT_EQ(0x103, omf->m_loadMode);
  omf->PutObjectLoadFlag(1);
  EXPECT_EQ(3, omf->m_loadMode) << "only -1 sets the flag";

  CComVariant v;
  omf->PutMemoryOffset(CComVariant(LONG{-2}));
  omf->GetMemoryOffset(&v);
  EXPECT_EQ(VT_UI4, v.vt);
  EXPECT_EQ(0xFFFFFFFEu, v.ulVal);
  EXPECT_EQ(S_FALSE, omf->PutSaveSize(CComVariant("no such symbol")));
  cue->expressions = {{"main", 0x1000}};
  EXPECT_EQ(S_OK, omf->PutSaveStartAddress(CComVariant("main")));
  EXPECT_EQ(0x1000u, omf->m_saveStart);
}

TEST_F(OmfObject, MemoryFileLoad) {
  sandbox().writeFile("m.h16", ":0400000001020304F2\r\n:0400100005060708D2\r\n:00000001FF\r\n");
  ASSERT_EQ(S_OK, omf->LoadFile(CComBSTR("C:\\m.h16").m_str, 0xFFFF, 0, 0, 0x100));
  EXPECT_EQ((std::vector<long>{0x2810, 0x2822, 0x2811}), Ids());
  EXPECT_EQ((Bytes{1, 2, 3, 4}), debugger->Peek(0x100, 4));
  EXPECT_EQ((Bytes{5, 6, 7, 8}), debugger->Peek(0x110, 4));

  // The image is clipped to the range.
  debugger->ClearMemory();
  host->ClearNotifications();
  ASSERT_EQ(S_OK, omf->LoadFile(CComBSTR("C:\\m.h16").m_str, 0x11, 0x2, 0, 0));
  EXPECT_EQ(4u, debugger->WrittenCount());
  EXPECT_TRUE(debugger->Written(0x2) && debugger->Written(0x3) && debugger->Written(0x10) && debugger->Written(0x11));

  omf->PutAccessWidth(4);
  EXPECT_EQ(S_FALSE, omf->LoadFile(CComBSTR("C:\\m.h16").m_str, 0xFFFF, 0, 0, 2));
  EXPECT_EQ(0x41016BACu, LastCode()) << "an offset off the width";

  // Past the target's highest address.
  omf->PutAccessWidth(1);
  debugger->maxAddress = 0x0F;
  debugger->ClearMemory();
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, omf->LoadFile(CComBSTR("C:\\m.h16").m_str, 0xFFFF, 0, 0, 0));
  EXPECT_EQ(0x41016B61u, LastCode());
  EXPECT_NE(std::string::npos, logpane->lines.back().text.find(": 0x10 - 0x13.")) << logpane->lines.back().text;
}

TEST_F(OmfObject, Saves) {
  debugger->map = {{"", "eram", 0, 0x10000}};
  debugger->Poke(0x1000, {1, 2, 3, 4});
  host->SetProjectPath("C:\\Proj");
  sandbox().writeFile("Proj/keep", "");
  ASSERT_EQ(S_OK, omf->SaveMemoryFile(CComBSTR("C:\\first.s32").m_str, 0x1000, 4, 0x8000));
  EXPECT_EQ((std::vector<long>{0x2820, 0x2821}), Ids());
  EXPECT_NE(std::string::npos, sandbox().readFile("first.s32").find("S30900001000")) << "the save start";

  ASSERT_EQ(S_OK, omf->Save(CComBSTR("rel").m_str));
  EXPECT_TRUE(sandbox().exists("Proj/rel.S32"));

  omf->PutSaveOutputAddress(CComVariant(LONG{0x8000}));
  ASSERT_EQ(S_OK, omf->SaveMemoryFile(CComBSTR("C:\\out.s32").m_str, 0x1000, 4, 0x8000));
  EXPECT_NE(std::string::npos, sandbox().readFile("out.s32").find("S30900008000")) << "the output address";

  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, omf->SaveMemoryFile(CComBSTR("C:\\all.s16").m_str, 0, 0, 0));
  EXPECT_EQ(0x41016291u, LastCode()) << "size 0 is the whole 32-bit space";
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, omf->Save(CComBSTR("C:\\x.txt").m_str));
  EXPECT_EQ(0x410162ADu, LastCode());
  debugger->running = true;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(S_FALSE, omf->SaveMemoryFile(CComBSTR("C:\\r.s32").m_str, 0x1000, 4, 0));
  EXPECT_EQ(0x4101682Cu, LastCode());
}

TEST_F(OmfObject, MemoryImages) {
  sandbox().writeFile("two.h16", ":020000000102FB\n:020010000304E7\n");  // two areas
  LONG first = 0, second = 0;
  ASSERT_EQ(S_OK, omf->LoadMemoryImage(CComBSTR("C:\\two.h16").m_str, &first));
  ASSERT_EQ(S_OK, omf->LoadMemoryImage(CComBSTR("C:\\two.h16").m_str, &second));
  EXPECT_NE(first, second) << "the same file twice makes two images";
  LONG start = 0, count = 0;
  CComVariant bytes;
  ASSERT_EQ(S_OK, omf->GetMemoryImageBytes(first, 0, 0x20, 0, &start, &count, &bytes));
  EXPECT_EQ(0, start);
  EXPECT_EQ(2, count) << "one area per call";
  EXPECT_EQ(VT_ARRAY | VT_UI1, bytes.vt);
  ASSERT_EQ(S_OK, omf->GetMemoryImageBytes(first, 0x8, 0x10, 0, &start, &count, &bytes));
  EXPECT_EQ(0x10, start);
  EXPECT_EQ(2, count);
  EXPECT_EQ(S_FALSE, omf->GetMemoryImageBytes(first, 0x20, 0x10, 0, &start, &count, &bytes));
  EXPECT_EQ(S_OK, omf->ReleaseMemoryImage(first));
  EXPECT_EQ(S_FALSE, omf->GetMemoryImageBytes(first, 0, 0x20, 0, &start, &count, &bytes));
  EXPECT_EQ(S_FALSE, omf->LoadMemoryImage(CComBSTR("C:\\none.h16").m_str, &first));
}

TEST_F(OmfObject, ProgressPercent) {
  const struct {
    long long done, total;
    int percent;
  } rows[] = {{0, 100, 0}, {50, 100, 50}, {100, 100, 100}, {150, 100, 100}, {1, 150, 0}, {3, 50, 6}, {5000, 10000, 50}};
  for (const auto& r : rows) EXPECT_EQ(r.percent, symstore::ProgressPercent(r.done, r.total)) << r.done;
}

TEST_F(OmfObject, ProgramWithoutDebugInformation) {
  ModuleParts p = MinParts();
  p.debug.clear();
  sandbox().writeFile("nodebug.abs", Module(p));
  omf->PutObjectLoadMode(1);

  zt::AnswerMessageBoxes({IDNO});
  EXPECT_EQ(S_FALSE, Load("C:\\nodebug.abs"));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("The object file holds no debug information.", zui::MessageBoxLog()[0].text);
  EXPECT_EQ(0x2802, Ids().back());

  zt::AnswerMessageBoxes({IDYES});
  EXPECT_EQ(S_OK, Load("C:\\nodebug.abs"));

  // A script goes on, and learns why from its output.
  cue->scriptRunning = true;
  zui::ClearMessageBoxes();
  logpane->lines.clear();
  EXPECT_EQ(S_OK, Load("C:\\nodebug.abs"));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  int debugTab = 0, scriptTab = 0;
  for (const auto& line : logpane->lines)
    if (line.text == "The object file holds no debug information.") {
      debugTab += line.tab == "Debug";
      scriptTab += line.tab == "Script";
    }
  EXPECT_EQ(1, debugTab);
  EXPECT_EQ(1, scriptTab);
}

TEST_F(OmfObject, SharedInstanceAndReset) {
  ASSERT_NE(nullptr, symstore::SharedOmf());
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  omf->PutObjectLoadMode(1);
  omf->PutAccessWidth(4);
  debugger->maxAddress = 0xFFFF;
  omf->Reset();
  EXPECT_EQ(3, omf->m_loadMode);
  EXPECT_EQ(4, omf->m_accessWidth) << "the reset keeps the access width";
  EXPECT_EQ(0xFFFFu, omf->m_objectUpper);
  EXPECT_EQ(nullptr, symstore::CurrentReader());
  EXPECT_TRUE(symstore::LoadedReaderLibrary().IsEmpty());
}

TEST_F(OmfObject, NamesResolveInTheLoadedProgram) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  OMod* m = nullptr;
  OFun* f = nullptr;
  OSym* s = nullptr;
  ASSERT_EQ(1, symstore::ResolveScopedName("::_main", 0x1000, &m, &f, &s, nullptr));
  EXPECT_TRUE(s != nullptr || f != nullptr);
  ASSERT_EQ(1, symstore::ResolveScopedName("_main:i", 0x1000, &m, &f, &s, nullptr));
  ASSERT_NE(nullptr, s) << "a local of a function in scope";
  EXPECT_STREQ("i", s->GetName());
  s = nullptr;
  ASSERT_EQ(1, symstore::ResolveScopedName("main:_main:i", 0x1000, &m, &f, &s, nullptr));
  EXPECT_NE(nullptr, m);
  EXPECT_NE(nullptr, f);
  ASSERT_NE(nullptr, s) << "module, function and local";
  ASSERT_EQ(1, symstore::ResolveScopedName("main:i", 0x1000, &m, &f, &s, nullptr));
  EXPECT_EQ(nullptr, s) << "i is no variable of module main";
  EXPECT_EQ(0, symstore::ResolveScopedName("main:main:i:j", 0x1000, &m, &f, &s, nullptr));
  OFun* main = symstore::FindFunctionInScope("_main", nullptr);
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(0x1000u, symstore::FunctionStart(main));
  EXPECT_NE(nullptr, symstore::FindModuleByName("main"));
  EXPECT_EQ(0x1000u, symstore::ModuleFirstAddress(symstore::FindModuleByName("main")));
}

TEST_F(OmfObject, CompositeQueries) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  OSrc* source = symstore::SourceOfAddress(0x1004, 0);
  ASSERT_NE(nullptr, source);
  EXPECT_STREQ("main.c", source->GetName());
  EXPECT_EQ(source, symstore::SourceOfAddress(0x1004, 1)) << "the module's main source";
  EXPECT_EQ(0x1004u, symstore::LineAddress(2, source, 0, 0));
  EXPECT_EQ(0xFFFFFFFFu, symstore::LineAddress(0, source, 0, 0));
  EXPECT_EQ(0xFFFFFFFFu, symstore::LineAddress(2, nullptr, 0, 0));
  OFun* main = symstore::FindFunctionInScope("_main", nullptr);
  ASSERT_NE(nullptr, main);
  EXPECT_STREQ("main", symstore::ModuleNameOf(main));
  EXPECT_STREQ("main", symstore::ModuleNameOf(source));
  OSym* i = symstore::FunctionLocal(main, "i");
  ASSERT_NE(nullptr, i);
  EXPECT_STREQ("_main", symstore::SymbolFunctionName(i, 1, 1));
  EXPECT_STREQ("_main", symstore::ParentFunctionName(main, 1, 1));
  debugger->frameAddress = 0x7000;
  EXPECT_EQ(0x7000u, symstore::CurrentFrameAddressOf(main));
  EXPECT_EQ(0xFFFFFFFFu, symstore::CurrentFrameAddressOf(nullptr));
  EXPECT_EQ(1, symstore::SymbolWithoutType(nullptr));
  EXPECT_EQ(nullptr, symstore::ModuleConstant(nullptr, "none"));
}

TEST_F(OmfObject, ReaderQueriesOfTheLoadedProgram) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  CStringArray names;
  EXPECT_GT(symstore::ReaderGetSourceNames(names), 0);
  ASSERT_EQ(1, names.GetSize());
  EXPECT_EQ(CString("main.c"), names[0]);
  EXPECT_NE(nullptr, symstore::ReaderFindSectionByName("CODE"));
  EXPECT_NE(nullptr, symstore::ReaderFindSourceByAddress(0x1004));
  symstore::ReaderGetPublicSymbolNames(names);
  EXPECT_EQ(1, names.GetSize());
}

TEST_F(OmfObject, ModelQueries) {
  EXPECT_EQ(-1, symstore::SrcGetLanguage(nullptr));
  EXPECT_EQ(0xFFFFFFFFu, symstore::StmGetAddress(nullptr));
  EXPECT_EQ(1u, symstore::FunGetProcedureAttributes(nullptr));
  EXPECT_EQ(-1, symstore::TyphGetRecordKind(nullptr));
  EXPECT_EQ(nullptr, symstore::ModGetName(nullptr));
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  OMod* m = symstore::FindModuleByName("main");
  EXPECT_STREQ("main", symstore::ModGetName(m));
  OSrc* source = symstore::ModMainSource(m);
  ASSERT_NE(nullptr, source);
  EXPECT_EQ(nullptr, symstore::SrcFindStatementByLine(source, 0, 0, 0)) << "line 0 is not asked";
  OStm* line3 = symstore::SrcFindStatementByLine(source, 3, 0, 0);
  EXPECT_EQ(0x1008u, symstore::StmGetAddress(line3));
  EXPECT_EQ(3, symstore::StmGetLine(line3));
  OFun* main = symstore::FindFunctionInScope("_main", nullptr);
  EXPECT_STREQ("_main", symstore::FunName(main, 1));
  EXPECT_EQ(0x1000u, symstore::FunStartAddress(main));
  CStringArray locals;
  locals.Add("stale");
  EXPECT_EQ(1, symstore::FunGetLocalNames(main, locals) > 0 ? locals.GetSize() : 0);
}

TEST_F(OmfObject, AnotherInstanceSeesTheLoadedProgram) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  {
    auto other = zc::MakeObject<symstore::COmf>();
    EXPECT_EQ(1, symstore::IsReaderLoaded()) << "a new instance keeps the program";
  }
  EXPECT_EQ(1, symstore::IsReaderLoaded()) << "and so does its end";
  omf = nullptr;
  EXPECT_EQ(nullptr, symstore::CurrentReader()) << "the loading instance takes it away";
}

TEST_F(OmfObject, ScriptsCallByName) {
  IDispatch* d = static_cast<zo::DispatchImpl<symstore::IOmf>*>(omf.Get());
  ASSERT_EQ(S_OK, zo::Invoke(d, "PutAccessWidth", DISPATCH_METHOD, {CComVariant(LONG{4})}));
  LONG width = 0;
  VARIANT out;
  out.vt = VT_BYREF | VT_I4;
  out.plVal = &width;
  ASSERT_EQ(S_OK, zo::Invoke(d, "GetAccessWidth", DISPATCH_METHOD, {out}));
  EXPECT_EQ(4, width);
  DISPID id = 0;
  ASSERT_EQ(S_OK, zo::GetDispId(d, "GetAccessWidth", &id));
  EXPECT_EQ(91, id) << "the last member";
  CComVariant list;
  VARIANT listRef;
  listRef.vt = VT_BYREF | VT_VARIANT;
  listRef.pvarVal = &list;
  EXPECT_EQ(S_FALSE, zo::Invoke(d, "GetModuleNames", DISPATCH_METHOD, {listRef})) << "nothing loaded";
  EXPECT_EQ(VT_EMPTY, list.vt);
}

std::vector<std::string> Names(const VARIANT& v) { return ListedNames(v); }

using ListMember = HRESULT (symstore::COmf::*)(VARIANT*);
const struct {
  const char* name;
  ListMember member;
} kLists[] = {
    {"GetModuleNames", &symstore::COmf::GetModuleNames},
    {"GetSourceNames", &symstore::COmf::GetSourceNames},
    {"GetIncludeSourceNames", &symstore::COmf::GetIncludeSourceNames},
    {"GetGlobalVariableNames", &symstore::COmf::GetGlobalVariableNames},
    {"GetStaticVariableNames", &symstore::COmf::GetStaticVariableNames},
    {"GetGlobalFunctionNames", &symstore::COmf::GetGlobalFunctionNames},
    {"GetSectionNames", &symstore::COmf::GetSectionNames},
    {"GetPublicSymbolNames", &symstore::COmf::GetPublicSymbolNames},
    {"GetMappedVariableNames", &symstore::COmf::GetMappedVariableNames},
    {"GetCode16SectionNames", &symstore::COmf::GetCode16SectionNames},
    {"GetCode32SectionNames", &symstore::COmf::GetCode32SectionNames},
    {"GetProgramSectionNames", &symstore::COmf::GetProgramSectionNames},
    {"GetRomDataSectionNames", &symstore::COmf::GetRomDataSectionNames},
    {"GetOtherSectionNames", &symstore::COmf::GetOtherSectionNames},
    {"GetSectionIndexes", &symstore::COmf::GetSectionIndexes},
    {"GetCreationTime", &symstore::COmf::GetCreationTime},
};

TEST_F(OmfObject, ListsBeforeAnyLoadAreEmpty) {
  for (const auto& list : kLists) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 5;
    EXPECT_EQ(S_FALSE, ((*omf).*list.member)(&v)) << list.name;
    EXPECT_EQ(VT_EMPTY, v.vt) << list.name;
  }
  VARIANT v;
  EXPECT_EQ(S_FALSE, omf->GetSymbolNamesAtAddress(0x1000, &v));
  EXPECT_EQ(VT_EMPTY, v.vt);
}

TEST_F(OmfObject, ListsOfTheLoadedProgram) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  VARIANT v;
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ((std::vector<std::string>{"main"}), Names(v));
  VariantClear(&v);
  ASSERT_EQ(S_OK, omf->GetSectionNames(&v));
  EXPECT_EQ((std::vector<std::string>{"CODE"}), Names(v));
  VariantClear(&v);
  EXPECT_EQ(S_FALSE, omf->GetRomDataSectionNames(&v)) << "no ROM data section";
  EXPECT_EQ(S_FALSE, omf->IsPicSectionAddress(0x1000)) << "no PIC section";
  EXPECT_EQ(VT_EMPTY, v.vt);
  ASSERT_EQ(S_OK, omf->GetCreationTime(&v));
  ASSERT_EQ(VT_ARRAY | VT_UI2, v.vt);
  std::vector<int> fields;
  for (LONG i = 0; i < 6; ++i) {
    WORD field = 0;
    SafeArrayGetElement(v.parray, &i, &field);
    fields.push_back(field);
  }
  EXPECT_EQ((std::vector<int>{2024, 1, 15, 12, 34, 56}), fields);
  VariantClear(&v);
}

TEST_F(OmfObject, NameCacheLastsUntilTheNextLoad) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  VARIANT v;
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  VariantClear(&v);
  // A marker in the cache shows that the second call does not ask the reader.
  omf->m_nameCaches[symstore::COmf::kModuleNames][0] = "cached";
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ((std::vector<std::string>{"cached"}), Names(v));
  VariantClear(&v);
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  ASSERT_EQ(S_OK, omf->GetModuleNames(&v));
  EXPECT_EQ((std::vector<std::string>{"main"}), Names(v));
  VariantClear(&v);
}

TEST_F(OmfObject, ChooseOverloadOfASingleDefinition) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  BSTR choice = nullptr;
  EXPECT_EQ(S_OK, omf->ChooseOverload(CComBSTR("main").m_str, &choice));
  EXPECT_EQ("main", zo::AnsiFromBstr(choice));
  SysFreeString(choice);
  choice = nullptr;
  EXPECT_EQ(S_FALSE, omf->ChooseOverload(CComBSTR("").m_str, &choice));
  EXPECT_EQ(nullptr, choice);
}

TEST_F(OmfObject, ModuleLookups) {
  BSTR name = nullptr;
  IDispatch* object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_FALSE, omf->GetModule(0x1000, &object)) << "nothing loaded";
  EXPECT_EQ(nullptr, object);
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  ASSERT_EQ(S_OK, omf->GetModuleNameAt(0x1004, &name));
  EXPECT_EQ("main", zo::AnsiFromBstr(name));
  SysFreeString(name);
  ASSERT_EQ(S_OK, omf->GetModuleByName(CComBSTR("main").m_str, &object));
  zc::ComPtr<symstore::IOmfModule> module;
  ASSERT_EQ(S_OK, object->QueryInterface(symstore::IID_IOmfModule, reinterpret_cast<void**>(&module)));
  object->Release();
  LONG start = 0;
  EXPECT_EQ(S_OK, module->GetStartAddress(&start));
  EXPECT_EQ(0x1000, start);
  EXPECT_EQ(S_OK, module->ContainsAddress(0x1008));
  EXPECT_EQ(S_FALSE, module->ContainsAddress(0x5000));
  EXPECT_EQ(S_FALSE, omf->GetModuleByName(CComBSTR("nomodule").m_str, &object));
  EXPECT_EQ(nullptr, object);
}

TEST_F(OmfObject, ModuleBoundBeforeAReloadIsStale) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  auto module = zc::MakeObject<symstore::COmfModule>();
  ASSERT_EQ(S_OK, module->AttachByAddress(0x1000));
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  BSTR name = nullptr;
  EXPECT_EQ(S_FALSE, module->GetName(&name)) << "bound under the earlier load";
  EXPECT_EQ(nullptr, name);
  VARIANT list;
  EXPECT_EQ(S_FALSE, module->GetSectionIndexes(&list));
  EXPECT_EQ(VT_EMPTY, list.vt);
  ASSERT_EQ(S_OK, module->AttachByName(CComBSTR("main").m_str));
  ASSERT_EQ(S_OK, module->GetName(&name));
  EXPECT_EQ("main", zo::AnsiFromBstr(name));
  SysFreeString(name);
  omf->Reset();
  EXPECT_EQ(S_FALSE, module->GetName(&name)) << "the reader is gone";
}

TEST_F(OmfObject, ModuleHandlesAreTokensOfTheCurrentLoad) {
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  std::uint32_t token = 0;
  {
    symstore::ReaderHold hold;
    token = symstore::ModelRecordToken(symstore::CurrentReader()->FindModuleByName("main"));
  }
  ASSERT_NE(0u, token);
  const struct {
    LONG handle;
    HRESULT expected;
  } cases[] = {{0, S_FALSE}, {0x12345678, S_FALSE}, {-1, S_FALSE}, {static_cast<LONG>(token), S_OK}};
  for (const auto& c : cases) {
    auto module = zc::MakeObject<symstore::COmfModule>();
    EXPECT_EQ(c.expected, module->SetHandle(c.handle)) << c.handle;
    BSTR name = nullptr;
    EXPECT_EQ(c.expected, module->GetName(&name)) << c.handle;
    SysFreeString(name);
    if (c.expected == S_OK) {
      EXPECT_EQ(S_FALSE, module->SetHandle(c.handle)) << "bound once";
    }
  }
  ASSERT_EQ(S_OK, Load("C:\\min.abs"));
  auto module = zc::MakeObject<symstore::COmfModule>();
  EXPECT_EQ(S_FALSE, module->SetHandle(static_cast<LONG>(token))) << "a token of the earlier load";
}

// A C++ module of the Quor family: modules a and b each define a global
// function "over", with the encoded link names of over(int) and
// over(char).
std::string CppModule() {
  ModuleParts p = MinParts();
  p.processor = "DQuorIP";
  auto over = [](const std::string& link, std::uint32_t address) {
    return NN(2, "over") + ATN(2, 0, 61) + N(16) + N(0xFFFFFFFF) + S(link) + ASN(2, address) +
           BB(4, S("over") + N(0) + N(0) + N(address)) + BEat(address + 0xF);
  };
  p.debug = BB(1, S("a")) + BE() + BB(1, S("b")) + BE() + BB(3, S("a")) + over("_over.F1ci", 0x1010) + BE() +
            BB(3, S("b")) + over("_over.F1cc", 0x1020) + BE();
  return Module(p);
}

TEST_F(OmfObject, OverloadedPlainNameIsNotUsable) {
  sandbox().writeFile("cpp.abs", CppModule());
  ASSERT_EQ(S_OK, Load("C:\\cpp.abs"));
  auto over = zc::MakeObject<symstore::COmfFunction>();
  over->AttachByName(CComBSTR("over").m_str);
  LONG start = 0;
  EXPECT_EQ(S_FALSE, over->GetStartAddress(&start));
  EXPECT_EQ(-1, start);
  BSTR name = nullptr;
  EXPECT_EQ(S_OK, over->GetName(&name));
  EXPECT_EQ("over", zo::AnsiFromBstr(name)) << "form 1, the plain name";
  SysFreeString(name);
  EXPECT_EQ(S_OK, over->IsOverloaded());

  // A signature names one of them.
  ASSERT_EQ(S_OK, over->AttachByName(CComBSTR("over(char)").m_str));
  ASSERT_EQ(S_OK, over->GetStartAddress(&start));
  EXPECT_EQ(0x1020, start);
}

TEST_F(OmfObject, ChooseOverloadShowsTheSignatures) {
  sandbox().writeFile("cpp.abs", CppModule());
  ASSERT_EQ(S_OK, Load("C:\\cpp.abs"));
  std::vector<std::string> listed;
  BSTR choice = nullptr;
  {
    zt::ModalHookScope hook([&listed](HWND dialog) {
      const int count = static_cast<int>(SendDlgItemMessageA(dialog, 13416, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        SendDlgItemMessageA(dialog, 13416, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        listed.push_back(text);
      }
      SendDlgItemMessageA(dialog, 13416, LB_SETCURSEL, 1, 0);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(13416, LBN_SELCHANGE), 0);
      zui::PressDialogButton(dialog, IDOK);
    });
    ASSERT_EQ(S_OK, omf->ChooseOverload(CComBSTR("over").m_str, &choice));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"over(int)", "over(char)"}));
  EXPECT_EQ("over(char)", zo::AnsiFromBstr(choice));
  SysFreeString(choice);
  choice = nullptr;
  {
    zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
    EXPECT_EQ(S_FALSE, omf->ChooseOverload(CComBSTR("over").m_str, &choice));
  }
  EXPECT_EQ(nullptr, choice);
}

}  // namespace
}  // namespace symstoretest
