// The watch windows' clipboard records and texts, the expressions made for
// other windows' debug items and the drop effect rule.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "debuggerfakes/fakeprogram.h"
#include "debuggerfakes/scripted.h"
#include "model/clipdata.h"
#include "oleaut/ccomvariant.h"
#include "window/clipboard.h"

namespace evclip {
namespace {

using exprview::WatchRecord;
using exprview::WatchRecordSet;

std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
std::string Le16(std::int16_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

TEST(WatchRecords, ARecordSetRoundTripsWithNamesOfEveryLengthForm) {
  WatchRecordSet set;
  WatchRecord s{"s", 16, 1, {WatchRecord{"s.a", 0, 0, {}}, WatchRecord{"s.b", 2, 0, {}}}};
  set.rows = {s, WatchRecord{std::string(254, 'x'), 0, 0, {}}, WatchRecord{std::string(255, 'y'), 8, 0, {}}};
  set.monitored = {1, 0, 0};
  const std::string bytes = exprview::WriteWatchRecords(set);
  // The 254-byte name has a one-byte length, the 255-byte one 0xFF and a
  // 16-bit length.
  EXPECT_NE(std::string::npos, bytes.find(std::string(1, '\xFE') + std::string(254, 'x')));
  EXPECT_NE(std::string::npos, bytes.find(std::string("\xFF") + Le16(255) + std::string(255, 'y')));
  WatchRecordSet read;
  ASSERT_TRUE(exprview::ReadWatchRecords(bytes, read));
  ASSERT_EQ(3u, read.rows.size());
  EXPECT_EQ("s", read.rows[0].name);
  EXPECT_EQ(16, read.rows[0].radix);
  EXPECT_EQ(1, read.rows[0].expanded);
  ASSERT_EQ(2u, read.rows[0].children.size());
  EXPECT_EQ("s.b", read.rows[0].children[1].name);
  EXPECT_EQ(2, read.rows[0].children[1].radix);
  EXPECT_EQ(std::string(255, 'y'), read.rows[2].name);
  EXPECT_EQ((std::vector<std::int32_t>{1, 0, 0}), read.monitored);
}

TEST(WatchRecords, TheWideFormIsConvertedAndATruncatedBlockStopsWithWhatWasRead) {
  // One row: the wide name "ab", radix 10, not expanded, no children, not
  // monitored; then a second row whose name claims more bytes than remain.
  std::string bytes = Le32(2);
  bytes += std::string("\xFF") + Le16(-2) + std::string(1, '\x02') + std::string("a\0b\0", 4);
  bytes += Le16(10) + Le16(0) + Le32(0) + Le32(0);
  bytes += std::string(1, '\x40') + "short";
  WatchRecordSet read;
  EXPECT_FALSE(exprview::ReadWatchRecords(bytes, read));
  ASSERT_EQ(1u, read.rows.size());
  EXPECT_EQ("ab", read.rows[0].name);
  EXPECT_EQ(10, read.rows[0].radix);
  // Counts that the data cannot hold are refused before anything is made.
  WatchRecordSet none;
  EXPECT_FALSE(exprview::ReadWatchRecords(Le32(0x7FFFFFFF), none));
  EXPECT_FALSE(exprview::ReadWatchRecords(Le32(-1), none));
  EXPECT_TRUE(none.rows.empty());
}

TEST(WatchRecords, ClipboardTextHasLineEndsOnlyForSeveralRowsAndNeedsItsZeroByte) {
  EXPECT_EQ("name", exprview::RowsClipboardText({"name"}));
  EXPECT_EQ("a\r\nb\r\n", exprview::RowsClipboardText({"a", "b"}));
  std::vector<std::string> lines;
  const char block[] = "x\r\n\r\ny\nz";
  ASSERT_TRUE(exprview::PastedLines(block, sizeof block, lines));
  EXPECT_EQ((std::vector<std::string>{"x", "y", "z"}), lines);
  lines.clear();
  EXPECT_FALSE(exprview::PastedLines("abc", 3, lines));
  EXPECT_TRUE(lines.empty());
}

TEST(WatchRecords, DebugItemsOfOtherWindowsBecomeScopedExpressions) {
  struct Case {
    exprview::DebugItemFacts item;
    std::string expression;
  };
  exprview::DebugItemFacts r0;
  r0.isRegister = true;
  r0.registerName = "R0";
  exprview::DebugItemFacts r0bank = r0;
  r0bank.registerBank = 1;
  exprview::DebugItemFacts other;
  other.attribute = 0;
  other.variableName = "var";
  other.moduleName = "mod";
  other.functionName = "func";
  exprview::DebugItemFacts sameFunction = other;
  sameFunction.functionName = "main";
  exprview::DebugItemFacts here = other;
  here.moduleName = "main.c";
  here.functionName = "main";
  exprview::DebugItemFacts address;
  address.attribute = 3;
  address.variableName = "v";
  for (const Case& c : {Case{r0, "$R0"}, Case{r0bank, "$R0$1"}, Case{other, "mod:func:var"},
                        Case{sameFunction, "mod:var"}, Case{here, "var"}, Case{address, "@v"}}) {
    std::string expression;
    EXPECT_TRUE(exprview::DebugItemExpression(c.item, "MAIN.C", "main", expression));
    EXPECT_EQ(c.expression, expression);
  }
  exprview::DebugItemFacts line;
  line.attribute = 1;
  std::string expression;
  EXPECT_FALSE(exprview::DebugItemExpression(line, "", "", expression));
}

auto DebugItem(const std::map<std::string, CComVariant>& values) { return dbgfake::NewScriptedValues(values); }

TEST(WatchDrops, OtherWindowsItemsAreTakenUnlessAnAddressLiesInAProgramSection) {
  CoInitialize(nullptr);
  {
    dbgfake::FakeProgramClasses program;
    dbgfake::FakeProgram::Current().sections = {{"P", 0x2000, 0x100, true}, {"D", 0x3000, 0x100, false}};
    auto address = [](LONG at, LONG dataOk) {
      return DebugItem({{"Attribute", CComVariant(LONG{3})},
                        {"DataOk", CComVariant(dataOk)},
                        {"Address", CComVariant(at)},
                        {"VariableName", CComVariant("0x2000")}});
    };
    auto inside = address(0x2010, 1), outside = address(0x5000, 1), noData = address(0x5000, 0);
    auto variable = DebugItem({{"Attribute", CComVariant(LONG{0})}, {"VariableName", CComVariant("v")}});
    auto reg = DebugItem({{"RegisterData", CComVariant(LONG{1})}, {"RegisterName", CComVariant("R0")}});
    auto line = DebugItem({{"Attribute", CComVariant(LONG{1})}});
    auto own = DebugItem({{"Attribute", CComVariant(LONG{1})}, {"Cookie", CComVariant(LONG{9})}});
    const struct {
      const char* what;
      std::vector<IDispatch*> items;
      bool accepted, own;
    } cases[] = {
        {"a variable and a register", {variable.Get(), reg.Get()}, true, false},
        {"an address inside the program", {variable.Get(), inside.Get()}, false, false},
        {"an address outside every section", {outside.Get()}, true, false},
        {"an address without data", {noData.Get()}, false, false},
        {"a line", {variable.Get(), line.Get()}, false, false},
        {"this add-in's own item", {line.Get(), own.Get()}, false, true},
        {"nothing", {}, false, false},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      bool own = false;
      EXPECT_EQ(c.accepted, exprview::DebugItemsAcceptable(c.items, 9, own));
      EXPECT_EQ(c.own, own);
    }
    dbgfake::FakeProgram::Current().sections.clear();
  }
  CoUninitialize();
}

TEST(WatchDrops, MemberRowsDragNothingUnlessCtrlCopiesAndAPageKeepsItsOwnRows) {
  using exprview::DropFacts;
  auto effect = [](DropFacts f) { return exprview::WatchDropEffect(f); };
  DropFacts f;
  f.pageDrag = true;
  EXPECT_EQ(DROPEFFECT_MOVE, effect(f));
  f.draggedMember = true;
  EXPECT_EQ(DROPEFFECT_NONE, effect(f));
  f.ctrl = true;
  EXPECT_EQ(DROPEFFECT_COPY, effect(f));
  DropFacts own;
  own.pageDrag = true;
  own.samePage = true;
  own.targetDragged = true;
  EXPECT_EQ(DROPEFFECT_NONE, effect(own));
  DropFacts outside;
  EXPECT_EQ(DROPEFFECT_NONE, effect(outside));
  outside.acceptable = true;
  EXPECT_EQ(DROPEFFECT_COPY, effect(outside));
  outside.targetIsMember = true;
  EXPECT_EQ(DROPEFFECT_NONE, effect(outside));
}

}  // namespace
}  // namespace evclip
