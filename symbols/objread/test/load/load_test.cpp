// Whole modules through the Vorn family reader: the load sequence, the
// header, section, external and data records, the debug blocks, and the
// forms our linker writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "modulebytes.h"
#include "objread/model.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "vornfamily.h"
#include "win/registry.h"

namespace loadtest {
namespace {

// Holds a copy of the text, so a report can still be read after the load that made it has released
// its buffers.
struct Reported {
  int group;
  int number;
  std::string text;
  int flags;
};

// Records every report; warnings go on, anything else stops.
class RecordingReader : public objread::OmfIEEE695TVorn {
 public:
  RecordingReader() : OmfIEEE695TVorn(0) {}
  // Stands in place of the reader's own reporting, so no message is posted and the load goes on or
  // stops by the answer given here. The list grows over several loads, and a test that counts
  // reports clears it first.
  int Report(int group, int number, const char* text2, int flags) override {
    reports.push_back({group, number, text2 ? text2 : "", flags});
    return group == 0x2000 && number != 166 ? 1 : 0;
  }
  std::vector<Reported> reports;
};

class ReaderLoad : public zt::SandboxTest {
 protected:
  // Writes the module and loads it with the big-endian parameter 0.
  int LoadBytes(const std::string& bytes, int mode = 3, int bigEndian = 0) {
    // The module goes through a real file, since the reader opens it by path. Each load overwrites
    // the one before.
    sandbox().writeFile("min.abs", bytes);
    params.path = sandbox().native("min.abs").c_str();
    // Mode 3 reads everything. Mode 2 has bit 0 clear and leaves out symbols and the dump.
    params.mode = mode;
    params.bigEndian = bigEndian;
    reader.SetLoadParameters(params);
    return reader.Load(params);
  }
  int LoadParts(const ModuleParts& p, int mode = 3) { return LoadBytes(Module(p), mode); }
  // Serves as the message of failed checks, and compared with an empty string it says that there
  // was no report.
  std::string ReportsText() const {
    std::string s;
    for (const Reported& r : reader.reports)
      s += std::to_string(r.group) + "/" + std::to_string(r.number) + " " + r.text + "; ";
    return s;
  }

  // Kept between loads, so a test can change one setting and load again with the rest as it was.
  LoadParameters params;
  RecordingReader reader;
};

TEST_F(ReaderLoad, TheSmallModuleLoadsWithSymbolsSectionsLinesAndBytes) {
  ASSERT_EQ(1, LoadParts(MinParts())) << ReportsText();
  EXPECT_TRUE(reader.reports.empty()) << ReportsText();
  EXPECT_EQ(1, reader.IsLoaded());

  CSymStoreAreaPtrArray areas;
  ASSERT_EQ(1, reader.GetMemoryAreas(areas));
  ASSERT_EQ(1, areas.GetSize());
  CSymStoreArea* area = areas.GetAt(0);
  EXPECT_EQ(0x1000u, area->m_start);
  // 179 is 0xB3, the count of bytes actually loaded. The section itself is declared with 0x100,
  // which GetSize and GetObjectSize give further down.
  EXPECT_EQ(179, area->m_total);
  CSymStoreAreaManager image;
  image.CopyAreas(areas);
  // The last six of the 179 bytes, at offsets 173 to 178.
  const BYTE tail[] = {0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0xBB};
  for (int i = 0; i < 6; ++i) {
    BYTE b = 0;
    ASSERT_TRUE(image.ReadByte(0x1000 + 173 + i, b));
    EXPECT_EQ(tail[i], b) << i;
  }
  BYTE b = 0;
  // The first load record ends at offset 126, so the value 130 here shows that the next record
  // carries on from the address where that one stopped.
  ASSERT_TRUE(image.ReadByte(0x1000 + 130, b));
  EXPECT_EQ(130, b);

  ASSERT_EQ(1, objread::Roots().loadSections->GetCount());
  EXPECT_EQ(179u, objread::Roots().loadSections->GetAt(0)->m_size);
  OSec* code = reader.FindSectionByName("CODE");
  ASSERT_NE(nullptr, code);
  EXPECT_EQ(2, code->GetKind());
  EXPECT_EQ(0x100u, code->GetSize());

  OFun* f = reader.FindFunctionByAddress(0x1008);
  ASSERT_NE(nullptr, f);
  EXPECT_STREQ("_main", f->GetNameOfKind(1));
  EXPECT_EQ(0x10u, f->GetSize());
  ASSERT_NE(nullptr, f->FindLocal("i"));
  EXPECT_EQ(1, f->FindLocal("i")->GetKind());

  OSym* pub = reader.FindPublicSymbol("_main");
  ASSERT_NE(nullptr, pub);
  EXPECT_EQ(0x1000u, pub->GetAddress());
  EXPECT_EQ(0x1000, objread::Roots().header->startAddress);

  OSrc* src = reader.FindSourceByAddress(0x1004);
  ASSERT_NE(nullptr, src);
  EXPECT_STREQ("main.c", src->GetName());
  EXPECT_EQ(1, src->GetLanguage());
  // A statement reaches to the next one's address, so the first two have 4 bytes. The last, at
  // 0x1008, runs to the end of the loaded code at 0x10B3, which leaves 0xAB.
  const int sizes[] = {4, 4, 0xAB};
  OStm* s = src->FindStatementByLine(1, 0, 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(nullptr, s) << i;
    EXPECT_EQ(0x1000u + 4 * i, s->GetAddress());
    EXPECT_EQ(sizes[i], s->GetLength()) << i;
    s = src->NextStatementByAddress(s);
  }

  SYSTEMTIME t{};
  ASSERT_EQ(1, reader.GetCreationTime(&t));
  EXPECT_EQ(2024, t.wYear);
  EXPECT_EQ(1, t.wMonth);
  // The day of the week stays 0: it is not worked out from the date.
  EXPECT_EQ(0, t.wDayOfWeek);
  EXPECT_EQ(15, t.wDay);
  EXPECT_EQ(12, t.wHour);
  EXPECT_EQ(34, t.wMinute);
  EXPECT_EQ(56, t.wSecond);
  EXPECT_EQ(0, t.wMilliseconds);
  // The header hangs on the shared roots and belongs to the model loaded last, so the reference is
  // good until the next load or a failed one.
  const objread::OIHed& h = *objread::Roots().header;
  EXPECT_STREQ("DVorn", h.processor.Get());
  EXPECT_EQ(1, h.byteOrder);
  EXPECT_EQ(1, h.encodedNames);
  EXPECT_EQ(413, h.toolNumber);
  EXPECT_EQ('l', h.toolRevisionLetter);
  EXPECT_EQ(2, h.creationHost);
  EXPECT_EQ(0x100, reader.GetObjectSize());
  EXPECT_NE(0, reader.GetLoadStamp());
}

TEST_F(ReaderLoad, APartPointerOfZeroTakesTheNextPartsOffset) {
  ModuleParts p = MinParts();
  // The creation time stands in this part, so without it the load still succeeds but the year
  // stays 0.
  p.environment.clear();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  // The missing part has size 0 because it begins where the next one begins.
  EXPECT_EQ(reader.Part(3).offset, reader.Part(2).offset);
  EXPECT_EQ(0, reader.Part(2).size);
  SYSTEMTIME t{};
  reader.GetCreationTime(&t);
  EXPECT_EQ(0, t.wYear);
}

TEST_F(ReaderLoad, ModeTwoReadsOnlySectionsDataAndTrailer) {
  ModuleParts p = MinParts();
  p.environment += NN(22, "bad") + ATN(22, 0, 38) + B({2});  // would fail if read
  ASSERT_EQ(1, LoadParts(p, 2)) << ReportsText();
  EXPECT_EQ(1, reader.IsLoaded());
  // Functions and publics are not there at all, yet the data arrives whole: the same 179 bytes as
  // in a full load.
  CStringArray names;
  EXPECT_EQ(0, reader.GetGlobalFunctionNames(names, 1));
  EXPECT_EQ(0, reader.GetPublicSymbolNames(names));
  EXPECT_EQ(nullptr, reader.FindFunctionByAddress(0x1008));
  CSymStoreAreaPtrArray areas;
  reader.GetMemoryAreas(areas);
  ASSERT_EQ(1, areas.GetSize());
  EXPECT_EQ(179, areas.GetAt(0)->m_total);
}

TEST_F(ReaderLoad, FailedLoadsReportOnceAndReleaseTheModel) {
  const std::string whole = Module(MinParts());
  // Finds the first load record in the finished file, so the first case can cut the file in the
  // middle of its data, 20 bytes in.
  const std::size_t firstLd = whole.find(LD(Bytes(127, 0)));
  ASSERT_NE(std::string::npos, firstLd);

  struct Case {
    const char* what;
    std::string bytes;
    int bigEndian;
    int group, number;
    std::string text;  // empty: not checked
  };
  // Starts each case from a fresh copy of the small module, so one case's damage does not carry
  // over to the next.
  auto with = [](auto change) {
    ModuleParts p = MinParts();
    change(p);
    return Module(p);
  };
  char cut[32];
  // The report names the place where the bytes ran out, which is the length of the cut file, in
  // the eight-digit form that FormatFileOffset gives.
  std::snprintf(cut, sizeof cut, "ofs:0x%08lX", static_cast<unsigned long>(firstLd + 20));
  // Number 164 reports a record that is malformed or in the wrong place, 165 a module type that is
  // not taken, and group 0x6C00 a byte order that differs from the one asked for. In each case the
  // first report ends the load.
  const Case cases[] = {
      {"cut inside an LD", whole.substr(0, firstLd + 20), 0, 0x6000, 164, cut},
      {"module type 2", with([](ModuleParts& p) { p.extension = ATN(20, 0, 38) + B({2}); }), 0, 0x6000, 165, ""},
      {"big-endian expected", whole, 1, 0x6C00, 0, ""},
      {"no byte-order letter", with([](ModuleParts& p) {
         // The record keeps its two numbers but has no letter after them. That counts as the wrong
         // byte order even though big-endian was not asked for.
         p.ad = B({0xEC, 8, 3});
       }),
       0, 0x6C00, 0, ""},
      {"BB4 outside BB3", with([](ModuleParts& p) { p.debug = BB(4, S("_f") + N(0) + N(0) + N(0x1000)) + BEat(1); }), 0,
       0x6000, 164, ""},
      {"block open at the end", with([](ModuleParts& p) { p.debug = BB(1, S("m")); }), 0, 0x6000, 164, ""},
      {"attribute 0", with([](ModuleParts& p) { p.debug = BB(1, S("m")) + ATN(0, 0, 0) + BE(); }), 0, 0x6000, 164, ""},
      {"attribute in the wrong block",
       with([](ModuleParts& p) { p.debug = BB(1, S("m")) + NN(1, "x") + ATN(1, 0, 1) + N(0) + BE(); }), 0, 0x6000, 164,
       ""},
      {"line record outside a source block", with([](ModuleParts& p) {
         // Line records belong in a source block, which is block type 5; here one stands in a
         // block of type 3.
         p.debug = BB(1, S("m")) + BE() + BB(3, S("m")) + ATN(0, 0, 7) + N(1) + N(0) + ASN(0, 0x1000) + BE();
       }),
       0, 0x6000, 164, ""},
      {"no number form", with([](ModuleParts& p) {
         // The byte 0x85 would announce a number of five bytes, one more than the four-byte form
         // that begins with 0x84.
         p.trailer = B({0xE2, 0xC7, 0x85, 0, 0, 0, 0x10, 0});
       }),
       0, 0x6000, 164, ""},
      {"data past the section's end", with([](ModuleParts& p) {
         // 0x81 0x81 is the number 129, so the two data bytes repeated 129 times make 258, two
         // more than the 256 of CODE.
         p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + B({0xF7, 0x81, 0x81}) + LD(B({1, 2}));
       }),
       0, 0x6000, 164, ""},
      {"data outside every section", with([](ModuleParts& p) {
         p.data = B({0xE2, 0xD0, 0x01}) + N(0x5000) + LD(B({1}));
       }),
       0, 0x6000, 164, ""},
      {"load data without an address", with([](ModuleParts& p) { p.data = LD(B({1})); }), 0, 0x6000, 164, ""},
  };
  for (const Case& c : cases) {
    // One reader serves all the cases, so the list is cleared to count the reports of this load
    // alone.
    reader.reports.clear();
    // A byte-order mismatch asks the user, so the answer has to be lined up before the load
    // starts.
    if (c.group == 0x6C00) zt::AnswerMessageBoxes({IDOK});
    EXPECT_EQ(0, LoadBytes(c.bytes, 3, c.bigEndian)) << c.what;
    EXPECT_EQ(0, reader.IsLoaded()) << c.what;
    ASSERT_EQ(1u, reader.reports.size()) << c.what << ": " << ReportsText();
    EXPECT_EQ(c.group, reader.reports[0].group) << c.what;
    EXPECT_EQ(c.number, reader.reports[0].number) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(c.text, reader.reports[0].text) << c.what;
    }
    if (c.group == 0x6C00) {
      EXPECT_EQ(9, reader.reports[0].flags);
      auto log = zui::MessageBoxLog();
      ASSERT_EQ(1u, log.size()) << c.what;
      EXPECT_NE(std::string::npos, log[0].text.find("big-endian")) << log[0].text;
    }
    EXPECT_EQ(nullptr, objread::Roots().header) << c.what << ": the model is released";
    // With the model gone the reader answers as an empty one does, without an error.
    CStringArray names;
    EXPECT_EQ(0, reader.GetModuleNames(names));
  }
}

TEST_F(ReaderLoad, ANameWithAByteAboveTheTextRangeWarnsAndIsKept) {
  ModuleParts p = MinParts();
  // The length byte 3 covers a, 0x80 and b. The odd byte costs a warning, and since the recording
  // reader lets warnings pass, the public is entered under its full name.
  p.externals = B({0xE8, 0x01, 0x03, 'a', 0x80, 'b', 0xE2, 0xC9, 0x01}) + N(0x1000);
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  ASSERT_EQ(1u, reader.reports.size());
  EXPECT_EQ(0x2000, reader.reports[0].group);
  EXPECT_EQ(46, reader.reports[0].number);
  // The literal is split because a hex escape takes in every hex digit that follows it, and b is
  // one.
  EXPECT_EQ(std::string("a\x80"
                        "b"),
            reader.reports[0].text);
  EXPECT_EQ(9, reader.reports[0].flags);
  EXPECT_NE(nullptr, reader.FindPublicSymbol("a\x80"
                                             "b"));
}

TEST_F(ReaderLoad, NestedBlocksNamedLikeTheFunctionGetCountedNames) {
  ModuleParts p = MinParts();
  // The values of attribute 9 count from the start of the block they stand in. In the second inner
  // block, at 0x1006, 4 starts a life at 0x100A and 8 ends register 3 at 0x100E. In the outer
  // function, at 0x1000, 0x0C ends register 48 at 0x100C.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) +                               //
            BB(4, S("_main") + N(0) + N(0) + N(0x1000)) +                              //
            NN(1, "r") + ATN(1, 0, 2) + N(48) +                                        //
            BB(6, S("_main") + N(0) + N(0) + N(0x1002)) + BEat(0x1005) +               //
            BB(6, S("_main") + N(0) + N(0) + N(0x1006)) +                              //
            NN(2, "r") + ATN(256, 0, 9) + N(4) + ATN(3, 0, 9) + N(8) + BEat(0x1009) +  //
            BB(6, S("_inner") + N(0) + N(0) + N(0x100A)) + BEat(0x100B) +              //
            ATN(48, 0, 9) + N(0x0C) + BEat(0x100F) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  auto* f = static_cast<objread::OIFun*>(reader.FindGlobalFunction("_main"));
  ASSERT_NE(nullptr, f);
  ASSERT_NE(nullptr, f->m_nested);
  ASSERT_EQ(3, f->m_nested->GetCount());
  // A block with its function's name gets that name plus a count in eight digits starting at 0,
  // and attribute 70. The block called _inner keeps its name and has 71.
  objread::OIFun* first = f->m_nested->GetAt(0);
  objread::OIFun* second = f->m_nested->GetAt(1);
  EXPECT_STREQ("_main_00000000", first->Name());
  EXPECT_EQ(70, first->m_attribute);
  EXPECT_STREQ("_main_00000001", second->Name());
  // The end address in the file belongs to the block, so 0x1002 to 0x1005 makes four bytes and not
  // three.
  EXPECT_EQ(4u, first->m_size);
  EXPECT_EQ(71, f->m_nested->GetAt(2)->m_attribute);
  // Blocks with a counted name are not offered as local functions, while the one with a name of
  // its own is.
  EXPECT_EQ(nullptr, reader.FindLocalFunction("_main_00000000"));
  EXPECT_NE(nullptr, reader.FindLocalFunction("_inner"));

  ASSERT_NE(nullptr, second->RegisterEnds()) << "an index below 256 ends a register";
  EXPECT_EQ(1, second->RegisterEnds()->GetCount());
  EXPECT_EQ(0x100Eu, second->RegisterEnds()->GetAt(0)->m_end);
  // The register variable belongs to the outer function, although the record that starts its life
  // stands in the second inner block.
  auto* r = static_cast<objread::OISym*>(f->FindLocal("r"));
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(2, r->GetKind());
  ASSERT_NE(nullptr, r->m_registers);
  objread::OIReg* reg = r->m_registers->GetAt(0);
  ASSERT_NE(nullptr, reg->m_lives) << "an index of 256 or more starts a life range";
  EXPECT_EQ(0x100Au, reg->m_lives->GetAt(0)->m_start);
  EXPECT_EQ(0x100Cu, reg->m_lives->GetAt(0)->m_end) << "trimmed at the function's register end";
}

TEST_F(ReaderLoad, RegisterEndsTrimOnlyTheLivesOfTheirOwnFunction) {
  // _a ends register 48 at 0x1020, at 0x102C (inside its nested block) and
  // at 0x1050 (inside _b); _b's local of that register, and the block's,
  // have no end of their own.
  ModuleParts p = MinParts();
  // The end offsets of _a, 0x20, 0x2C and 0x50, become 0x1020, 0x102C and 0x1050. The life of r
  // starts at 0x1002 and takes the first of them; t starts at 0x1029 in the block and s at 0x1041
  // in _b, where the later two would cut them short if they were applied there.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) +                                     //
            BB(4, S("_a") + N(0) + N(0) + N(0x1000)) + NN(1, "r") + ATN(1, 0, 2) + N(48) +   //
            NN(2, "r") + ATN(256, 0, 9) + N(2) + ATN(48, 0, 9) + N(0x20) +                   //
            ATN(48, 0, 9) + N(0x2C) + ATN(48, 0, 9) + N(0x50) +                              //
            BB(6, S("blk") + N(0) + N(0) + N(0x1028)) + NN(3, "t") + ATN(3, 0, 2) + N(48) +  //
            NN(4, "t") + ATN(256, 0, 9) + N(1) + BEat(0x1030) + BEat(0x103F) +               //
            BB(4, S("_b") + N(0) + N(0) + N(0x1040)) + NN(1, "s") + ATN(1, 0, 2) + N(48) +   //
            NN(2, "s") + ATN(256, 0, 9) + N(1) + BEat(0x107F) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  // Gives null unless the local has exactly one register with exactly one life, so a surplus range
  // fails the test just as a missing one does. The pointer leads into the loaded model and ends
  // with it.
  auto lifeOf = [&](const char* function, const char* local, bool nested) -> const objread::OILif* {
    auto* f = static_cast<objread::OIFun*>(reader.FindGlobalFunction(function));
    if (!f) return nullptr;
    if (nested) f = f->m_nested && f->m_nested->GetCount() == 1 ? f->m_nested->GetAt(0) : nullptr;
    auto* s = f ? static_cast<objread::OISym*>(f->FindLocal(local)) : nullptr;
    if (!s || !s->m_registers || s->m_registers->GetCount() != 1) return nullptr;
    const objread::OIReg* reg = s->m_registers->GetAt(0);
    return reg->m_lives && reg->m_lives->GetCount() == 1 ? reg->m_lives->GetAt(0) : nullptr;
  };
  const struct {
    const char* function;
    const char* local;
    bool nested;
    DWORD start, end;
  } cases[] = {
      {"_a", "r", false, 0x1002, 0x1020},  // at its function's first end after it
      {"_a", "t", true, 0x1029, 0x1030},   // at its block's last address: the outer function's ends are not its
      {"_b", "s", false, 0x1041, 0x107F},  // at its function's last address: _a's ends are not its
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    const objread::OILif* life = lifeOf(c.function, c.local, c.nested);
    ASSERT_NE(nullptr, life);
    EXPECT_EQ(c.start, life->m_start);
    EXPECT_EQ(c.end, life->m_end);
  }
}

TEST_F(ReaderLoad, LinesOfAnIncludedFileAreIgnored) {
  ModuleParts p = MinParts();
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() +                      //
            BB(5, S("main.c")) + ATN(0, 0, 7) + N(1) + N(0) + ASN(0, 0x1000) +       //
            BB(5, S("io.h")) + ATN(0, 0, 7) + N(9) + N(0) + ASN(0, 0x1010) + BE() +  //
            ATN(0, 0, 7) + N(2) + N(0) + ASN(0, 0x1004) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  OSrc* inc = reader.FindSourceByPath("io.h");
  ASSERT_NE(nullptr, inc);
  // The source type tells the two apart: 2 for the included file and 1 for the file that was
  // compiled.
  EXPECT_EQ(2, inc->GetSourceType());
  EXPECT_EQ(nullptr, inc->FindStatementByLine(9, 0, 0));
  OSrc* main = reader.FindSourceByPath("main.c");
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(1, main->GetSourceType());
  EXPECT_NE(nullptr, main->FindStatementByLine(2, 0, 0));
}

TEST_F(ReaderLoad, TheFormsOurLinkerWritesLoad) {
  ModuleParts p = MinParts();
  // (1) data section with one extra D per E and M bit.
  p.sections += B({0xE6, 0x02, L('A'), L('S'), L('D'), L('D')}) + S("DATA") + B({0xE2, 0xD3, 0x02}) + N(0x10) +
                B({0xE2, 0xCC, 0x02}) + N(0x2000);
  // (2) an external with its attribute, (3) a public without ATI.
  p.externals = B({0xE9, 0x02}) + S("_ext") + B({0xF1, 0xD8, 0x02, 0x07, 0x80, 0x02}) +   //
                B({0xE8, 0x01}) + S("_main") + B({0xF1, 0xC9, 0x01, 0x00, 0x07, 0x00}) +  //
                B({0xE8, 0x03}) + S("_data") +                                            //
                B({0xE2, 0xC9, 0x03}) + N(0x2000) + B({0xE2, 0xC9, 0x01}) + N(0x1000);
  // (4) attribute 4 without values, (5) BB10 without version.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + NN(1, "v") + ATN(1, 0, 4) +  //
            BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + NN(2, "w") + ATN(2, 0, 4) + BEat(0x100F) + BE() +
            BB(10, S("main")) + BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0xB3) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  OSec* data = reader.FindSectionByName("DATA");
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(4, data->GetKind());
  // An external names something the module needs from elsewhere, so it is not listed, and two
  // publics remain.
  EXPECT_EQ(nullptr, reader.FindPublicSymbol("_ext"));
  CStringArray names;
  reader.GetPublicSymbolNames(names);
  EXPECT_EQ(2, names.GetSize());
  ASSERT_NE(nullptr, reader.FindPublicSymbol("_data"));
  // The address of index 3 comes before that of index 1, and both come after all the names.
  EXPECT_EQ(0x2000u, reader.FindPublicSymbol("_data")->GetAddress());
  EXPECT_EQ(0x1000u, reader.FindPublicSymbol("_main")->GetAddress()) << "ASI binds by index, not the last public";
}

// ASI and ATI records find the public of their index however the NI
// records came: in index order, against it, mixed with the ASI records, an
// index named twice (the later public is the index's); an ATI of an index
// no NI named fails the load; a second load binds nothing of the first.
TEST_F(ReaderLoad, PublicsAreBoundByTheIndexOfTheirNameRecordInAnyOrder) {
  // One row becomes one record of the external part, in the order given. The address counts for
  // 'S' rows and is 0 in the others.
  struct Record {
    char kind;  // 'N' NI, 'T' ATI, 'S' ASI
    std::uint32_t index;
    std::uint32_t address;  // of an ASI; the NI's name is "_p<its position>"
  };
  struct Case {
    const char* what;
    std::vector<Record> records;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"in order", {{'N', 1, 0}, {'N', 2, 0}, {'N', 3, 0}, {'S', 1, 0x1000}, {'S', 3, 0x1030}, {'S', 2, 0x1020}}, true},
      {"against the order",
       {{'N', 9, 0}, {'N', 7, 0}, {'N', 4, 0}, {'N', 2, 0}, {'T', 7, 0}, {'S', 2, 0x1002}, {'S', 9, 0x1009}},
       true},
      {"mixed with their addresses",
       {{'N', 5, 0},
        {'S', 5, 0x1005},
        {'N', 3, 0},
        {'T', 3, 0},
        {'S', 3, 0x1003},
        {'N', 8, 0},
        {'N', 6, 0},
        {'S', 6, 0x1006},
        {'S', 8, 0x1008},
        {'N', 1, 0},
        {'S', 1, 0x1001}},
       true},
      {"an index named twice",
       {{'N', 4, 0},
        {'N', 2, 0},
        {'N', 4, 0},
        {'N', 3, 0},
        {'N', 2, 0},
        {'S', 4, 0x1004},
        {'S', 2, 0x1002},
        {'N', 4, 0},
        {'S', 4, 0x1044}},
       true},
      {"an index named twice in a row", {{'N', 3, 0}, {'N', 3, 0}, {'T', 3, 0}, {'S', 3, 0x1003}}, true},
      {"an ATI of no public", {{'N', 4, 0}, {'N', 2, 0}, {'T', 3, 0}}, false},
      {"an ATI of no public, in order", {{'N', 1, 0}, {'N', 2, 0}, {'T', 5, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleParts p = MinParts();
    p.externals.clear();
    // These two maps repeat the binding rule in its simplest form, and the reader's result is
    // compared with them.
    std::map<std::uint32_t, std::string> named;     // index -> its public's name, the later one
    std::map<std::string, std::uint32_t> expected;  // name -> address
    for (std::size_t k = 0; k < c.records.size(); ++k) {
      const Record& r = c.records[k];
      if (r.kind == 'N') {
        // The name comes from the row's position and not its index, so two publics of one index
        // stay distinct. In the case of an index named twice, rows 0, 2 and 7 all name index 4:
        // _p2 gets 0x1004, _p7 gets 0x1044 and _p0 gets nothing.
        const std::string name = "_p" + std::to_string(k);
        p.externals += B({0xE8}) + N(r.index) + S(name);
        named[r.index] = name;
        // This is the address of a public that no ASI record has reached; a later row may replace
        // it.
        expected[name] = 0xFFFFFFFFu;
      } else if (r.kind == 'T') {
        p.externals += B({0xF1, 0xC9}) + N(r.index) + B({0x00, 0x07, 0x00});
      } else {
        p.externals += B({0xE2, 0xC9}) + N(r.index) + N(r.address);
        // Throws if no row before it named the index. The table has no such row; that situation is
        // tried separately after the loop.
        expected[named.at(r.index)] = r.address;
      }
    }
    ASSERT_EQ(c.loads ? 1 : 0, LoadParts(p)) << ReportsText();
    // A failed load leaves no publics to look up.
    if (!c.loads) continue;
    for (const auto& [name, address] : expected) {
      OSym* s = reader.FindPublicSymbol(name.c_str());
      ASSERT_NE(nullptr, s) << name;
      EXPECT_EQ(address, s->GetAddress()) << name;
    }
  }
  // The last load's publics are gone with it: an ASI of an index only the
  // first load named binds nothing.
  ModuleParts first = MinParts();
  first.externals = B({0xE8, 0x07}) + S("_first") + B({0xE2, 0xC9, 0x07}) + N(0x1070);
  ASSERT_EQ(1, LoadParts(first)) << ReportsText();
  ModuleParts second = MinParts();
  second.externals = B({0xE8, 0x02}) + S("_second") + B({0xE2, 0xC9, 0x07}) + N(0x1077);
  ASSERT_EQ(1, LoadParts(second)) << ReportsText();
  EXPECT_EQ(nullptr, reader.FindPublicSymbol("_first"));
  ASSERT_NE(nullptr, reader.FindPublicSymbol("_second"));
  // Index 7 is unknown to the second module. Its ASI is passed over and the load succeeds, where
  // an ATI of an unknown index would fail it, and _second stays without an address.
  EXPECT_EQ(0xFFFFFFFFu, reader.FindPublicSymbol("_second")->GetAddress());
}

// The compiler gives a function's string literal an unnamed static: it is
// read past, and the named static after it is the function's.
TEST_F(ReaderLoad, AnUnnamedStaticOfAFunctionIsReadPast) {
  ModuleParts p = MinParts();
  // The unnamed static has its attribute and address records like any other, so all three must be
  // passed over together. The next name then gets 0x1044 and not 0x1040.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + NN(1, "") +
            ATN(1, 0, 3) + ASN(1, 0x1040) + NN(2, "count") + ATN(2, 0, 3) + ASN(2, 0x1044) + BEat(0x100F) + BE() +
            BB(10, S("main")) + BB(11, S("CODE") + B({1}) + N(1) + N(0x1000)) + BEat(0xB3) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  // Reading past the empty name must not cost a warning either.
  EXPECT_EQ("", ReportsText());
  OFun* main = reader.FindFunctionByAddress(0x1002);
  ASSERT_NE(nullptr, main);
  ASSERT_NE(nullptr, main->FindLocal("count"));
  EXPECT_EQ(0x1044u, main->FindLocal("count")->GetAddress());
}

TEST_F(ReaderLoad, NamedValuesAndTheVersionKey) {
  ModuleParts p = MinParts();
  auto av16 = [](std::uint32_t index, const std::string& value) { return ATN(index, 0, 16) + B({4, 0, 0}) + S(value); };
  // The module main has the version key twice, with 120 and then 130, and the first one counts.
  // The key in the module other differs in case and gives no version.
  p.debug = BB(1, S("main")) + BE() + BB(1, S("other")) + BE() +  //
            BB(3, S("main")) + NN(1, "_CVorn_VERSION") + av16(1, "120") + NN(2, "_CVorn_VERSION") + av16(2, "130") +
            NN(3, "SIZE") + av16(3, "4") + BE() +  //
            BB(3, S("other")) + NN(1, "_CVORN_VERSION") + av16(1, "77") + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  OMod* m = reader.FindModuleByName("main");
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(120u, m->GetToolVersion());
  EXPECT_EQ(0u, reader.FindModuleByName("other")->GetToolVersion());
  OSym* size = reader.FindNamedValue("SIZE", "4");
  ASSERT_NE(nullptr, size);
  EXPECT_EQ(16, size->GetKind());

  // The tool version comes from the same named-value records, so memory saving loses it too and
  // the version goes back to 0.
  params.memorySaving = 1;
  sandbox().writeFile("min.abs", Module(p));
  ASSERT_EQ(1, reader.Load(params)) << ReportsText();
  EXPECT_EQ(nullptr, reader.FindNamedValue("SIZE", "4")) << "memory saving skips named values";
  EXPECT_EQ(0u, reader.FindModuleByName("main")->GetToolVersion());
}

// The all-symbols table keeps the first symbol of each name: the module's
// symbols, then its functions' locals in table order, each function's
// nested functions before the next function.
TEST_F(ReaderLoad, TheAllSymbolsTableKeepsTheFirstOfEachNameInTableOrder) {
  ModuleParts p = MinParts();
  // Both _a and _b have an i, at 2 and 6. The k of _inner is at 10 and that of _b at 12. Since
  // _inner is nested in _a it comes before _b, so the table should keep 2 and 10, and j at 14 is
  // found in _b.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) +                                                       //
            BB(4, S("_a") + N(0) + N(0) + N(0x1000)) + NN(1, "i") + ATN(1, 0, 1) + N(2) +                      //
            BB(6, S("_inner") + N(0) + N(0) + N(0x1002)) + NN(2, "k") + ATN(2, 0, 1) + N(10) + BEat(0x1003) +  //
            BEat(0x1007) +                                                                                     //
            BB(4, S("_b") + N(0) + N(0) + N(0x1008)) + NN(3, "i") + ATN(3, 0, 1) + N(6) + NN(4, "k") +         //
            ATN(4, 0, 1) + N(12) + NN(5, "j") + ATN(5, 0, 1) + N(14) + BEat(0x100F) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  const struct {
    const char* name;
    int offset;
  } rows[] = {{"i", 2}, {"k", 10}, {"j", 14}};
  for (const auto& r : rows) {
    OSym* s = reader.FindSymbolInAllSymbols(r.name);
    ASSERT_NE(nullptr, s) << r.name;
    EXPECT_EQ(r.offset, static_cast<int>(s->GetFrameOffset())) << r.name;
  }
}

// The compiler writes no type block for a source without types or public
// names (an empty file): its module's scope block names the module first.
TEST_F(ReaderLoad, AModuleWithoutATypeBlockOpensWithItsScopeBlock) {
  ModuleParts p = MinParts();
  auto av16 = [](std::uint32_t index, const std::string& value) { return ATN(index, 0, 16) + B({4, 0, 0}) + S(value); };
  // The module main opens with its type block and extra does not. Both have to appear in the list,
  // and the scope records of extra must go to extra and not to main.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + BEat(0x100F) +
            BE() +  //
            BB(3, S("extra")) + NN(1, "_CVorn_VERSION") + av16(1, "470") + BE() + BB(10, S("extra")) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  EXPECT_EQ("", ReportsText());
  OMod* extra = reader.FindModuleByName("extra");
  ASSERT_NE(nullptr, extra);
  EXPECT_EQ(470u, extra->GetToolVersion());
  CStringArray names;
  reader.GetModuleNames(names);
  EXPECT_EQ(2, names.GetSize());
  ASSERT_NE(nullptr, reader.FindFunctionByAddress(0x1002));
}

TEST_F(ReaderLoad, EncodedFunctionNamesMakeOverloadedFunctions) {
  ModuleParts p = MinParts();
  // This processor tag is the one in these tests that turns C++ support on; without it no overload
  // set would be made.
  p.processor = "DQuorIP";
  // Makes a function from a name record, its attribute 61 with the link name, and an address,
  // without a function block around it.
  auto encoded = [](const std::string& name, const std::string& link, std::uint32_t address) {
    return NN(1, name) + ATN(1, 0, 61) + N(16) + N(0xFFFFFFFF) + S(link) + ASN(0, address);
  };
  // Both link names lack a parameter count after F, a form the decoder refuses, so the two are
  // grouped by the plain name f and need no signature for that.
  p.debug =
      BB(1, S("main")) + BE() + BB(3, S("main")) + encoded("f", "_f.Fi", 0x1000) + encoded("f", "_f.Fc", 0x1008) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  CStringArray scopes;
  EXPECT_EQ(2, reader.GetOverloadFunctions(nullptr, scopes, "f"));
  auto* m = static_cast<objread::OIMod*>(reader.FindModuleByName("main"));
  ASSERT_NE(nullptr, m);
  ASSERT_NE(nullptr, m->m_functions);
  ASSERT_EQ(2, m->m_functions->GetCount());
  objread::OIFun* f = m->m_functions->GetAt(1);
  EXPECT_STREQ("_f.Fc", f->GetNameOfKind(2));
  EXPECT_EQ(0x1008u, f->GetStartAddress());
  EXPECT_EQ(1, f->IsOverloaded());
  EXPECT_EQ(1, m->m_functions->GetAt(0)->IsOverloaded());
}

// A class description may name a member function that only the class
// knows (no start address) under the signature of a defined function: the
// signature finds the defined one.
TEST_F(ReaderLoad, AnOverloadSignatureFindsTheDefinedFunction) {
  // The class's own member stands before the defined function in the block, with the same
  // signature. A lookup content with the first match could end at the one without an address.
  ModuleParts p = MinParts();
  p.processor = "DQuorIP";
  auto a65 = [](const std::string& text) { return B({0xF1, 0xCE, 0x00, 0x00, 0x41}) + S(text); };
  const std::string cls = NN(1, "C") + B({0xF2}) + N(300) + B({0xCE}) + N(0) + "h" + N(99) + N(4);
  const std::string owned =
      ATN(0, 300, 62) + B({'P'}) + N(6) + ASN(0, 'h') + a65("f") + a65("_f.1C.F1l") + ASN(0, 0) + ASN(0, 0) + ASN(0, 0);
  // The link name decodes to "C::f(long)": 1C measures the class name, and F1l is one parameter, a
  // long.
  const std::string defined = NN(2, "f") + ATN(2, 0, 61) + N(16) + N(0xFFFFFFFF) + S("_f.1C.F1l") + ASN(0, 0x1000);
  p.debug = BB(1, S("main")) + cls + BE() + BB(3, S("main")) + owned + defined + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  CStringArray scopes;
  // Both functions count here, while the signature list below has one entry. The two numbers may
  // differ, so one cannot serve as the size of the other.
  ASSERT_EQ(2, reader.GetOverloadFunctions(nullptr, scopes, "f"));
  CStringArray signatures;
  ASSERT_NE(0, reader.GetOverloadSignatures(nullptr, scopes, "f", signatures));
  ASSERT_EQ(1, signatures.GetSize()) << "only the defined function is offered";
  EXPECT_STREQ("C::f(long)", signatures.GetAt(0));
  OFun* f = reader.FindOverloadFunction("f", "C::f(long)");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0x1000u, f->GetStartAddress());
  EXPECT_EQ(nullptr, reader.FindOverloadFunction("f", "C::f(char)"));
}

// The tag is compared as a whole and with its case: "DQuorI" sets position-independent support,
// "DQuorIP" sets C++ support instead, and "dvorn" sets nothing. A tag that is not known still
// loads, with all three flags at 0.
TEST_F(ReaderLoad, ProcessorTagsSetTheSupportFlags) {
  const struct {
    const char* tag;
    int pic, encoded, cpp;
  } cases[] = {
      {"DVorn", 0, 1, 0},   {"DKavelC", 0, 1, 0}, {"DQuorI", 1, 1, 0},   {"QuorA", 1, 1, 0},
      {"DQuorIP", 0, 1, 1}, {"DKavel", 0, 0, 0},  {"DKavelEX", 0, 0, 0}, {"DSkarn", 0, 0, 0},
      {"Quor1", 0, 0, 0},   {"Quor2", 0, 0, 0},   {"dvorn", 0, 0, 0},
  };
  for (const auto& c : cases) {
    ModuleParts p = MinParts();
    p.processor = c.tag;
    ASSERT_EQ(1, LoadParts(p)) << c.tag << ": " << ReportsText();
    const objread::OIHed& h = *objread::Roots().header;
    EXPECT_EQ(c.pic, h.picSupport) << c.tag;
    EXPECT_EQ(c.encoded, h.encodedNames) << c.tag;
    EXPECT_EQ(c.cpp, h.cppSupport) << c.tag;
  }
}

TEST_F(ReaderLoad, CreationStatusWarnsOrStops) {
  // Status 1 is reported as a warning and the load goes on. Statuses 2 and 3 share number 166,
  // which stops it, and differ in the text alone.
  const struct {
    int status;
    int loaded;
    int number;
    const char* text;
  } cases[] = {{0, 1, 0, ""}, {1, 1, 32, "Warning"}, {2, 0, 166, "Error"}, {3, 0, 166, "Fatal"}};
  for (const auto& c : cases) {
    reader.reports.clear();
    ModuleParts p = MinParts();
    // The whole environment part is replaced, so the status is the one thing it says.
    p.environment = NN(21, "env") + ATN(21, 0, 52) + B({c.status});
    EXPECT_EQ(c.loaded, LoadParts(p)) << c.status;
    if (c.number == 0) {
      EXPECT_TRUE(reader.reports.empty()) << ReportsText();
      continue;
    }
    ASSERT_EQ(1u, reader.reports.size()) << ReportsText();
    EXPECT_EQ(0x2000, reader.reports[0].group);
    EXPECT_EQ(c.number, reader.reports[0].number);
    EXPECT_EQ(c.text, reader.reports[0].text);
    EXPECT_EQ(c.number == 32 ? 8 : 13, reader.reports[0].flags);
  }
}

TEST_F(ReaderLoad, SectionsOfSizeZeroAndUnknownLoadSections) {
  ModuleParts p = MinParts();
  // EMPTY is first added to the small module's sections, then cut out by its record's opening
  // bytes and put behind a larger CODE. The 3000 data bytes would not fit in the 0x100 of the
  // small one.
  p.sections += B({0xE6, 0x05, L('A'), L('S'), L('R')}) + S("EMPTY") + B({0xE2, 0xD3, 0x05}) + N(0) +
                B({0xE2, 0xCC, 0x05}) + N(0x8000);
  // ASP of an undefined section leaves the load address.
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(0x1000) +
               B({0xE2, 0xCC, 0x01}) + N(0x1000) + p.sections.substr(p.sections.find(B({0xE6, 0x05})));
  // Section 9 is not defined, so its address 0x7000 has no effect and the three records of 1000
  // bytes run on from 0x1000 as one area.
  p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x1000) + B({0xE2, 0xD0, 0x09}) + N(0x7000) + LD(Bytes(1000, 0)) +
           LD(Bytes(1000, 1)) + LD(Bytes(1000, 2));
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  // A section of size zero is read without complaint but not kept.
  EXPECT_EQ(nullptr, reader.FindSectionByName("EMPTY"));
  CSymStoreAreaPtrArray areas;
  reader.GetMemoryAreas(areas);
  ASSERT_EQ(1, areas.GetSize());
  EXPECT_EQ(0x1000u, areas.GetAt(0)->m_start);
  EXPECT_EQ(3000, areas.GetAt(0)->m_total);
  EXPECT_EQ(3000u, objread::Roots().loadSections->GetAt(0)->m_size);
}

TEST_F(ReaderLoad, PartsLargerThanTheReadBlockLoadWholeAndCountEveryByte) {
  // Several read blocks of functions (records cross block ends), then the
  // data part after a seek: every function, line and byte arrives, and the
  // consumed count is the same whether parts are read or passed over: the
  // file's size and the trailer's first byte, which the data part's reader
  // looks at before it stops, once more.
  constexpr std::uint32_t kFunctions = 12000;
  ModuleParts p = MinParts();
  std::string functions, lines;
  for (std::uint32_t f = 0; f < kFunctions; ++f) {
    // Each function has 16 bytes and the next follows directly, so its number gives its address:
    // function 4321 starts at 0x20E10.
    const std::uint32_t at = 0x10000 + 16 * f;
    functions += BB(4, S("_function" + std::to_string(f)) + N(0) + N(0) + N(at)) + NN(1, "local") + ATN(1, 0, 1) +
                 N(2) + BEat(at + 15);
    lines += ATN(0, 0, 7) + N(f + 1) + N(0) + ASN(0, at);
  }
  // CODE is made just large enough for all the functions, 16 times 12000 or 192000 bytes.
  p.sections = B({0xE6, 0x01, L('A'), L('S'), L('P')}) + S("CODE") + B({0xE2, 0xD3, 0x01}) + N(16 * kFunctions) +
               B({0xE2, 0xCC, 0x01}) + N(0x10000);
  p.externals.clear();
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + functions + BE() + BB(5, S("main.c")) + lines + BE();
  p.data = B({0xE5, 0x01, 0xE2, 0xD0, 0x01}) + N(0x10000) + LD(Bytes(100, 7));
  const std::string bytes = Module(p);
  // Guards the point of the test: if the read block grew past half the file's size, records would
  // hardly cross a block's end any more.
  ASSERT_GT(bytes.size(), 2 * objread::FileByteSource::kBlockSize);
  // Mode 3 reads the symbol parts and mode 2 passes over them, yet both must arrive at the same
  // count.
  for (int mode : {3, 2}) {
    ASSERT_EQ(1, LoadBytes(bytes, mode)) << ReportsText();
    EXPECT_EQ(static_cast<std::int32_t>(bytes.size() + 1), reader.m_consumed) << mode;
  }
  // The loop ended with mode 2, which has no functions, so the module is loaded once more in full.
  ASSERT_EQ(1, LoadBytes(bytes)) << ReportsText();
  // The first, one from the middle and the last function; the lookups use an address 3 bytes into
  // each.
  for (std::uint32_t f : {0u, 4321u, kFunctions - 1}) {
    OFun* fn = reader.FindFunctionByAddress(0x10000 + 16 * f + 3);
    ASSERT_NE(nullptr, fn) << f;
    EXPECT_STREQ(("_function" + std::to_string(f)).c_str(), fn->GetNameOfKind(1));
    ASSERT_NE(nullptr, fn->FindLocal("local")) << f;
    OSrc* src = reader.FindSourceByAddress(0x10000 + 16 * f);
    ASSERT_NE(nullptr, src) << f;
    OStm* s = src->FindStatementByLine(static_cast<int>(f + 1), 0, 0);
    ASSERT_NE(nullptr, s) << f;
    EXPECT_EQ(0x10000u + 16 * f, s->GetAddress());
  }
  CSymStoreAreaPtrArray areas;
  reader.GetMemoryAreas(areas);
  ASSERT_EQ(1, areas.GetSize());
  CSymStoreAreaManager image;
  image.CopyAreas(areas);
  BYTE b = 0;
  // Offset 99 is the last of the 100 loaded bytes. They count up from 7, so it holds 106.
  ASSERT_TRUE(image.ReadByte(0x10000 + 99, b));
  EXPECT_EQ(7 + 99, b);
}

// Numbers between 0xBE and 0xBF or with leading zero bytes, and a name
// length of the 0x81 form, in the records read most: the values are those
// of the short forms.
TEST_F(ReaderLoad, NumbersAndNamesInTheirLongerFormsLoadAsTheShortOnes) {
  auto bracket = [](std::uint32_t v) { return B({0xBE}) + N(v) + B({0xBF}); };
  ModuleParts p = MinParts();
  // The name "i" has its length 1 as 0x81 0x01. In its attribute record 0x82 0x00 0x00 is a zero
  // in two bytes, the 0x01 after it is the attribute, and the bracketed 6 is the frame offset. The
  // line's address 0x1008 is written as 0x83 0x00 0x10 0x08.
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) +                                                     //
            BB(4, S("_main") + N(0) + N(0) + N(0x1000)) +                                                    //
            B({0xF0}) + bracket(1) + B({0x81, 0x01}) + "i" +                                                 //
            B({0xF1, 0xCE}) + bracket(1) + B({0x82, 0x00, 0x00, 0x01}) + bracket(6) + BEat(0x100F) + BE() +  //
            BB(5, S("main.c")) +                                                                             //
            B({0xF1, 0xCE, 0x00, 0x84, 0x00, 0x00, 0x00, 0x00, 0x07}) + bracket(3) + N(0) +                  //
            B({0xE2, 0xCE}) + bracket(0) + B({0x83, 0x00, 0x10, 0x08}) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  OFun* f = reader.FindFunctionByAddress(0x1008);
  ASSERT_NE(nullptr, f);
  OSym* i = f->FindLocal("i");
  ASSERT_NE(nullptr, i);
  EXPECT_EQ(1, i->GetKind());
  EXPECT_EQ(6u, i->GetFrameOffset());
  OSrc* src = reader.FindSourceByPath("main.c");
  ASSERT_NE(nullptr, src);
  OStm* s = src->FindStatementByLine(3, 0, 0);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0x1008u, s->GetAddress());
}

// Line records whose numbers are in the plain forms are read at once from
// the read window; the same records with every number bracketed go the
// general way.  Both readings give the same statements, over values at the
// ends of each form, optional numbers, repeated lines and addresses, and
// addresses in, outside and at the ends of the code section.
TEST_F(ReaderLoad, LineRecordsReadAtOnceGiveTheStatementsOfTheGeneralReading) {
  struct LineRecord {
    std::uint32_t line, column;
    std::vector<std::uint32_t> optional;
    std::uint32_t address;
  };
  // The values sit on both sides of each change of form: 0x7F and 0x80, 0xFF and 0x100, 0xFFFF and
  // 0x10000, 0xFFFFFF and 0x1000000. A fast path that took a wrong byte count at one of them would
  // give another line, column or address.
  const std::vector<LineRecord> records = {
      {1, 0, {}, 0x1000},
      {0x7F, 0x7F, {0}, 0x1001},
      {0x80, 0x80, {0x7F, 0x80}, 0x1002},
      {0xFF, 0xFFFF, {}, 0x1002},  // the address again: the open statement goes
      {0x100, 1, {0xFFFF}, 0x1010},
      {0x100, 2, {}, 0x1011},  // the line again
      {0xFFFF, 0x10000, {0xFFFFFF, 0x1000000}, 0x1020},
      {0x10000, 3, {0xFFFFFFFF}, 0x10FF},
      {0xFFFFFF, 4, {}, 0x1100},  // just past the section
      {0x1000000, 5, {}, 0},
      {7, 6, {1, 2}, 0x7F},
      {0x7FFFFFFF, 7, {}, 0xFFFFFFFF},
      {8, 0xFFFFFFFF, {}, 0x1080},
  };
  // Plain: the short form, and the four-byte form with leading zeros for
  // small values; general: 0xBE, the four-byte form, 0xBF.
  auto plain = [](std::uint32_t v, std::size_t k) {
    // Every third record has its numbers padded where they fit in two bytes: in the third one,
    // 0x80 is written as 0x84 0 0 0 0x80. The others use the shortest form.
    if (k % 3 != 2 || v > 0xFFFF) return N(v);
    return B({0x84, 0, 0, static_cast<int>(v >> 8), static_cast<int>(v & 0xFF)});
  };
  auto bracketed = [](std::uint32_t v, std::size_t) {
    return B({0xBE, 0x84, static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
              static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF), 0xBF});
  };
  using Statement = std::tuple<DWORD, std::int32_t, std::int16_t, std::uint16_t>;
  // Builds the same records with the given number form, loads them and copies the statements out.
  // The copy matters because the second load replaces the model that the first list came from.
  auto load = [&](auto number) {
    std::string lines;
    for (std::size_t k = 0; k < records.size(); ++k) {
      const LineRecord& r = records[k];
      lines += ATN(0, 0, 7) + number(r.line, k) + number(r.column, k);
      for (std::uint32_t v : r.optional) lines += number(v, k);
      lines += B({0xE2, 0xCE}) + number(0, k) + number(r.address, k);
    }
    ModuleParts p = MinParts();
    p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("main.c")) + lines + BE();
    std::vector<Statement> statements;
    EXPECT_EQ(1, LoadParts(p)) << ReportsText();
    const objread::OIMSrc* sources = objread::Roots().primarySources;
    // An unexpected set of sources gives an empty list, which the size check after both loads then
    // catches.
    if (!sources || sources->GetCount() != 1 || !sources->GetAt(0)->m_statements) return statements;
    const objread::StatementTable& table = *sources->GetAt(0)->m_statements;
    for (std::int32_t i = 0; i < table.GetCount(); ++i) {
      const objread::StatementRecord& s = table.At(i);
      statements.emplace_back(s.address, s.line, s.length, s.column);
    }
    return statements;
  };
  const std::vector<Statement> general = load(bracketed);
  const std::vector<Statement> atOnce = load(plain);
  // Two empty lists would also be equal, so the general reading has to have produced a fair number
  // of statements first.
  EXPECT_GE(general.size(), 8u);
  EXPECT_EQ(general, atOnce);
}

// Names of name records whose length is in the short form are taken from
// the read window; the same names with the length in the 0x81 form go the
// general way.  Both give the same locals and the same reports, over empty,
// single, longest short, and names with characters at and above 0x7F.
TEST_F(ReaderLoad, NameRecordsTakenFromTheWindowGiveTheNamesOfTheGeneralReading) {
  // 127 letters are the longest name whose length fits the short form. All of them stay below 256,
  // so the single byte after 0x81 can hold each length in the other run.
  const std::vector<std::string> names = {
      "i", "", "ab", std::string(127, 'n'), "x\x7E", "bad\x7Fname", "high\x80", "z" + std::string(60, '_'), "q",
  };
  auto load = [&](bool shortForm) {
    std::string locals;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string& n = names[k];
      const std::string name = shortForm ? S(n) : B({0x81, static_cast<int>(n.size())}) + n;
      // Each name gets its position plus one as index and twice its position as frame offset, so
      // "ab" in third place has offset 4 and a mix-up between two names shows.
      locals += B({0xF0}) + N(static_cast<std::uint32_t>(k + 1)) + name + ATN(static_cast<std::uint32_t>(k + 1), 0, 1) +
                N(static_cast<std::uint32_t>(2 * k));
    }
    ModuleParts p = MinParts();
    p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BB(4, S("_main") + N(0) + N(0) + N(0x1000)) + locals +
              BEat(0x100F) + BE();
    std::vector<std::string> seen;
    // Both runs use the one reader, so the reports of the first must not count in the second.
    reader.reports.clear();
    EXPECT_EQ(1, LoadParts(p)) << ReportsText();
    // The reports go in first, so a warning given on one way and not on the other makes the lists
    // differ.
    seen.push_back(ReportsText());
    OFun* f = reader.FindFunctionByAddress(0x1008);
    if (!f) return seen;
    CStringArray listed;
    f->GetLocalNames(listed);
    for (INT_PTR i = 0; i < listed.GetSize(); ++i) seen.push_back(static_cast<const char*>(listed.GetAt(i)));
    // Looking each name up as well as listing it checks that the lookup finds the same symbol; the
    // entry for "ab" is "ab@4".
    for (const std::string& n : names)
      if (OSym* s = f->FindLocal(n.c_str())) seen.push_back(n + "@" + std::to_string(s->GetFrameOffset()));
    return seen;
  };
  const std::vector<std::string> general = load(false);
  const std::vector<std::string> fromWindow = load(true);
  EXPECT_GE(general.size(), names.size());
  EXPECT_EQ(general, fromWindow);
}

// A line record that a name record follows is still open when its source
// block ends: it goes to its own source once the next line record comes,
// in another block, and after the statements its source had.
TEST_F(ReaderLoad, ALineRecordOpenAtItsBlocksEndGoesToItsOwnSource) {
  auto line = [](std::uint32_t n, std::uint32_t address) { return ATN(0, 0, 7) + N(n) + N(0) + ASN(0, address); };
  ModuleParts p = MinParts();
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() +                                //
            BB(5, S("a.c")) + line(1, 0x1000) + line(2, 0x1004) + NN(1, "x") + BE() +          //
            BB(5, S("b.c")) + line(5, 0x1010) + line(6, 0x1014) + BE() +                       //
            BB(5, S("c.c")) + line(8, 0x1020) + NN(2, "y") + BE() + BB(1, S("other")) + BE();  // open at the part's end
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  auto statements = [&](const char* path) {
    std::vector<std::pair<DWORD, int>> out;
    OSrc* src = reader.FindSourceByPath(path);
    if (!src) return out;
    // Null asks for the first statement, and each one then leads to the next higher address until
    // null comes back.
    for (OStm* s = src->NextStatementByAddress(nullptr); s; s = src->NextStatementByAddress(s))
      out.emplace_back(s->GetAddress(), s->GetLine());
    return out;
  };
  using L = std::vector<std::pair<DWORD, int>>;
  // The doubled parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ((L{{0x1000, 1}, {0x1004, 2}}), statements("a.c"));
  EXPECT_EQ((L{{0x1010, 5}, {0x1014, 6}}), statements("b.c"));
  EXPECT_EQ((L{{0x1020, 8}}), statements("c.c"));
}

TEST_F(ReaderLoad, ASecondLineRecordOfTheSameLineIsKeptOnlyBeforeABlockRecord) {
  auto line = [](std::uint32_t n, std::uint32_t address) { return ATN(0, 0, 7) + N(n) + N(0) + ASN(0, address); };
  ModuleParts p = MinParts();
  p.debug = BB(1, S("main")) + BE() + BB(3, S("main")) + BE() + BB(5, S("a.c")) + line(1, 0x1000) + line(1, 0x1002) +
            line(2, 0x1004) + BE() + BB(5, S("b.c")) + line(7, 0x1010) + line(7, 0x1012) + BE();
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  OSrc* a = reader.FindSourceByPath("a.c");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1, a->CountStatementsAtLine(1));
  EXPECT_EQ(0x1000u, a->FindStatementByLine(1, 0, 0)->GetAddress());
  OSrc* b = reader.FindSourceByPath("b.c");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(1, b->CountStatementsAtLine(7));
}

TEST_F(ReaderLoad, TheDumpFollowsTheLevelAndTheMode) {
  const std::string bytes = Module(MinParts());
  ASSERT_EQ(1, LoadBytes(bytes)) << ReportsText();
  EXPECT_FALSE(sandbox().exists("min.dmp")) << "level 0: no dump";

  auto load = [&](int level, int mode) {
    // A dump left from an earlier load is removed, so the checks below see what this load wrote or
    // that it wrote none.
    if (sandbox().exists("min.dmp")) std::remove(sandbox().native("min.dmp").c_str());
    sandbox().writeFile("min.abs", bytes);
    // Works on a copy, so the level and mode of one call do not stay for the next.
    LoadParameters given = params;
    given.path = sandbox().native("min.abs").c_str();
    given.dumpLevel = level;
    given.mode = mode;
    return reader.Load(given);
  };
  // Level 2 writes both halves, the contents and the class sizes. Level 1 writes the sizes alone
  // and level 4 the contents alone.
  ASSERT_EQ(1, load(2, 3));
  ASSERT_TRUE(sandbox().exists("min.dmp"));
  std::string dump = sandbox().readFile("min.dmp");
  EXPECT_EQ(0u, dump.find("<<Header:>>\nprocessor nam: \"DVorn\".\n")) << dump.substr(0, 200);
  EXPECT_NE(std::string::npos, dump.find("module nam:    \"test\".\ncommand nam:    \"qrbind -ga\".\n"));
  // Function sizes are in hex, so 10 means 0x10. Statement sizes are decimal, and 171 is the 0xAB
  // of the last line.
  EXPECT_NE(std::string::npos, dump.find("nam: \"_main\", adr: 00001000, attribute: global, size: 10"));
  EXPECT_NE(std::string::npos, dump.find("lno:   3, adr:00001008, size:171"));
  EXPECT_NE(std::string::npos, dump.find("<auto>\t\"i\", tix: 0x0, ofs: 2, Encode-Name: (NULL)\n"))
      << "a missing name is (NULL), without quotes";
  EXPECT_NE(std::string::npos, dump.find("[Used Class Size]"));
  EXPECT_NE(std::string::npos, dump.find("*** TOTAL OBJECT SIZE: 179"));
  // The name indexes of the symbol, function and source tables count in
  // the internal memory: 8 bytes a bucket list, 16 a chain node.
  auto summaryValue = [&dump](const std::string& label) {
    const std::size_t at = dump.find(label + ": ");
    return at == std::string::npos ? -1L : std::strtol(dump.c_str() + at + label.size() + 2, nullptr, 10);
  };
  const long lists = summaryValue("Internal Memory Size(PointerHash-HashTable)");
  const long nodes = summaryValue("Internal Memory Size(PointerHash-Chain)");
  EXPECT_GT(lists, 0);
  EXPECT_EQ(0, lists % 8);
  EXPECT_GT(nodes, 0);
  EXPECT_EQ(0, nodes % 16);
  EXPECT_GE(summaryValue("Internal Memory Size"), lists + nodes);

  ASSERT_EQ(1, load(1, 3));
  dump = sandbox().readFile("min.dmp");
  EXPECT_EQ(0u, dump.find("[Used Class Size]\n")) << dump.substr(0, 200);
  EXPECT_EQ(std::string::npos, dump.find("<<Header:>>"));

  ASSERT_EQ(1, load(4, 3));
  dump = sandbox().readFile("min.dmp");
  EXPECT_NE(std::string::npos, dump.find("<<Header:>>"));
  EXPECT_EQ(std::string::npos, dump.find("[Used Class Size]"));

  // Level 3 takes its selection from masks in the registry, one for the dump's parts and one for
  // each part's lines. With bit 0 alone in both, exactly the header's title and its first line are
  // left. The values have to be written before the load.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\SymStore", 0,
                                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const DWORD headerOnly = 0x1, firstLine = 0x1;
  RegSetValueExA(key, "SymStoreDebugMmbOutputOmfIEEE695", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&headerOnly), 4);
  RegSetValueExA(key, "SymStoreDebugMmbOutputOIHed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&firstLine), 4);
  RegCloseKey(key);
  ASSERT_EQ(1, load(3, 3));
  EXPECT_EQ("<<Header:>>\nprocessor nam: \"DVorn\".\n", sandbox().readFile("min.dmp"));

  ASSERT_EQ(1, load(2, 2));
  EXPECT_FALSE(sandbox().exists("min.dmp")) << "mode bit 0 clear: no dump";
}

TEST_F(ReaderLoad, PositionIndependentSectionAndOverloads) {
  ModuleParts p = MinParts();
  p.processor = "DQuorI";
  // The section spans 0x3000 to 0x30FF, so the public _pic at 0x3010 lies in it and _main at
  // 0x1000 does not.
  p.sections += B({0xE6, 0x02, L('A'), L('S'), L('P')}) + S("pic_section") + B({0xE2, 0xD3, 0x02}) + N(0x100) +
                B({0xE2, 0xCC, 0x02}) + N(0x3000);
  p.externals += B({0xE8, 0x02}) + S("_pic") + B({0xE2, 0xC9, 0x02}) + N(0x3010);
  ASSERT_EQ(1, LoadParts(p)) << ReportsText();
  EXPECT_EQ(1, reader.HasPicSection());
  DWORD offset = 0;
  ASSERT_EQ(1, reader.GetPicSectionOffset(0, &offset));
  EXPECT_EQ(0x3000u, offset);
  // The move by 0x1000 takes _pic from 0x3010 to 0x4010 and leaves _main alone. The call answers 0
  // here although it has done its work, so 0 must not be read as a failure.
  EXPECT_EQ(0, reader.RelocatePicRegister(0x1000, 1));
  EXPECT_EQ(0x4010u, reader.FindPublicSymbol("_pic")->GetAddress());
  EXPECT_EQ(0x1000u, reader.FindPublicSymbol("_main")->GetAddress());
  CStringArray scopes;
  EXPECT_EQ(0, reader.GetOverloadFunctions(nullptr, scopes, "_main")) << "no C++ support";

  ModuleParts q = MinParts();
  q.processor = "DQuorIP";
  // Two modules each define an _f of 8 bytes, at 0x1000 and 0x1008. Together they form one set of
  // two, and naming the module narrows the answer to one.
  q.debug = BB(1, S("a")) + BE() + BB(1, S("b")) + BE() + BB(3, S("a")) + BB(4, S("_f") + N(0) + N(0) + N(0x1000)) +
            BEat(0x1007) + BE() + BB(3, S("b")) + BB(4, S("_f") + N(0) + N(0) + N(0x1008)) + BEat(0x100F) + BE();
  ASSERT_EQ(1, LoadParts(q)) << ReportsText();
  EXPECT_EQ(2, reader.GetOverloadFunctions(nullptr, scopes, "_f"));
  EXPECT_EQ(1, reader.GetOverloadFunctions("b", scopes, "_f"));
  EXPECT_EQ(1, reader.FindFunctionByAddress(0x1000)->IsOverloaded());
  EXPECT_EQ(1, reader.FindFunctionByAddress(0x1008)->IsOverloaded());
}

TEST(VornFamily, ProcessorDescription) {
  objread::OMcuTVorn mcu;
  // The register indexes run from 0 to 55; both neighbours of that range give null.
  EXPECT_STREQ("XSP", mcu.GetRegisterName(55));
  EXPECT_STREQ("W", mcu.GetRegisterName(0));
  EXPECT_EQ(nullptr, mcu.GetRegisterName(56));
  EXPECT_EQ(nullptr, mcu.GetRegisterName(-1));
  EXPECT_EQ(0, mcu.GetBuiltinSize(4));
  EXPECT_EQ(10, mcu.GetBuiltinSize(12));
  // 73 and 74 have sizes but no type entry, so a size other than zero does not promise that
  // GetBuiltinType finds something.
  EXPECT_EQ(2, mcu.GetBuiltinSize(73));
  EXPECT_EQ(4, mcu.GetBuiltinSize(74));
  EXPECT_EQ(0, mcu.GetBuiltinSize(300));
  OMcuBuiltin e;
  EXPECT_EQ(0, mcu.GetBuiltinType(73, e));
  EXPECT_EQ(0, mcu.GetBuiltinType(74, e));
  EXPECT_EQ(1, mcu.GetBuiltinType(16, e));
  EXPECT_STREQ("int", e.name);
  EXPECT_EQ(2, e.size);
  EXPECT_EQ(176, e.kind);
  // The marker 99 shows that a failed call leaves the caller's entry untouched. Index 256 is the
  // first one past the table, whose count is 256.
  e.size = 99;
  EXPECT_EQ(0, mcu.GetBuiltinType(256, e));
  EXPECT_EQ(99, e.size) << "left as it was";
  EXPECT_EQ(256, mcu.GetBuiltinCount());
  EXPECT_EQ(1, mcu.GetPushUnit());
  EXPECT_EQ(2, mcu.GetStackAlignment());
  EXPECT_EQ(1, mcu.GetArgumentPlace(1, nullptr, 0x8000));
  EXPECT_EQ(0, mcu.GetArgumentPlace(1, nullptr, 128));
  CString text;
  // Register arguments end at the third: the fourth has none and the call answers 0.
  EXPECT_EQ(1, mcu.FormatRegisterArgument(3, nullptr, nullptr, text));
  EXPECT_STREQ("register", text);
  EXPECT_EQ(0, mcu.FormatRegisterArgument(4, nullptr, nullptr, text));

  objread::OmfIEEE695TVorn reader(0);
  EXPECT_NE(0, reader.IsVersionKey("_CVorn_VERSION"));
  // The key is compared with its case, and a null name is taken as no key.
  EXPECT_EQ(0, reader.IsVersionKey("_CVORN_VERSION"));
  EXPECT_EQ(0, reader.IsVersionKey(nullptr));
  EXPECT_NE(nullptr, reader.FindType("int", nullptr, 0)) << "built-in types of the description";
}

}  // namespace
}  // namespace loadtest
