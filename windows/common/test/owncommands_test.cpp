// The file commands of a list window: Save As, Print and Print Preview
// reach the window's own routines with the source editor's member names,
// and any other command is left to the window.
#include <gtest/gtest.h>

#include <string>

#include "dbgwin/owncommands.h"

namespace {

TEST(FileCommandTest, EachFileCommandRunsItsRoutineAndOthersAreLeft) {
  struct Case {
    UINT id;
    bool handled;
    std::string ran;
  };
  const Case cases[] = {
      {57604, true, "save"}, {57607, true, "FilePrint"}, {57609, true, "FilePrintPreView"},
      {57608, false, ""},    {57632, false, ""},         {0, false, ""},
  };
  for (const Case& c : cases) {
    std::string ran;
    const bool handled = dbgwin::RunFileCommand(
        c.id, [&] { ran += "save"; }, [&](const char* member) { ran += member; });
    EXPECT_EQ(c.handled, handled) << c.id;
    EXPECT_EQ(c.ran, ran) << c.id;
  }
}

}  // namespace
