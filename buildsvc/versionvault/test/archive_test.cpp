// The archiver service: command lines, answers, failures and the flows.
#include <sys/stat.h>

#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "vault_fixture.h"
#include "win/pathmap.h"
#include "win/cmdquote.h"
#include "win/process.h"

namespace vaulttest {
namespace {

using versionvault::CCmdArc;
using versionvault::StringList;

// The commands are stored before the service is created. Tests that drive CCmdArc directly
// construct their own object, and those that check files out with it call LoadCommands() first.
class VaultArchiveTest : public VaultTest {
 protected:
  void SetUp() override {
    VaultTest::SetUp();
    SetCommands();
    service_ = zc::MakeObject<versionvault::CService>();
  }
  zc::ComPtr<zc::ComObject<versionvault::CService>> service_;
};

TEST(VaultArchiveAnswers, LockNameAndArchivePathFromTheOutput) {
  // The text before " : " on a line is what both parsers work from. For "a.c - jones : x" that is
  // "a.c - jones": the archive path is the whole of it, the lock name the part from " - " on, with
  // the separator kept, giving " - jones".
  const StringList output = {"a.c - jones : x", "b.c : y"};
  EXPECT_EQ(versionvault::ParseLockName(output), " - jones");
  EXPECT_EQ(versionvault::ParseArchivePath(output), "a.c - jones");
  // A dash after the separator does not count; lines without " : " are
  // passed over.
  EXPECT_EQ(versionvault::ParseLockName({"plain", "b.c : x - y", "c.c - smith : z"}), " - smith");
  // Both separators need their blanks. "a.c-b:c" has a dash and a colon but neither " - " nor " :
  // ", so it yields an empty result, not a partial one.
  EXPECT_EQ(versionvault::ParseLockName({"a.c-b:c", "nothing"}), "");
  EXPECT_EQ(versionvault::ParseArchivePath({"a.c-b:c"}), "");
}

TEST_F(VaultArchiveTest, EachPathStaysOneArgumentAndTheLockQueryHasNoClosingQuote) {
  CCmdArc arc;
  arc.LoadCommands();
  // The blank and the double quote are the two characters that could split or end an argument
  // early, so this path covers both at once.
  const std::string odd = "C:\\w s\\a\"b.c";
  ASSERT_TRUE(arc.CheckOutFile(odd));
  std::string lock;
  ASSERT_TRUE(arc.QueryLockName("C:\\w s\\x.c", lock));
  ASSERT_TRUE(arc.QueryLockName(odd, lock));
  // Each recorded call is the argument list joined by tabs. A path broken at its blank would show
  // up as an extra tab, and the lock queries must deliver the whole path even though their command
  // line lacks the closing quote.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"co\t" + odd, "lock\tC:\\w s\\x.c", "lock\t" + odd}));
  // The command lines themselves: the quoted path, and for the lock query
  // the same without its closing quote.
  EXPECT_EQ(zw::QuoteCommandArgument("C:\\w\\a.c"), "\"C:\\w\\a.c\"");
  EXPECT_EQ(zw::QuoteCommandArgument(odd), "\"C:\\w s\\a\\\"b.c\"");
  // Splitting the quoted form has to give back exactly the original path, which ties the quoting
  // and splitting rules together.
  EXPECT_EQ(zw::SplitCommandLine("x " + zw::QuoteCommandArgument(odd)), (std::vector<std::string>{"x", odd}));
}

TEST_F(VaultArchiveTest, FailuresSetTheirCodes) {
  CCmdArc arc;
  arc.LoadCommands();
  // A script line holds the call to match, the exit code and the output, parted by tabs. Here a
  // check-out ends with code 1, which must surface as 0x40070003.
  Script("co\t1\tno\n");
  EXPECT_FALSE(arc.CheckOutFile("a.c"));
  EXPECT_EQ(versionvault::LastArchiveError(), 0x40070003u);
  // The second entry is the check-out command. The object keeps the lines it has loaded, so
  // LoadCommands() is called again after the store changes; a program that cannot be found then
  // gives 0x40070001, distinct from a program that ran and failed.
  versionvault::WriteCommands({"", "no-such-archiver co", "", "", ""});
  arc.LoadCommands();
  EXPECT_FALSE(arc.CheckOutFile("a.c"));
  EXPECT_EQ(versionvault::LastArchiveError(), 0x40070001u);
  // The temporary output files are gone after every run.
  WIN32_FIND_DATAA found{};
  // The search covers both runs above, the one that exited with 1 and the one that never started.
  // An invalid handle means that no file matches std*.
  HANDLE search = FindFirstFileA((sandbox().tempDir() + "/std*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// A project's folder is the current folder while its files are queried, and a file a person was given
// may hold an "archiver" of its own: the configured command's program is looked up in the installation's
// program folder and on PATH only.  Each run is named in the Build tab with the program it found.
TEST_F(VaultArchiveTest, TheArchiverIsNeverTakenFromTheProjectsFolderAndEachRunIsNamed) {
  // The recorder is a local object and StubObject counts no references, so the shell's pointer
  // does not keep it alive. It has to be set back to null before the recorder goes out of scope.
  vaulttest::OutputRecorder output;
  versionvault::VaultShell::Get().output = &output;
  sandbox().writeFile("proj/archiver", "#!/bin/sh\necho ran > \"" + sandbox().native("proj/RAN") + "\"\n");
  // The planted script must be executable. Without the execute bit it could not run in any case,
  // and the absence of RAN would prove nothing.
  ASSERT_EQ(::chmod(sandbox().native("proj/archiver").c_str(), 0755), 0);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\proj"));
  versionvault::WriteCommands({"archiver ci", "archiver co", "archiver unco", "archiver path", "archiver lock"});
  CCmdArc arc;
  std::string answer;
  // The failing query shows one message box, which is answered here in advance and counted below.
  help_.answers.push_back(IDOK);
  EXPECT_FALSE(arc.QueryArchivePath("C:\\proj\\P.zbp", answer));
  EXPECT_EQ(versionvault::LastArchiveError(), 0x40070001u);
  EXPECT_FALSE(sandbox().exists("proj/RAN"));
  ASSERT_EQ(help_.boxes.size(), 1u);
  ASSERT_EQ(output.lines.size(), 1u);
  EXPECT_EQ(output.lines[0],
            "Build|Version control: no program archiver in the installation's folders or on PATH; nothing was "
            "run.\r\n");

  // The configured archiver by its full path runs, and the line names it so.
  SetCommands();
  // The arc object has not been given a LoadCommands() call, yet the query below runs the newly
  // stored commands, so it depends on QueryArchivePath picking them up itself.
  Script("path\t0\tZ:\\arc\\P.zbp : P.zbp\n");
  output.lines.clear();
  ASSERT_TRUE(arc.QueryArchivePath("C:\\proj\\P.zbp", answer));
  EXPECT_EQ(answer, "Z:\\arc\\P.zbp");
  ASSERT_EQ(output.lines.size(), 1u);
  EXPECT_EQ(output.lines[0],
            "Build|Version control runs \"" + zw::ToWindows(SCRIPTARC_PROGRAM) + "\" path -x \"C:\\proj\\P.zbp\"\r\n");
  // The current folder belongs to the whole process, so it is moved off the project folder again
  // for whatever runs next.
  SetCurrentDirectoryA("C:\\");
  versionvault::VaultShell::Get().output = nullptr;
}

TEST_F(VaultArchiveTest, AnArchiverPastTheTimeLimitIsEndedAndTheStepFails) {
  // The stored value is in seconds and the function answers in milliseconds: 1 becomes 1000. Zero
  // does not mean "no limit" but falls back to 300000, five minutes.
  PutDword("CommandTimeout", 1);
  EXPECT_EQ(versionvault::CommandTimeoutMs(), 1000u);
  // The word "hang" in place of an exit code keeps the scripted archiver from ending, so the call
  // can come back only through the time limit. The code, 0x40070002, differs from those for a
  // missing program and a failed run.
  Script("co\thang\tstarted\n");
  CCmdArc arc;
  arc.LoadCommands();
  EXPECT_FALSE(arc.CheckOutFile("a.c"));
  EXPECT_EQ(versionvault::LastArchiveError(), 0x40070002u);
  PutDword("CommandTimeout", 0);
  EXPECT_EQ(versionvault::CommandTimeoutMs(), 300000u);
}

TEST_F(VaultArchiveTest, CheckOutTakesTheFreeFilesAndCheckInTheLockedOnes) {
  // Only b.c has an answer with a lock name. "free" holds no " : ", so it parses to an empty name
  // and counts as unlocked.
  Script("lock b.c\t0\tb.c - jones : locked\nlock\t0\tfree\n");
  ListArg files({"a.c", "b.c", "c.c"});
  EXPECT_EQ(service_->CheckOut(files.arg), S_OK);
  std::vector<std::string> calls = Calls();
  // All three lock queries come before the first check-out, so skipping three calls leaves just
  // the work done on the files.
  EXPECT_EQ(StringList(calls.begin() + 3, calls.end()), (StringList{"co\ta.c", "co\tc.c"}));
  // The call record is emptied so that the offset of three fits the check-in run as well.
  sandbox().writeFile("arc/calls", "");
  EXPECT_EQ(service_->CheckIn(files.arg), S_OK);
  calls = Calls();
  EXPECT_EQ(StringList(calls.begin() + 3, calls.end()), (StringList{"ci\tb.c"}));
  EXPECT_TRUE(help_.boxes.empty());
  ListArg none({});
  EXPECT_EQ(service_->CheckOut(none.arg), S_OK);
}

TEST_F(VaultArchiveTest, AFailedStepAsksWhetherToGoOn) {
  Script("co\t1\t\nci\t1\t\n");
  ListArg files({"a.c", "b.c"});
  // No after the first failure ends the run: b.c is not tried and the result is S_FALSE.
  help_.answers = {IDNO};
  EXPECT_EQ(service_->CheckOut(files.arg), S_FALSE);
  ASSERT_EQ(help_.boxes.size(), 1u);
  // 0x34 is MB_YESNO with the warning icon; the closing report further down is 0x30, the same icon
  // with OK only.
  EXPECT_EQ(help_.boxes[0].style, 0x34);
  EXPECT_EQ(help_.boxes[0].helpId, static_cast<LONG>(0x40070003));
  EXPECT_EQ(help_.boxes[0].text, versionvault::VaultText(5223));
  EXPECT_EQ(Calls().size(), 3u);  // two queries, one check-out
  // Yes goes on with the next file; check-in reports once more at the end.
  sandbox().writeFile("arc/calls", "");
  // The lock entry names no file, so both queries get the same answer and both files count as
  // locked. That gives four calls, two queries and two check-ins, and three boxes: one question
  // per failure and the final report.
  sandbox().writeFile("arc/script", "lock\t0\tb.c - smith : x\nci\t1\t\n");
  help_.boxes.clear();
  help_.answers = {IDYES, IDNO};
  EXPECT_EQ(service_->CheckIn(files.arg), S_FALSE);
  ASSERT_EQ(help_.boxes.size(), 3u);
  EXPECT_EQ(help_.boxes[2].style, 0x30);
  EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(VaultArchiveTest, AnUnknownCodeShowsAnEmptyText) {
  versionvault::ShowArchiveError(0x40070077, 0x30);
  ASSERT_EQ(help_.boxes.size(), 1u);
  EXPECT_EQ(help_.boxes[0].text, "");
  EXPECT_EQ(help_.boxes[0].helpId, 0x40070077);
}

TEST_F(VaultArchiveTest, WithoutTheMessageHelpServiceTheSystemBoxAsks) {
  // With no help service the same text goes to the system message box, and the user's answer must
  // still come back to the caller.
  versionvault::VaultShell::Get().help = nullptr;
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_EQ(versionvault::ShowArchiveError(0x40070003, 0x34), IDNO);
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, versionvault::VaultText(5223));
}

TEST_F(VaultArchiveTest, OneFileQueriesAnswerThroughTheServiceNames) {
  // The escaped \n inside the output field stands for a line break in what the archiver prints; a
  // real one would end the script entry. The answer comes from the first line, a.c, not from b.c.
  Script("lock\t0\ta.c - jones : x\\nb.c : y\npath\t0\tarch_a.c : y\n");
  CComVariant answer;
  EXPECT_EQ(zo::Invoke(service_.Get(), "QueryFileStatus", DISPATCH_METHOD, {CComVariant("a.c")}, &answer), S_OK);
  ASSERT_EQ(answer.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(answer.bstrVal), " - jones");
  CComVariant path;
  EXPECT_EQ(zo::Invoke(service_.Get(), "GetFileInfo", DISPATCH_METHOD, {CComVariant("a.c")}, &path), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(path.bstrVal), "arch_a.c");
  // A failed archive-path query shows its message; the answer is null.
  Script("path\t1\t\n");
  // The pointer starts as a value that is not null, so the check below shows that the failing call
  // wrote null to it.
  BSTR none = reinterpret_cast<BSTR>(1);
  CComBSTR name("a.c");
  EXPECT_EQ(service_->GetFileInfo(name.m_str, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(help_.boxes.size(), 1u);
}

TEST_F(VaultArchiveTest, ListQueryWritesAResponseFileAndDropsTheHeader) {
  Script("path -x\t0\thead1\\nhead2\\nx.c : a\n");
  ListArg files({"C:\\p\\x.c", "C:\\p\\y.c"});
  CComVariant lines;
  // The result is handed back through the reference: the call fills the variant that pvarVal
  // points to, here lines, and each later call replaces its content.
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &lines;
  EXPECT_EQ(service_->GetFilesInfo(files.arg, &ref), S_OK);
  const StringList got = versionvault::ListOf(lines);
  EXPECT_EQ(got, (StringList{"x.c : a"}));
  const StringList calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  // One run serves both files. The call is recorded with its @ argument, followed by a ">" line
  // for each line of the response file, hence three entries for two files.
  EXPECT_EQ(calls[0].substr(0, 1), "@");
  EXPECT_EQ(calls[1], ">  path -x \"C:\\p\\x.c\"");
  EXPECT_EQ(calls[2], ">  path -x \"C:\\p\\y.c\"");
  // Two lines are returned as they are; a command without a blank runs
  // nothing.
  Script("path -x\t0\tone\\ntwo\n");
  EXPECT_EQ(service_->GetFilesInfo(files.arg, &ref), S_OK);
  EXPECT_EQ(versionvault::ListOf(lines), (StringList{"one", "two"}));
  versionvault::WriteCommands({"", "", "", "archiver", ""});
  sandbox().writeFile("arc/calls", "");
  EXPECT_EQ(service_->GetFilesInfo(files.arg, &ref), S_FALSE);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(VaultArchiveTest, LockSummaryOfAProject) {
  project_.answers[{50, "A"}] = sandbox().native("ws/A/A.zpr");
  // The settings file lies beside the project file and takes its name with another extension:
  // A.zpr leads to A.ZBA. An empty path in it gives state 1 without running the archiver.
  sandbox().writeFile("ws/A/A.ZBA", "[Arcive]\nArcivePath=\n");
  ListArg files({"a.c", "b.c", "c.c"});
  CComBSTR project("A");
  LONG state = -1;
  EXPECT_EQ(service_->GetLockSummary(project.m_str, files.arg, &state), S_OK);
  EXPECT_EQ(state, 1);
  EXPECT_TRUE(Calls().empty());
  sandbox().writeFile("ws/A/A.ZBA", "[Arcive]\nArcivePath=C:\\arc\n");
  // Each file takes two steps: its archive is looked up, then the lock is queried by the archive's
  // name, not the file's. a.c turns out free and b.c locked, which gives 6 after four calls.
  Script("-x a.c\t0\tarc_a : x\n-x b.c\t0\tarc_b : x\nlock arc_b\t0\tarc_b - jones : y\n");
  EXPECT_EQ(service_->GetLockSummary(project.m_str, files.arg, &state), S_OK);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(Calls().size(), 4u);  // c.c is not asked about
  // Without the project's path the lookup fails with its code.
  CComBSTR unknown("B");
  // The call still answers S_OK with state 1, just as for an empty archive path. Only
  // LastArchiveError() tells the two cases apart.
  EXPECT_EQ(service_->GetLockSummary(unknown.m_str, files.arg, &state), S_OK);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(versionvault::LastArchiveError(), 0x40071103u);
}

TEST_F(VaultArchiveTest, CommandsFallBackToTheDefaultsWithoutTheirKey) {
  RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(versionvault::kVaultKey) + "\\Command").c_str());
  StringList list;
  versionvault::ReadCommands(list);
  EXPECT_EQ(list, versionvault::LoadDefaultCommands());
  EXPECT_EQ(list[1], versionvault::VaultText(5211));
  // The first argument picks the extension, true for a project and false for a workspace; folder
  // and base name stay as they are.
  EXPECT_EQ(versionvault::MakeArchiveSettingsName(true, "C:\\w\\p.zpr"), "C:\\w\\p.ZBA");
  EXPECT_EQ(versionvault::MakeArchiveSettingsName(false, "C:\\w\\ws.zws"), "C:\\w\\ws.ZWA");
}

}  // namespace
}  // namespace vaulttest
