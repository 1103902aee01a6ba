// The mixed window expanding every line of a 5,000-line source (one
// 2-byte instruction per line, scripted debugger objects) against the edit
// engine inserting the same number of lines one at a time.  Prints the
// ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "debuggerfakes/scripted.h"
#include "engine/secedit.h"
#include "paired.h"
#include "testkit/sandbox.h"
#include "textdesk/dbglink.h"
#include "textdesk/debugoption.h"
#include "textdesk/mixdoc.h"
#include "textdesk/sourcedoc.h"

namespace {

using dbgfake::NewScripted;
using dbgfake::ScriptArgs;
using dbgfake::ScriptedObject;
using Obj = zc::ComPtr<ScriptedObject>;

constexpr int kLines = 5000;

// Namespace-level because MakeObject is installed as a plain function and has no captures to reach
// them through. The World constructor fills them, so a World must be built before the factory is
// called.
Obj g_source, g_module, g_section;

// Each request for a class is answered from the same shared object, so creating thousands of
// source objects costs only a QueryInterface each. The reference that adds belongs to the caller.
// A class id other than these two fails with REGDB_E_CLASSNOTREG.
HRESULT MakeObject(const CLSID& clsid, const IID& iid, void** object) {
  if (clsid == textdesk::kClsidOmfSource) return g_source->QueryInterface(iid, object);
  if (clsid == zc::MakeGuid("{1D50AB02-00C3-11D4-A138-080090000179}")) return g_section->QueryInterface(iid, object);
  return REGDB_E_CLASSNOTREG;
}

struct World {
  zt::Sandbox sandbox;
  Obj manager, memory, omf;
  World() {
    manager = NewScripted();
    manager->Answer("IsNotConnected", S_OK);
    manager->AnswerLong("GetMaxAddress", 0xFFFFFF);
    manager->AnswerLong("GetConfigInt", 0);
    // An address of 0x1002 becomes "0x00001002": ten characters and the terminator, which fit the
    // 16-byte buffer.
    manager->members["FormatAddress"] = [](ScriptArgs& a) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(ScriptedObject::Number(*a[0])));
      ScriptedObject::PutText(*a[1], text);
      return S_OK;
    };
    memory = NewScripted();
    memory->identities = {textdesk::kIidDebugCommon};
    memory->AnswerLong("GetFunctionIdByName", 7);
    // Two bytes for any call, matching the length of 2 that DisassembleMemory and
    // GetStatementLength report. Change the three together.
    memory->members["CallFunction"] = [](ScriptArgs& a) {
      textdesk::ByteArrayToVariant({0x12, 0x34}, *a[2]->pvarVal);
      return S_OK;
    };
    memory->members["DisassembleMemory"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[3], 2);
      ScriptedObject::PutText(*a[4], "mov r1,r2\r\n");
      return S_OK;
    };
    omf = NewScripted();
    omf->Answer("GetSymbolNamesAtAddress", S_FALSE);
    omf->members["GetFileName"] = [](ScriptArgs& a) {
      ScriptedObject::PutText(*a[0], "C:\\p.abs");
      return S_OK;
    };
    g_module = NewScripted();
    g_module->identities = {textdesk::kIidOmfModule};
    g_module->Answer("ContainsAddress", S_OK);
    g_source = NewScripted();
    g_source->identities = {textdesk::kIidOmfSource};
    g_source->Answer("AttachByName", S_OK);
    g_source->Answer("IsStatementStart", 1);
    g_source->AnswerLong("GetStatementCount", 1);
    // Addresses step by the statement length, so neighbouring lines abut without gap or overlap:
    // line number 1 gives 0x1002, 2 gives 0x1004 and 5000 gives 0x3710.
    g_source->members["GetLineAddress"] = [](ScriptArgs& a) {
      ScriptedObject::PutLong(*a[2], 0x1000 + 2 * ScriptedObject::Number(*a[0]));
      return S_OK;
    };
    g_source->AnswerLong("GetStatementLength", 2);
    g_source->members["GetModule"] = [](ScriptArgs& a) {
      ScriptedObject::PutObject(*a[0], g_module.Get());
      return S_OK;
    };
    g_section = NewScripted();
    g_section->identities = {zc::MakeGuid("{1D50AB01-00C3-11D4-A138-080090000179}")};
    g_section->Answer("AttachByAddress", S_OK);
    g_section->Answer("IsProgram", S_OK);
    textdesk::Partners().manager = manager.Get();
    textdesk::Partners().memoryCommand = memory.Get();
    textdesk::Partners().omf = omf.Get();
    textdesk::SetOmfObjectFactory(&MakeObject);
    textdesk::SetDisplayMachineCode(0);
  }
  // The body runs before the members are destroyed, so Partners and the factory are detached while
  // the scripted objects still exist.
  ~World() {
    textdesk::Partners().Clear();
    textdesk::SetOmfObjectFactory(nullptr);
  }
};

std::string SourceText() {
  std::string text;
  for (int i = 1; i <= kLines; ++i) text += "x = " + std::to_string(i) + ";\r\n";
  return text;
}

// Filling the editor is left out of the time; building each one-line array is part of it.
double PlainInsertionSeconds(const std::string& text) {
  SECEdit edit;
  edit.InsertLinesFromText(1, text.c_str());
  return zbench::Seconds([&] {
    // Bottom up, so an insertion moves only lines already handled: the first goes in at 5001, the
    // last at 2, and i + 1 stays right without an offset.
    for (int i = kLines; i >= 1; --i) {
      CStringArray one;
      one.Add("00001000 mov r1,r2");
      edit.InsertLines(i + 1, one, 0);
    }
  });
}

void BM_ExpandAllSourceLines(benchmark::State& state) {
  World world;
  const std::string text = SourceText();
  zbench::Paired paired;
  for (auto _ : state) {
    state.PauseTiming();
    // A new document each round, since expanding changes the one it runs on.
    auto doc = std::make_unique<CMixDocument>();
    doc->m_edit.InsertLinesFromText(1, text.c_str());
    doc->m_strFilePath = "C:\\m.c";
    doc->SetMixedMode(TRUE);
    // Sized from the line count, so the text has to be inserted first.
    doc->m_index.Reset(doc->GetLineCount());
    doc->CreateLineColours();
    state.ResumeTiming();
    const double expand = zbench::Seconds([&] { benchmark::DoNotOptimize(doc->ExpandAllSourceLines()); });
    state.PauseTiming();
    doc.reset();
    paired.add(expand, PlainInsertionSeconds(text));
    // The timer must be running again here, as the next round starts by pausing it. The ratio is
    // unaffected by these pauses, because zbench::Seconds reads its own clock.
    state.ResumeTiming();
  }
  paired.report(state, "ExpandAllSourceLines", "plain insertion");
}
// Five rounds give five ratios, so the reported median is the third in order.
BENCHMARK(BM_ExpandAllSourceLines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
