// The stream form of the item: its bytes, the round trip and the hand-over
// of the SymStore objects between the items of one process.
#include <cstring>

#include "agent_fixture.h"
#include "com/stream.h"
#include "item.h"
#include "stream.h"

namespace {

using namespace agenttest;
using pilotagent::CDebuggerObject;

class Stream : public AgentTest {
 protected:
  Stream() { pilotagent::ReleaseHandOverList(); }
  ~Stream() override {
    for (auto* other : others) other->Release();
    pilotagent::ReleaseHandOverList();
  }
  static CDebuggerObject& Of(pilotagent::IDebuggerObject* i) { return *static_cast<CDebuggerObject*>(i); }
  pilotagent::IDebuggerObject* NewItem() {
    pilotagent::IDebuggerObject* other = nullptr;
    EXPECT_EQ(S_OK, pilotagent::CreateDebugItem(pilotagent::IID_IDebuggerObject, reinterpret_cast<void**>(&other)));
    others.push_back(other);
    return other;
  }
  static std::string Bytes(IStream* s) {
    STATSTG st{};
    s->Stat(&st, STATFLAG_NONAME);
    std::string bytes(static_cast<std::size_t>(st.cbSize.QuadPart), '\0');
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    s->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    return bytes;
  }
  zc::ComPtr<IStream> Written(pilotagent::IDebuggerObject* from) {
    zc::ComPtr<IStream> s;
    EXPECT_EQ(S_OK, zc::CreateMemoryStream(s.GetAddressOf()));
    EXPECT_EQ(S_OK, from->WriteStream(s.Get()));
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    return s;
  }
  static zc::ComPtr<IStream> StreamOf(const std::string& bytes) {
    zc::ComPtr<IStream> s;
    zc::CreateMemoryStream(bytes.data(), static_cast<ULONG>(bytes.size()), s.GetAddressOf());
    return s;
  }
  // An item holding a source, a module and a function object.
  void HoldObjects(CDebuggerObject& i) {
    source = Object();
    source->identities = {pilotagent::kIidOmfSource};
    module = Object();
    module->identities = {pilotagent::kIidOmfModule};
    function = Object();
    function->identities = {pilotagent::kIidOmfFunction};
    for (ScriptedObject* o : {source.Get(), module.Get(), function.Get()}) o->AddRef();
    i.SourceObject = source.Get();
    i.ModuleObject = module.Get();
    i.FunctionObject = function.Get();
  }
  static bool HoldsAll(CDebuggerObject& i, ScriptedObject* s, ScriptedObject* m, ScriptedObject* f) {
    return i.SourceObject == static_cast<IDispatch*>(s) && i.ModuleObject == static_cast<IDispatch*>(m) &&
           i.FunctionObject == static_cast<IDispatch*>(f);
  }
  std::vector<pilotagent::IDebuggerObject*> others;
  Scripted source, module, function;
};

TEST_F(Stream, AnEmptyItemWrites132BytesAndTheStringComesFirst) {
  zc::ComPtr<IStream> s = Written(item);
  EXPECT_EQ(132u, Bytes(s.Get()).size());
  Of(item).String = "main";
  const std::string bytes = Bytes(Written(item).Get());
  ASSERT_EQ(136u, bytes.size());
  EXPECT_EQ(0, std::memcmp(bytes.data(), "\x04\x00\x00\x00main", 8));
  EXPECT_EQ(0u, pilotagent::HandOverCount());
}

TEST_F(Stream, ARoundTripGivesEveryFieldButTheRomableFlag) {
  CDebuggerObject& a = Of(item);
  a.String = "counter";
  a.LocationText = "main.c:main:counter";
  a.EndLocationText = "00000104";
  a.Cookie = 77;
  a.Attribute = pilotagent::KindVariable;
  a.Address = 0x100;
  a.EndAddress = 0x103;
  a.SourceLineNumber = 3;
  a.EndSourceLineNumber = 4;
  a.Size = 4;
  a.TraceDataValue = -2;
  a.UdeStatus = 9;
  a.SourceFile = "C:\\w\\main.c";
  a.ModuleName = "main";
  a.FunctionName = "f";
  a.DataOk = 1;
  a.TraceData = 1;
  a.TraceDataSet = 5;
  a.WatchData = 1;
  a.WatchValueString = "0x10";
  a.MultiSelect = 1;
  a.IsaMode = 1;
  a.RegisterData = 1;
  a.RegisterName = "R3";
  a.RegisterValue = 0x55;
  a.RegisterBank = 2;
  a.SourceWindowFile = "C:\\w\\other.c";
  a.SourceWindowLine = 8;
  a.SlipLineNumber = 1;
  a.RomableFunction = 1;
  pilotagent::IDebuggerObject* copy = NewItem();
  ASSERT_EQ(S_OK, copy->ReadStream(Written(item).Get(), VARIANT_TRUE));
  CDebuggerObject& b = Of(copy);
  EXPECT_EQ(a.String, b.String);
  EXPECT_EQ(a.LocationText, b.LocationText);
  EXPECT_EQ(a.EndLocationText, b.EndLocationText);
  EXPECT_EQ(a.SourceFile, b.SourceFile);
  EXPECT_EQ(a.ModuleName, b.ModuleName);
  EXPECT_EQ(a.FunctionName, b.FunctionName);
  EXPECT_EQ(a.WatchValueString, b.WatchValueString);
  EXPECT_EQ(a.RegisterName, b.RegisterName);
  EXPECT_EQ(a.SourceWindowFile, b.SourceWindowFile);
  for (auto [x, y] : {std::pair{a.Cookie, b.Cookie},
                      {a.Attribute, b.Attribute},
                      {a.Address, b.Address},
                      {a.EndAddress, b.EndAddress},
                      {a.SourceLineNumber, b.SourceLineNumber},
                      {a.EndSourceLineNumber, b.EndSourceLineNumber},
                      {a.Size, b.Size},
                      {a.TraceDataValue, b.TraceDataValue},
                      {a.UdeStatus, b.UdeStatus},
                      {a.DataOk, b.DataOk},
                      {a.TraceData, b.TraceData},
                      {a.WatchData, b.WatchData},
                      {a.MultiSelect, b.MultiSelect},
                      {a.RegisterData, b.RegisterData},
                      {a.RegisterValue, b.RegisterValue},
                      {a.SourceWindowLine, b.SourceWindowLine}})
    EXPECT_EQ(x, y);
  for (auto [x, y] : {std::pair{a.TraceDataSet, b.TraceDataSet},
                      {a.IsaMode, b.IsaMode},
                      {a.RegisterBank, b.RegisterBank},
                      {a.SlipLineNumber, b.SlipLineNumber}})
    EXPECT_EQ(x, y);
  EXPECT_EQ(0, b.RomableFunction);
}

TEST_F(Stream, ReadsWithoutTakeOverShareTheObjectsAndTheTakeOverEmptiesTheList) {
  HoldObjects(Of(item));
  zc::ComPtr<IStream> s = Written(item);
  EXPECT_EQ(3u, pilotagent::HandOverCount());
  const std::string bytes = Bytes(s.Get());
  // The references are tokens, never the pointers themselves.
  LONG token = 0;
  std::memcpy(&token, bytes.data() + 4 * 3 + 4 * 10, 4);
  EXPECT_NE(0, token);
  for (VARIANT_BOOL takeOver : {VARIANT_FALSE, VARIANT_FALSE, VARIANT_TRUE}) {
    pilotagent::IDebuggerObject* drop = NewItem();
    ASSERT_EQ(S_OK, drop->ReadStream(StreamOf(bytes).Get(), takeOver));
    EXPECT_TRUE(HoldsAll(Of(drop), source.Get(), module.Get(), function.Get())) << takeOver;
  }
  EXPECT_EQ(0u, pilotagent::HandOverCount());
  // A fourth read: the names and numbers, no objects.
  pilotagent::IDebuggerObject* late = NewItem();
  HoldObjects(Of(late));
  ASSERT_EQ(S_OK, late->ReadStream(StreamOf(bytes).Get(), VARIANT_TRUE));
  EXPECT_TRUE(HoldsAll(Of(late), nullptr, nullptr, nullptr));
  EXPECT_EQ(-1, Of(late).Address);
}

TEST_F(Stream, AValueNotInTheListIsIgnoredAndAShortStreamKeepsTheRest) {
  HoldObjects(Of(item));
  std::string bytes = Bytes(Written(item).Get());
  // Forge the first reference: a value nobody handed over.
  const LONG forged = 0x7FFF1234;
  std::memcpy(bytes.data() + 4 * 3 + 4 * 10, &forged, 4);
  pilotagent::IDebuggerObject* drop = NewItem();
  ASSERT_EQ(S_OK, drop->ReadStream(StreamOf(bytes).Get(), VARIANT_TRUE));
  EXPECT_TRUE(HoldsAll(Of(drop), nullptr, module.Get(), function.Get()));
  // Cut inside the fields: what follows keeps its value.
  pilotagent::IDebuggerObject* cut = NewItem();
  Of(cut).SourceWindowLine = 42;
  Of(cut).ModuleName = "mine";
  ASSERT_EQ(S_OK, cut->ReadStream(StreamOf(bytes.substr(0, 30)).Get(), VARIANT_FALSE));
  EXPECT_EQ(42, Of(cut).SourceWindowLine);
  EXPECT_EQ("", Of(cut).ModuleName);  // a text after the end is empty
  // A length larger than what follows, and a text with a zero byte.
  std::string odd = std::string("\x05\x00\x00\x00", 4) + std::string("ab\0cd", 5) + std::string("\xFF\xFF\xFF\x7F", 4);
  pilotagent::IDebuggerObject* strange = NewItem();
  ASSERT_EQ(S_OK, strange->ReadStream(StreamOf(odd).Get(), VARIANT_FALSE));
  EXPECT_EQ("ab", Of(strange).String);
  EXPECT_EQ("", Of(strange).LocationText);
  // Not a stream.
  EXPECT_EQ(E_FAIL, item->WriteStream(nullptr));
  EXPECT_EQ(E_FAIL, item->ReadStream(source.Get(), VARIANT_FALSE));
}

TEST_F(Stream, TheListKeepsOnlyTheLatestStreamsEntries) {
  HoldObjects(Of(item));
  const std::string first = Bytes(Written(item).Get());
  for (std::size_t i = 1; i < pilotagent::kHandOverStreams; ++i) Written(item);
  EXPECT_EQ(3 * pilotagent::kHandOverStreams, pilotagent::HandOverCount());
  // One more drag: the first stream's entries go.
  const std::string last = Bytes(Written(item).Get());
  EXPECT_EQ(3 * pilotagent::kHandOverStreams, pilotagent::HandOverCount());
  pilotagent::IDebuggerObject* drop = NewItem();
  ASSERT_EQ(S_OK, drop->ReadStream(StreamOf(first).Get(), VARIANT_FALSE));
  EXPECT_TRUE(HoldsAll(Of(drop), nullptr, nullptr, nullptr));
  ASSERT_EQ(S_OK, drop->ReadStream(StreamOf(last).Get(), VARIANT_FALSE));
  EXPECT_TRUE(HoldsAll(Of(drop), source.Get(), module.Get(), function.Get()));
  // The objects of released entries are released.
  Of(item).SourceObject->Release();
  Of(item).SourceObject = nullptr;
  Of(drop).SourceObject->Release();
  Of(drop).SourceObject = nullptr;
  pilotagent::ReleaseHandOverList();
  EXPECT_EQ(1u, source->AddRef() - 1);
  source->Release();
}

}  // namespace
