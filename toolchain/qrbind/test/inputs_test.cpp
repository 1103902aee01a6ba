#include "qrbind/inputs.h"

#include <gtest/gtest.h>

#include "linktest.h"
#include "qrbind/run.h"
#include "win/pathmap.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

std::string withoutBanner(const std::string& out) {
  const std::string banner = "Vantori Unified Linker (32) V2.0l\n\n";
  return out.compare(0, banner.size(), banner) == 0 ? out.substr(banner.size()) : out;
}

class LinkInputs : public LinkerTest {};

TEST_F(LinkInputs, FirstByteDecidesBetweenModuleAndCommandFile) {
  write("work/cmd.rel", "a.rel\n");
  write("work/empty.lcf", "");
  write("work/a.rel", module("DVorn"));
  write("work/lib.lib", RelBuilder("LIBRARY", "lib").me().finish());
  ParsedRun p = parse({"cmd.rel", "empty.lcf", "lib.lib"});
  ASSERT_FALSE(p.ended) << p.err();
  EXPECT_EQ(p.run->inputs.commandFiles.size(), 2u);
  EXPECT_EQ(p.run->inputs.objects.size(), 1u);
  EXPECT_EQ(p.run->inputs.libraries.size(), 1u);
  EXPECT_EQ(p.run->inputs.commandFiles.first()->name, "cmd.rel");
  EXPECT_EQ(p.run->processor.index, kProcessorVorn);
  EXPECT_EQ(p.run->processor.tag, "DVorn");

  // A command file that names no input links nothing.
  LinkResult r = link({"empty.lcf"});
  EXPECT_EQ(r.err, "qrbind-Fatal-100: No source file found in invocation\n");
  EXPECT_EQ(r.status, -1);
  // An empty module is named as one.
  for (const char* name : {"none.rel", "NONE.LIB", "none.abs"}) {
    write(std::string("work/") + name, "");
    LinkResult e = link({name});
    EXPECT_EQ(e.err, std::string("qrbind-Fatal-120: Bad object format in \"") + name + "\" ( 0x00000000 )\n") << name;
    EXPECT_EQ(e.status, -1) << name;
  }
}

TEST_F(LinkInputs, ProcessorNames) {
  struct {
    std::vector<std::pair<std::string, std::string>> files;  // name, contents, in order
    std::string err;
  } cases[] = {
      {{{"a.rel", RelBuilder("DVornDVorn", "a").finish()}}, "qrbind-Fatal-121: Illegal processor name in \"a.rel\"\n"},
      {{{"a.rel", RelBuilder("DFoo", "a").finish()}}, "qrbind-Fatal-121: Illegal processor name in \"a.rel\"\n"},
      {{{"a.rel", RelBuilder("library", "a").finish()}}, "qrbind-Fatal-121: Illegal processor name in \"a.rel\"\n"},
      {{{"a.rel", std::string("\xE0")}}, "qrbind-Fatal-022: Can't read \"a.rel\"\n"},
      {{{"a.rel", std::string("\xE0\x00", 2)}}, "qrbind-Fatal-022: Can't read \"a.rel\"\n"},
      {{{"a.rel", std::string("\xE0\x05"
                              "DV\nrn")}},
       "qrbind-Fatal-121: Illegal processor name in \"a.rel\"\n"},
      {{{"a.rel", module("DVorn")}, {"b.rel", module("DKavel")}},
       "qrbind-Fatal-121: Illegal processor name in \"b.rel\"\n"},
      {{{"a.rel", module("Quor2")}, {"b.rel", module("Quor1")}},
       "qrbind-Fatal-121: Illegal processor name in \"b.rel\"\n"},
      {{{"a.rel", module("Quor1")}, {"b.rel", module("Quor2")}}, ""},
      {{{"a.rel", module("DKavelEX")}, {"b.rel", module("DKavelEX")}}, ""},
      {{{"l.lib", RelBuilder("LIBRARY", "l").finish()}, {"a.rel", module("DSkarn")}}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (const auto& [name, bytes] : c.files) {
      write("work/" + name, bytes);
      args.push_back(name);
    }
    LinkResult r = link(args);
    EXPECT_EQ(r.err, c.err) << c.files[0].second;
    EXPECT_EQ(r.status, c.err.empty() ? 0 : -1) << c.files[0].second;
  }
}

TEST_F(LinkInputs, SameObjectNamedTwice) {
  write("work/sub/a.rel", module("DVorn"));
  std::vector<std::vector<std::string>> spellings = {
      {"sub\\a.rel", "C:\\WORK\\SUB\\A.REL"},
      {"sub/a.rel", "c:\\work\\.\\sub\\x\\..\\A.rel"},
      {"sub\\a.rel", sandbox().native("work/sub/a.rel")},
  };
  for (const auto& args : spellings) {
    LinkResult r = link(args);
    EXPECT_EQ(r.err, "qrbind-Fatal-103: \"" + args[1] + "\" files are the same\n");
    EXPECT_EQ(r.status, -1);
  }
}

TEST_F(LinkInputs, ReservedNames) {
  const char* refused[] = {"NUL",      "nul",   "COM1",  "lpt9", "CLOCK$",    "config$", "Sections", "orIGin",
                           "dir\\NUL", "C:NUL", "x/Con", "CODE", "romdata.s", "a+b.rel", "a\tb"};
  for (const char* name : refused) {
    LinkResult r = link({name});
    EXPECT_EQ(r.err, "qrbind-Fatal-101: Illegal file specification \"" + std::string(name) + "\"\n") << name;
    EXPECT_EQ(r.status, -1) << name;
  }
  // The whole file-name part is compared.
  for (const char* name : {"NUL.rel", "COM10", "COM0", "SECTIONS2", "CODE.X"}) {
    LinkResult r = link({name});
    EXPECT_EQ(r.err, std::string("qrbind-Fatal-020: Can't open \"") + name + "\"\n") << name;
  }
  // Section-kind words are names like others once the link is a Quor link.
  write("work/q.rel", module("Quor1"));
  write("work/CODE", module("Quor1", "code"));
  LinkResult r = link({"q.rel", "CODE"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(LinkInputs, BareNamesAreSearchedAlongTheLibraryFolders) {
  write("work/a.rel", module("DVorn", "here"));
  write("libs/a.rel", module("DVorn", "there"));
  write("libs/only.rel", module("DVorn", "only"));
  write("libs/sub/x.rel", module("DVorn", "x"));
  ParsedRun p = parse({"-L", "C:\\libs", "a.rel", "only.rel"});
  ASSERT_FALSE(p.ended) << p.err();
  const InputFile* first = p.run->inputs.objects.first();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, "C:\\WORK\\A.REL") << "the current folder comes first";
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->key, "C:\\LIBS\\ONLY.REL");
  EXPECT_EQ(first->next->name, "only.rel");

  // A name with a folder is opened as written.
  ParsedRun q = parse({"-L", "C:\\libs", "sub\\x.rel"});
  EXPECT_EQ(q.ended, -1);
  EXPECT_EQ(withoutBanner(q.err()), "qrbind-Fatal-020: Can't open \"sub\\x.rel\"\n");
}

TEST_F(LinkInputs, SectionSpecificationsShareEntriesSilently) {
  write("work/a.rel", module("DVorn"));
  write("work/b.rel", module("DVorn"));
  ParsedRun p = parse({"a.rel"});
  ASSERT_FALSE(p.ended);
  LinkRun& run = *p.run;
  InputFile* a = run.inputs.objects.first();
  EXPECT_EQ(classifyInput(run, "a.rel", InputSource::SectionSpec), a);
  EXPECT_TRUE(a->named);

  InputFile* b = classifyInput(run, "b.rel", InputSource::SectionSpec);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->named);
  EXPECT_EQ(classifyInput(run, "b.rel", InputSource::CommandLine), b) << "no message: the entry was not named";
  EXPECT_EQ(run.inputs.objects.size(), 2u);
  EXPECT_EQ(p.err(), "");
}

TEST_F(LinkInputs, MessagesAboutCommandFileInputsWaitForTheEnd) {
  write("work/a.rel", module("DVorn"));
  write("work/c2.lcf", "x\n");
  ParsedRun p = parse({"a.rel"});
  ASSERT_FALSE(p.ended);
  LinkRun& run = *p.run;
  run.reporter.commandFilePath = "c.lcf";
  run.reporter.line = 4;
  EXPECT_EQ(classifyInput(run, "missing.rel", InputSource::CommandFile), nullptr);
  EXPECT_EQ(classifyInput(run, "a.rel", InputSource::CommandFile), run.inputs.objects.first());
  EXPECT_EQ(classifyInput(run, "c2.lcf", InputSource::CommandFile), nullptr);
  EXPECT_EQ(run.inputs.commandFiles.size(), 0u);
  EXPECT_EQ(p.err(),
            "c.lcf    4: qrbind-Fatal-020: Can't open \"missing.rel\"\n"
            "c.lcf    4: qrbind-Fatal-103: \"a.rel\" files are the same\n"
            "c.lcf    4: qrbind-Fatal-172: Can't nest a command file\n");
  EXPECT_EQ(run.reporter.errors, 3u);
  EXPECT_TRUE(run.reporter.commandFileFatal);
  // Other messages end the run wherever the name came from.
  EXPECT_THROW(classifyInput(run, "NUL", InputSource::CommandFile), RunEnd);
}

TEST_F(LinkInputs, KeyRule) {
  zw::SetDriveRoot('D', sandbox().native("d"));
  zw::SetDriveCurrentDir('D', "D:\\dd");
  ParsedRun p = parse({"-V"});
  ASSERT_FALSE(p.ended);
  LinkRun& run = *p.run;
  ASSERT_EQ(run.currentFolder, "C:\\work\\");
  struct {
    std::string path;
    std::string key;
  } cases[] = {
      {"a.rel", "C:\\WORK\\A.REL"},
      {"C:\\Work\\.\\x\\..\\A.rel", "C:\\WORK\\A.REL"},
      {"C:\\..\\..\\a.rel", "C:\\A.REL"},
      {"..\\a.rel", "C:\\A.REL"},
      {"\\top\\a.rel", "C:\\TOP\\A.REL"},
      {"sub/x/../a.rel", "C:\\WORK\\SUB\\A.REL"},
      {"sub\\\\a.rel", "C:\\WORK\\SUB\\A.REL"},
      {"D:rel.rel", "D:\\DD\\REL.REL"},
      {"\\\\srv\\share\\..\\a.rel", "\\\\SRV\\A.REL"},
      {sandbox().native("work/x/a.rel"), "C:\\WORK\\X\\A.REL"},
  };
  for (const auto& c : cases) EXPECT_EQ(makeKey(run, c.path), c.key) << c.path;
  zw::SetDriveRoot('D', "");

  EXPECT_THROW(makeKey(run, "\\\\srv\\..\\..\\..\\a"), RunEnd);
  EXPECT_EQ(withoutBanner(p.err()), "qrbind-Fatal-101: Illegal file specification \"\\\\srv\\..\\..\\..\\a\"\n");
}

TEST_F(LinkInputs, OverlongKeyIsRefused) {
  ParsedRun p = parse({"-V"});
  ASSERT_FALSE(p.ended);
  std::string longName(253, 'k');  // fits as written, not with "C:\\WORK\\" in front
  EXPECT_THROW(makeKey(*p.run, longName), RunEnd);
  // The message names the file as it was written.
  EXPECT_EQ(withoutBanner(p.err()), "qrbind-Fatal-101: Illegal file specification \"" + longName + "\"\n");
}

}  // namespace
}  // namespace qrbind_test
