// The console's command language on doubles: splitting and dispatch, the
// memory, execution, register, expression and load commands, command
// files and the directory commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/addin.h"
#include "com/objbase.h"
#include "consolefakes.h"
#include "debuggerfakes/fakehost.h"
#include "interpreter.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

using consoletest::World;
using consoleview::ArgumentList;
using consoleview::ConsoleInterpreter;

// Expected messages are read from the add-in's string resources by number, so a reworded resource
// does not break a test. It needs the resources that SetUp attaches first.
std::string Res(UINT id) { return zaddin::LoadAddinString(id); }

// Runs one interpreter against doubles for the host, the target and the symbol loader. The
// interpreter finds the last two through the host by object name, and whatever it writes ends in
// sink_, which Run empties after each line.
class ConsoleInterpreterTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(consoletest::AttachResources());
    CoInitialize(nullptr);
    evalClass_ = std::make_unique<consoletest::EvalResultClass>();
    // The evaluator's world is shared by the tests in the process. A new one drops the names, the
    // log and the forced assignment answer an earlier test left behind.
    World() = consoletest::EvalWorld();
    // Eight lower-case hex digits per address; the expected dump rows, such as "0x00000010 : 41",
    // rest on this format.
    target_->addressFormat = "0x%08lx";
    host_->SetObject("PilotHubLib.Manager", static_cast<pilothub::IManager*>(target_.Get()));
    host_->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf_.Get()));
    interp_ = std::make_unique<ConsoleInterpreter>(static_cast<zaddin::IApplication*>(host_.Get()), &sink_);
    // Puts the remembered addresses back to their start values, which is why a test can begin with
    // a bare "dump" and expect address 0.
    interp_->ResetConsoleState();
    // The console works with drive paths while the files lie in the sandbox, whose root stands for
    // C:\. The .keep file written next makes the folder C:\Work exist.
    interp_->State().directory = "C:\\Work";
    sandbox().writeFile("Work/.keep", "");
  }
  void TearDown() override {
    // The interpreter goes first because it was given the address of sink_ and the host's
    // interface. It and the evaluator class are gone before COM is closed.
    interp_.reset();
    evalClass_.reset();
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }
  // A line as the worker runs it: the error text after a failure.
  std::string Run(const std::string& line) {
    // Without this the error text of an earlier line could be shown again for a later failure that
    // sets no text of its own.
    interp_->ClearConsoleError();
    if (!interp_->ExecuteConsoleCommand(line)) sink_.AppendConsoleText(interp_->GetConsoleError());
    return sink_.Take();
  }
  // Puts the characters into target memory as bytes, with no terminating zero: "ABCD" at 0x10
  // fills 0x10 to 0x13.
  void Poke(const std::string& text, std::uint32_t at = 0) {
    target_->Poke(at, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  std::unique_ptr<consoletest::EvalResultClass> evalClass_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<consoletest::ConsoleTarget>> target_ = zc::MakeObject<consoletest::ConsoleTarget>();
  zc::ComPtr<zc::ComObject<consoletest::FakeOmf>> omf_ = zc::MakeObject<consoletest::FakeOmf>();
  consoletest::StringSink sink_;
  // Declared last and so destroyed first, before the sink and the host that it uses.
  std::unique_ptr<ConsoleInterpreter> interp_;
};

TEST_F(ConsoleInterpreterTest, WordsAreCaseSensitiveAndUnknownLinesAreAssignments) {
  // A word that is no command, in a line without "=", is named as unknown.
  EXPECT_EQ("DUMP: unknown command. help lists the commands.\n", Run("DUMP"));
  // Only the first word is named in the message, not its argument. The capital X matters: printx
  // is a command, printX is not.
  EXPECT_EQ("printX: unknown command. help lists the commands.\n", Run("printX 5"));
  EXPECT_EQ("bogus: unknown command. help lists the commands.\n", Run("bogus 1 2"));
  EXPECT_TRUE(World().log.empty()) << "nothing evaluated";
  EXPECT_EQ("", Run("x = 5"));
  EXPECT_EQ(std::vector<std::string>({"SetValueText(x, 5)"}), World().log);
  // The set form trims blanks and tabs on both sides of the name and after the value, so the
  // evaluator stores 7 under "y" and not under "y\t".
  EXPECT_EQ("", Run("set  y\t= 7  "));
  EXPECT_EQ(7, World().names["y"].value);
  // A blank line: no "=" when stopped, the stopped check while running.
  EXPECT_EQ(Res(13792), Run("   "));
  target_->running = true;
  EXPECT_EQ(Res(13773), Run("   "));
  EXPECT_EQ(Res(13773), Run("go"));
  // stop gets past the check for a running target that has just refused go and the blank line. The
  // call list below holds Stop alone, so the refused go did not reach the target.
  EXPECT_EQ("", Run("stop"));
  EXPECT_EQ(std::vector<std::string>({"Stop"}), target_->calls);
}

// Each limit is tried at its last accepted length and one past it: 63 characters for a command
// word, 511 for an expression, 64 for a list item, 63 for the name and for the value of an
// assignment. Every overrun gives string 13772.
TEST_F(ConsoleInterpreterTest, LimitsOfWordsArgumentsAndItems) {
  EXPECT_EQ(std::string(63, 'w') + ": unknown command. help lists the commands.\n", Run(std::string(63, 'w')));
  EXPECT_EQ(Res(13772), Run(std::string(64, 'w')));
  // 511 characters reach the evaluator, which refuses them by its own text.
  const std::string long511 = std::string(511, 'a');
  EXPECT_EQ("Symbol not found: " + long511 + "\n", Run("print " + long511));
  EXPECT_EQ(Res(13772), Run("print " + long511 + "a"));
  Poke("ABCDEFGHIJKLMNOP", 0x10);
  // 2 + 58 + 4 = 64 characters whose value is 0x10. The letters were put at 0x10, so a first byte
  // of 41 shows that the item was read to its end and not cut.
  const std::string item64 = "0x" + std::string(58, '0') + "0010";
  ASSERT_EQ(64u, item64.size());
  // A find result of 0 means that the output begins with this text; a miss would give npos.
  EXPECT_EQ(0u, Run("dump " + item64 + ",1").find("0x00000010 : 41"));
  EXPECT_EQ(Res(13772), Run("dump 0" + item64 + ",1"));
  EXPECT_EQ("", Run("set " + std::string(63, 'n') + "=" + std::string(63, '1')));
  EXPECT_EQ(Res(13772), Run("set " + std::string(64, 'n') + "=1"));
  EXPECT_EQ(Res(13772), Run("set n=" + std::string(64, '1')));
}

// Commas before the first given item produce absent items, which let a command use its remembered
// value. An empty item after a given one is an empty string, which the evaluator gets to see.
TEST_F(ConsoleInterpreterTest, ArgumentListsKeepAbsentAndEmptyItemsApart) {
  struct Case {
    const char* text;
    std::vector<const char*> items;  // null: absent
  };
  // A comma at the very end adds nothing, so "5," has one item, but a blank after it makes an
  // empty second one. Blanks before an item go, those at the end of the last item stay, and a
  // comma inside parentheses still splits.
  const Case cases[] = {
      {"", {}},
      {",5", {nullptr, "5"}},
      {"0x100,,2", {"0x100", "", "2"}},
      {"5,", {"5"}},
      {"5, ", {"5", ""}},
      {",", {nullptr}},
      {",,3", {nullptr, nullptr, "3"}},
      {"  ab  ,\tc d  ", {"ab", "c d  "}},
      {"a(1, 2)", {"a(1", "2)"}},
  };
  for (const Case& c : cases) {
    ArgumentList items;
    ASSERT_TRUE(interp_->SplitArgumentList(c.text, items)) << c.text;
    // Stops the test on a wrong count, since the loop below indexes the expected items by the
    // actual size.
    ASSERT_EQ(c.items.size(), items.size()) << c.text;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // An absent item is an optional without a value. An empty string has a value, so it would
      // fail the check in this branch.
      if (!c.items[i])
        EXPECT_FALSE(items[i]) << c.text << " item " << i;
      else
        EXPECT_EQ(std::optional<std::string>(c.items[i]), items[i]) << c.text << " item " << i;
    }
  }
  ArgumentList items;
  EXPECT_TRUE(interp_->SplitArgumentList(std::string(64, 'x') + ",1", items));
  // The list still holds the two items of the call before. A refused split must leave it empty, so
  // that a caller cannot go on with old items.
  EXPECT_FALSE(interp_->SplitArgumentList(std::string(65, 'x') + ",1", items));
  EXPECT_TRUE(items.empty());
  // An empty item is handed to the evaluator, whose text is shown.
  EXPECT_EQ("Expression expected\n", Run("modify 0x100,,2"));
}

TEST_F(ConsoleInterpreterTest, DumpShowsRowsAndContinuesWhereItEnded) {
  Poke("ABCDEFGHIJKLMNOP");
  EXPECT_EQ("0x00000000 : 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 ABCDEFGHIJKLMNOP\n", Run("dump 0,16"));
  // After "dump 0,16" the remembered start is 0x10; the reset brings it back to 0 for the bare
  // dump.
  interp_->ResetConsoleState();
  std::string four = Run("dump");
  // Without arguments four rows of 16 bytes are shown, 0x00 to 0x3f, and the next bare dump goes
  // on at 0x40.
  EXPECT_EQ(4, std::count(four.begin(), four.end(), '\n'));
  EXPECT_EQ(0u, four.find("0x00000000 : 41"));
  EXPECT_NE(std::string::npos, four.find("0x00000030 : 00"));
  EXPECT_EQ(0u, Run("dump").find("0x00000040 : "));
  // 16-bit units: two units, blanks to the row's width, no characters.
  EXPECT_EQ("0x00000000 : 4241 4443 " + std::string(6 * 5, ' ') + "\n", Run("dump16 0,5"));
  // Units are read with the low byte first, so 41 42 43 44 shows as 44434241. A row has room for
  // four units of nine columns, and three of them stay blank. The dump ends at 4, where the next
  // line starts.
  EXPECT_EQ("0x00000000 : 44434241 " + std::string(3 * 9, ' ') + "\n", Run("dump32 0,4"));
  // An absent start keeps the remembered one.
  EXPECT_EQ(0u, Run("dump ,5").find("0x00000004 : 45 46 47 48 49 "));
  EXPECT_EQ(Res(13774), Run("dump 1,2,3"));
}

TEST_F(ConsoleInterpreterTest, DumpOfAPartlyReadableRowMarksTheRefusedUnits) {
  Poke("ABCDEFGHIJKLMNOP");
  target_->partlyReadable = true;
  // Bytes 4 to 7 are refused, both ends included. Each shows as XX, and the character column turns
  // to dots for the whole row, readable bytes too.
  target_->protections.push_back({4, 7, 1});
  EXPECT_EQ("0x00000000 : 41 42 43 44 XX XX XX XX 49 4a 4b 4c 4d 4e 4f 50 ................\n", Run("dump 0,16"));
  // A byte row at the top of memory stops its characters at the last byte.
  target_->partlyReadable = false;
  target_->protections.clear();
  // With 0x1007 as the last address a request for 16 bytes from 0x1000 can show eight. The other
  // eight places are filled with blanks, three to a byte, so the characters keep their column.
  target_->maxAddress = 0x1007;
  Poke("ABCDEFGH", 0x1000);
  EXPECT_EQ("0x00001000 : 41 42 43 44 45 46 47 48 " + std::string(8 * 3, ' ') + "ABCDEFGH\n", Run("dump 0x1000,16"));
  // When the whole read fails, the message gives the range with its end excluded: 16 bytes from 0
  // are 0x0 - 0x10.
  target_->readArrayFailure = E_FAIL;
  EXPECT_EQ(Res(13776) + " ( 0x0 - 0x10 )\n", Run("dump 0,16"));
}

TEST_F(ConsoleInterpreterTest, AnInterruptEndsADumpAfterItsRow) {
  // Raises the flag from inside the first output, so the dump finds it set after one row of the
  // sixteen that 0x100 bytes would take.
  sink_.onAppend = [this](const std::string&) { interp_->State().interrupt = true; };
  const std::string shown = Run("dump 0,0x100");
  EXPECT_EQ(1, std::count(shown.begin(), shown.end(), '\n'));
  EXPECT_EQ(1, sink_.waits);
  sink_.onAppend = nullptr;
  interp_->State().interrupt = false;
  // The remembered address is the end of the requested range and not of the rows shown: after an
  // interrupt in row 0 the next dump still begins at 0x100.
  EXPECT_EQ(0u, Run("dump").find("0x00000100 : "));
}

TEST_F(ConsoleInterpreterTest, CopyFillAndModifyRememberWhereTheyEnded) {
  // A length of zero is refused, and so is a missing destination in the line below; both give
  // string 13774.
  EXPECT_EQ(Res(13774), Run("copy 0x100,0,0x200"));
  EXPECT_EQ(Res(13774), Run("copy 0x100,4"));
  EXPECT_EQ("", Run("copy 0x100,4,0x200"));
  // The start has moved on by the length, 0x100 + 4 = 0x104, and the absent length keeps its 4.
  EXPECT_EQ("", Run("copy ,,0x300"));
  EXPECT_EQ(1, target_->Count("CopyMemory 0x104 4 0x300"));
  target_->copyFailure = E_FAIL;
  // Two copies have moved the start to 0x108. The failed range is shown with its end excluded,
  // 0x108 + 4 = 0x10c.
  EXPECT_EQ(Res(13775) + " ( 0x108 - 0x10c )\n", Run("copy ,,0x300"));

  // Without a value the range is filled with 0.
  EXPECT_EQ("", Run("fill 0x100,4"));
  EXPECT_EQ(1, target_->Count("FillMemory 0x100 4 0x0"));
  // Goes on at 0x104. In byte size 0x1234 is cut to 0x34 and fills two bytes; 0x107 lies beyond
  // those two, so its 0x56 comes from the second value.
  EXPECT_EQ("", Run("fill ,2,0x1234,0x56"));
  EXPECT_EQ(1, target_->Count("FillMemory 0x104 2 0x34"));
  EXPECT_EQ(0x34, target_->Byte(0x104));
  EXPECT_EQ(0x56, target_->Byte(0x107));

  // The three units go out as one write of six bytes, low byte first.
  EXPECT_EQ("", Run("modify16 0x200,1,2,3"));
  ASSERT_EQ(1u, target_->writes.size());
  EXPECT_EQ(0x200u, target_->writes[0].address);
  EXPECT_EQ(std::vector<std::uint8_t>({1, 0, 2, 0, 3, 0}), target_->writes[0].bytes);
  // The remembered address counts bytes and is shared by the sizes: three 16-bit units from 0x200
  // end at 0x206, where the byte command goes on.
  EXPECT_EQ("", Run("modify ,9"));
  EXPECT_EQ(0x206u, target_->writes.back().address);
  target_->refusedWrites.push_back({0x200, 0x200, E_FAIL});
  EXPECT_EQ(Res(13777) + " ( 0x200 - 0x206 )\n", Run("modify16 0x200,1,2,3"));
  EXPECT_EQ(Res(13774), Run("modify 0x200"));
}

TEST_F(ConsoleInterpreterTest, ExecutionCommandsAndTheirCounts) {
  // Sets the interrupt during the first call on the target, so "step 3" stops after one step and
  // still succeeds.
  target_->onCall = [this](const std::string&) { interp_->State().interrupt = true; };
  EXPECT_EQ("", Run("step 3"));
  EXPECT_EQ(std::vector<std::string>({"Step"}), target_->calls);
  target_->onCall = nullptr;
  interp_->State().interrupt = false;
  target_->calls.clear();
  EXPECT_EQ("", Run("step 3"));
  EXPECT_EQ(3u, target_->calls.size());
  target_->calls.clear();
  // A count of 0 is valid and makes no call; a negative count has its own message, apart from the
  // one for too many arguments.
  EXPECT_EQ("", Run("next 0"));
  EXPECT_TRUE(target_->calls.empty());
  EXPECT_EQ(Res(13790), Run("next -1"));
  EXPECT_EQ(Res(13774), Run("next 1,2"));
  EXPECT_EQ(Res(13774), Run("go now"));
  // A go that the target refuses must not leave goPending set, or the console would wait for a
  // stop that does not come.
  target_->failing = {"Go"};
  EXPECT_EQ(Res(13778), Run("go"));
  EXPECT_FALSE(interp_->State().goPending);
  target_->failing.clear();
  EXPECT_EQ("", Run("go"));
  EXPECT_TRUE(interp_->State().goPending);
  target_->failing = {"Stepi"};
  EXPECT_EQ(Res(13788), Run("stepi 2"));
  // While suspended every command that checks it does nothing.
  target_->calls.clear();
  interp_->State().suspend = true;
  EXPECT_EQ("", Run("step 3"));
  EXPECT_EQ("", Run("reset"));
  // The argument check comes before the suspend check, so a wrong line is reported even while
  // suspended.
  EXPECT_EQ(Res(13774), Run("reset 1"));
  EXPECT_TRUE(target_->calls.empty());
}

TEST_F(ConsoleInterpreterTest, RegistersFourToALine) {
  for (int i = 0; i < 5; ++i) {
    dbgfake::FakeRegisterEntry r;
    r.name = "R" + std::to_string(i);
    r.value = std::uint32_t(i + 1);
    // A width of 8 bits gives two hex digits, so the value 1 shows as 0x01.
    r.width = 8;
    target_->registerGroups[0].push_back(r);
  }
  // Each entry ends with a tab, the fourth and the last of a line too, and the fifth register
  // begins a new line.
  EXPECT_EQ("R0:0x01\tR1:0x02\tR2:0x03\tR3:0x04\t\nR4:0x05\t\n", Run("reg"));
  EXPECT_EQ(1, target_->Count("GetRegisterDisplayText 0 -1"));
  EXPECT_EQ(Res(13789), Run("reg 4"));
  // Group 1 passes the check that refused group 4, so the failing text call is reached and
  // reported by a different string.
  target_->registerTextFailure = E_FAIL;
  EXPECT_EQ(Res(13793), Run("reg 1"));
}

TEST_F(ConsoleInterpreterTest, PrintAssignAndLoad) {
  World().names["counter"] = {12, 1};
  EXPECT_EQ("12\n", Run("print counter"));
  EXPECT_EQ("0xc\n", Run("printx counter"));
  EXPECT_EQ("0y1100\n", Run("printb counter"));
  // print passes the missing expression on as it is; the message is the evaluator's and not a
  // string resource.
  EXPECT_EQ("Expression expected\n", Run("print"));
  EXPECT_EQ("", Run("counter = 5"));
  EXPECT_EQ("5\n", Run("print counter"));
  World().assignAnswer = E_FAIL;
  EXPECT_EQ("Cannot assign to counter\n", Run("counter = 6"));

  // A relative name is joined to the console's directory, here C:\Work, and a name with a drive
  // goes to the loader unchanged.
  EXPECT_EQ("", Run("_load main.abs"));
  EXPECT_EQ("", Run("_load D:\\x\\prog.abs"));
  EXPECT_EQ(std::vector<std::string>({"C:\\Work\\main.abs", "D:\\x\\prog.abs"}), omf_->loaded);
  EXPECT_EQ(Res(13792), Run("_load a,b"));
  omf_->answer = E_FAIL;
  EXPECT_EQ(Res(13792), Run("_load main.abs"));
  // Without the manager object, code 22.
  host_->SetObject("PilotHubLib.Manager", nullptr);
  EXPECT_EQ(Res(13791), Run("step"));
}

TEST_F(ConsoleInterpreterTest, ClsClearsAndTakesNoArguments) {
  EXPECT_EQ("", Run("cls"));
  EXPECT_EQ(1, sink_.clears);
  EXPECT_EQ(Res(13774), Run("cls x"));
}

// help lists every command word of the table, one to a line, also while
// the target runs; it takes no arguments.
TEST_F(ConsoleInterpreterTest, HelpListsTheCommandsAndNeedsNoTarget) {
  target_->running = true;
  const std::string text = Run("help");
  ASSERT_EQ(Res(13797), text);
  // The word list is taken from the text itself: the heading up to the first line end is skipped,
  // then each line gives its first word after the indent. The size check stops at the final line
  // end.
  std::vector<std::string> words;
  for (std::size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size();
       at = text.find('\n', at + 1)) {
    const std::size_t start = text.find_first_not_of(' ', at + 1);
    words.push_back(text.substr(start, text.find(' ', start) - start));
  }
  // The comparison includes the order, so a command added to the table or moved within it needs
  // the same change here.
  EXPECT_EQ(
      (std::vector<std::string>{"cls",  "copy",  "dump[8|16|32]",  "fill",  "finish", "go",      "modify[8|16|32]",
                                "next", "nexti", "print[b|o|d|x]", "reg",   "reset",  "resetgo", "set",
                                "skip", "skipi", "step",           "stepi", "stop",   "_script", "_pwd",
                                "_cd",  "_ls",   "_load",          "help"}),
      words);
  EXPECT_TRUE(target_->calls.empty());
  EXPECT_EQ(Res(13774), Run("help dump"));
}

TEST_F(ConsoleInterpreterTest, CommandFilesNumberTheirLinesAndGoOnAfterFailures) {
  Poke("ABCDEFGHIJKLMNOP");
  dbgfake::FakeRegisterEntry r0;
  r0.name = "R0";
  r0.value = 1;
  r0.width = 8;
  target_->registerGroups[0].push_back(r0);
  sandbox().writeFile("Work/cmd.txt", "dump 0,16\n\nreg\nnope\nreg");
  const std::string shown = Run("_script cmd.txt");
  EXPECT_EQ(
      "1> dump 0,16\n"
      "0x00000000 : 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 ABCDEFGHIJKLMNOP\n"
      "2> reg\nR0:0x01\t\n"
      "3> nope\n"
      "4> reg\nR0:0x01\t\n",
      shown);
  // The first text comes from the command itself; the second is the error that Run adds because
  // the command also fails.
  EXPECT_EQ("File Not Open...\n" + Res(13792), Run("_script missing.txt"));
  EXPECT_EQ(Res(13792), Run("_script a,b"));
}

TEST_F(ConsoleInterpreterTest, ANestingCommandFileStopsAtItsDepthLimit) {
  // The file runs itself. Each level numbers its lines from 1 again, so counting "1> _script" in
  // the output counts the levels, 16 of them.
  sandbox().writeFile("Work/self.txt", "_script self.txt\n");
  const std::string shown = Run("_script self.txt");
  EXPECT_EQ(16, [&] {
    int n = 0;
    for (std::size_t at = shown.find("1> _script"); at != std::string::npos; at = shown.find("1> _script", at + 1)) ++n;
    return n;
  }());
  EXPECT_NE(std::string::npos, shown.find(Res(13796)));
}

class StringSource : public consoleview::ScriptSource {
 public:
  explicit StringSource(std::string text) : text_(std::move(text)) {}
  // The cast keeps a byte of 0xff at 255, so it cannot be taken for the -1 that marks the end. A
  // zero byte comes out as 0, an ordinary value.
  int Next() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

std::vector<std::string> Lines(const std::string& text) {
  StringSource source(text);
  std::vector<std::string> lines;
  std::string line;
  while (ConsoleInterpreter::ReadScriptLine(source, line)) lines.push_back(line);
  return lines;
}

TEST(ConsoleScriptLines, LineEndsContinuationsAndTheLastLine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(V({"a", "b"}), Lines("a\r\nb\r\n"));
  EXPECT_EQ(V({"a", "", "b"}), Lines("a\n\nb"));
  EXPECT_EQ(V({"ab", "c"}), Lines("a\\\r\nb\r\nc"));
  EXPECT_EQ(V({"ab", "c"}), Lines("a\\\nb\nc\n"));
  // A blank between the backslash and the line end does not stop the continuation, whereas a
  // backslash followed by other text stays in the line.
  EXPECT_EQ(V({"ab"}), Lines("a\\ \nb\n"));
  EXPECT_EQ(V({"a\\b"}), Lines("a\\b\n"));
  // A zero byte ends a line as a line end does. The length 4 is needed because a plain literal
  // would end at that byte.
  EXPECT_EQ(V({"a", "b"}), Lines(std::string("a\0b\n", 4)));
  EXPECT_EQ(V(), Lines(""));
}

TEST(ConsoleScriptLines, PathsAreNormalised) {
  // A ".." takes away the name before it. At a drive's root, or when no name is left in a relative
  // path, it stays: in a\..\..\b the first takes "a" and the second is kept. A closing backslash
  // goes, but a bare drive gains one.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Work\\.\\a\\..\\b\\", "C:\\Work\\b"},
      {"  \\C:\\x\\\\y  ", "C:\\x\\y"},
      {"C:\\..\\x", "C:\\..\\x"},
      {"a\\..\\..\\b", "..\\b"},
      {"C:", "C:\\"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, ConsoleInterpreter::NormalizeConsolePath(in)) << in;
}

TEST_F(ConsoleInterpreterTest, DirectoryCommands) {
  for (const char* f : {"Work/list/a", "Work/list/b", "Work/list/c", "Work/list/d/.keep", "Work/list/e/.keep"})
    sandbox().writeFile(f, "");
  EXPECT_EQ("C:\\Work\n", Run("_pwd"));
  EXPECT_EQ("C:\\Work\\list\n", Run("_cd list"));
  // Entries stand in columns of 18 characters, five to a line, with folders in brackets, and each
  // line is filled to 86 characters. The fifth name begins at 72, and the second line has its
  // blanks from 21 on.
  const std::string listing = Run("_ls");
  const std::string first = listing.substr(0, listing.find('\n'));
  ASSERT_EQ(86u, first.size());
  EXPECT_EQ("[.]", first.substr(0, 3));
  EXPECT_EQ("[..]", first.substr(18, 4));
  EXPECT_EQ("a", first.substr(36, 1));
  EXPECT_EQ("b", first.substr(54, 1));
  EXPECT_EQ("c", first.substr(72, 1));
  EXPECT_EQ(std::string(86 - 73, ' '), first.substr(73));
  EXPECT_EQ("[d]" + std::string(15, ' ') + "[e]" + std::string(86 - 21, ' ') + "\n", listing.substr(first.size() + 1));
  // A failed change of directory prints nothing and gives no error; the listing folder stays
  // current, as the "_cd d" below shows.
  EXPECT_EQ("", Run("_cd nope"));
  EXPECT_EQ("", Run("_cd a"));  // a file is no directory
  EXPECT_EQ("C:\\Work\\list\\d\n", Run("_cd d"));
  EXPECT_EQ("C:\\Work\\list\n", Run("_cd .."));
  EXPECT_EQ("Q:\n", Run("_cd Q:"));
  EXPECT_EQ(Res(13792), Run("_pwd x"));
  EXPECT_EQ(Res(13792), Run("_ls x"));
  EXPECT_EQ(Res(13792), Run("_cd"));
}

// Full paths name their folder: on the current drive, a drive's root, a
// native path; one that names nothing changes nothing.
TEST_F(ConsoleInterpreterTest, CdTakesFullPaths) {
  sandbox().writeFile("Work/list/d/.keep", "");
  sandbox().writeFile("Other/x/.keep", "");
  // The cases build on each other: "Work" is relative and is found because the case before it went
  // to C:\. The native sandbox path is shown as its drive path.
  const struct {
    std::string typed, shown;
  } cases[] = {
      {"C:\\Other\\x", "C:\\Other\\x\n"},
      {"\\Work\\list", "C:\\Work\\list\n"},
      {"C:\\Work\\list\\d\\..", "C:\\Work\\list\n"},
      {"C:\\", "C:\\\n"},
      {"Work", "C:\\Work\n"},
      {sandbox().root() + "/Other/x", "C:\\Other\\x\n"},
      {"C:\\nowhere", ""},
      {"/nowhere/at/all", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, Run("_cd " + c.typed)) << c.typed;
  EXPECT_EQ("C:\\Other\\x\n", Run("_pwd"));
}

// A name longer than a column keeps its whole text and a blank before the
// next one.
TEST_F(ConsoleInterpreterTest, LsKeepsLongNamesWhole) {
  for (const char* f : {"Work/long/a_rather_long_file_name.c", "Work/long/b", "Work/long/another_long_name_here_too.h"})
    sandbox().writeFile(f, "");
  ASSERT_EQ("C:\\Work\\long\n", Run("_cd long"));
  const std::string listing = Run("_ls");
  // Most of these end in a blank that must be part of the listing. The two long names exceed the
  // 18-character column, so padding alone would leave no gap after them.
  for (const char* name : {"a_rather_long_file_name.c ", "another_long_name_here_too.h", "[..] ", "b "})
    EXPECT_NE(std::string::npos, listing.find(name)) << name << "\n" << listing;
}

}  // namespace
