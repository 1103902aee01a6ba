// The module reading's checks: which modules are refused, and how.
#include <gtest/gtest.h>

#include <functional>

#include "modbuilder.h"
#include "qrmapout/qrmapout.h"

namespace qrmapout_test {
namespace {

struct Outcome {
  int status;
  std::string messages;
};

Outcome listBytes(const std::string& module) {
  std::vector<qrmapout::ListedFile> files;
  std::string messages;
  const int status = qrmapout::ListInMemory(module, {"-$"}, "x\n", files, messages);
  return {status, messages};
}

const char kBadFormat[] = "qrmapout-Fatal-12 : Bad object format in \"MODULE.ABF\".\n";

TEST(ModuleReading, FormatChecks) {
  struct Case {
    const char* what;
    std::function<void(ModuleBuilder&)> make;
    bool accepted;
  };
  const Case cases[] = {
      {"a source date at 13:05",
       [](ModuleBuilder& b) {
         b.sourceBlock("p.c", 13);
         b.endBlock();
       },
       true},
      {"a source date at hour 24",
       [](ModuleBuilder& b) {
         b.sourceBlock("p.c", 24);
         b.endBlock();
       },
       true},
      {"a source date at hour 25",
       [](ModuleBuilder& b) {
         b.sourceBlock("p.c", 25);
         b.endBlock();
       },
       false},
      {"a source date in month 13",
       [](ModuleBuilder& b) {
         b.sourceBlock("p.c", 6, 13);
         b.endBlock();
       },
       false},
      {"a block end before any block", [](ModuleBuilder& b) { b.rawDebug("\xF9"); }, false},
      {"a block left open", [](ModuleBuilder& b) { b.sourceBlock("p.c"); }, false},
      {"block type 7", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF8\x07\x00\x01x\xF9", 6)); }, false},
      {"block type 20", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF8\x14\x00\x01x\xF9", 6)); }, true},
      {"attribute 6", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF0\x20\x00\xF1\xCE\x20\x00\x06", 8)); }, false},
      {"attribute 38 with 5", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF1\xCE\x20\x00\x26\x05", 6)); }, false},
      {"attribute 61 outside DQuorIP", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF1\xCE\x20\x00\x3D", 5)); },
       false},
      {"a name character above 0x7E", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF0\x20\x01\x80", 4)); }, false},
      {"a name length byte 0x90", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF0\x20\x90", 3)); }, false},
      {"a five-byte number", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF7\x85\x01\x02\x03\x04\x05", 7)); },
       false},
      {"section number 1024", [](ModuleBuilder& b) { b.rawDebug(std::string("\xE6\x82\x04\x00\xC1\xD3\xD0\x01x", 9)); },
       false},
      {"a record code 0xEE", [](ModuleBuilder& b) { b.rawDebug("\xEE"); }, false},
      {"a truncated name", [](ModuleBuilder& b) { b.rawDebug(std::string("\xF0\x20\x7F", 3)); }, false},
      {"a local value for another name",
       [](ModuleBuilder& b) {
         b.toolBlock("p.c");
         b.rawDebug(std::string("\xF0\x81\x10\x01x\xE2\xCE\x81\x11\x05", 10));
         b.endBlock();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModuleBuilder b;
    b.section(".text", 0x1000, 4, "abcd");
    c.make(b);
    const Outcome o = listBytes(b.build());
    if (c.accepted) {
      EXPECT_EQ(o.status, 0) << o.messages;
    } else {
      EXPECT_EQ(o.status, 255);
      EXPECT_EQ(o.messages, kBadFormat);
    }
  }
}

TEST(ModuleReading, NumberWidthFollowsTheProcessor) {
  for (const char* processor : {"DVorn", "DQuorIP"}) {
    SCOPED_TRACE(processor);
    ModuleBuilder b;
    b.processor = processor;
    b.section(".text", 0x1000, 4, "abcd");
    b.rawDebug(std::string("\xF7\x88\x00\x00\x00\x00\x00\x00\x00\x01", 10));
    const Outcome o = listBytes(b.build());
    EXPECT_EQ(o.status, std::string(processor) == "DQuorIP" ? 0 : 255) << o.messages;
  }
}

TEST(ModuleReading, AModuleThatIsNoModule) {
  EXPECT_EQ(listBytes("").messages, kBadFormat);
  EXPECT_EQ(listBytes("\xE6").messages, kBadFormat);
  EXPECT_EQ(listBytes(std::string("\xE0\x07LIBRARY\x03lib", 13)).messages,
            "qrmapout-Fatal-14 : Illegal processor name in \"MODULE.ABF\".\n");
  // A whole module, then the same without its final ME record.
  ModuleBuilder b;
  b.section(".text", 0x1000, 4, "abcd");
  const std::string whole = b.build();
  ASSERT_EQ(static_cast<std::uint8_t>(whole.back()), 0xE1);
  EXPECT_EQ(listBytes(whole).status, 0);
  const Outcome cut = listBytes(whole.substr(0, whole.size() - 1));
  EXPECT_EQ(cut.status, 255);
  EXPECT_EQ(cut.messages, kBadFormat);
}

}  // namespace
}  // namespace qrmapout_test
