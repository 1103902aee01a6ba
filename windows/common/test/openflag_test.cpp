// Whether a window add-in's window was open, kept in the debugger profile
// across the workspace's save and load, for each way the add-ins keep it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "com/comptr.h"
#include "dbgwin/profile.h"
#include "debuggerfakes/fakememory.h"

namespace {

// The add-ins' flags, one of each kind.
const dbgwin::OpenFlag kPlain{"Performance"};  // also Tuning, ConsoleView, EmulatorStatus
const dbgwin::OpenFlag kCoverage{.key = "Coverage", .absent = 1, .whenStatesKept = true, .markModified = true};
const dbgwin::OpenFlag kAssemble{.key = "Assemble", .whenStatesKept = true, .markModified = true, .reopenOnOne = true};
const dbgwin::OpenFlag kCallStack{.key = "CallStack", .whenStatesKept = true};
const dbgwin::OpenFlag kSymbol{.key = "Symbol", .whenStatesKept = true, .reopenOnOne = true};

struct Case {
  const char* what;
  const dbgwin::OpenFlag& flag;
  bool save;
  std::optional<LONG> stored;      // the profile's flag before; none: no key
  std::optional<LONG> keepStates;  // "Window/SaveWindowState" of the definition; none: no key
  bool open;                       // saving: a bar remains after keep
  bool reopened;                   // loading: the window is reopened
  std::optional<LONG> after;       // the profile's flag after; none: no key
  int modified;                    // the profile's modified mark after
};

const Case kCases[] = {
    // Loading: reopen on a nonzero flag, or on 1 only; an absent flag counts as its default.
    {"plain load, no key", kPlain, false, {}, {}, false, false, {}, 0},
    {"plain load, 0", kPlain, false, 0, {}, false, false, 0, 0},
    {"plain load, 1", kPlain, false, 1, {}, false, true, 1, 0},
    {"plain load, 2", kPlain, false, 2, {}, false, true, 2, 0},
    {"coverage load, no key", kCoverage, false, {}, {}, false, true, {}, 0},
    {"coverage load, 0", kCoverage, false, 0, {}, false, false, 0, 0},
    {"assemble load, 1", kAssemble, false, 1, {}, false, true, 1, 0},
    {"assemble load, 2", kAssemble, false, 2, {}, false, false, 2, 0},
    {"assemble load, -1", kAssemble, false, -1, {}, false, false, -1, 0},
    {"callstack load, 2", kCallStack, false, 2, {}, false, true, 2, 0},
    {"symbol load, 1", kSymbol, false, 1, {}, false, true, 1, 0},
    {"symbol load, 2", kSymbol, false, 2, {}, false, false, 2, 0},
    // Loading neither writes nor marks, whatever the definition says.
    {"symbol load, states not kept", kSymbol, false, 1, 0, false, true, 1, 0},

    // Saving: written when it differs from the stored flag (or its default).
    {"plain save, open, no key", kPlain, true, {}, {}, true, false, 1, 0},
    {"plain save, closed, no key", kPlain, true, {}, {}, false, false, {}, 0},
    {"plain save, closed, 1", kPlain, true, 1, {}, false, false, 0, 0},
    {"plain save, open, 1", kPlain, true, 1, {}, true, false, 1, 0},
    {"plain save, open, 2", kPlain, true, 2, {}, true, false, 1, 0},
    {"coverage save, open, no key", kCoverage, true, {}, {}, true, false, {}, 0},
    {"coverage save, closed, no key", kCoverage, true, {}, {}, false, false, 0, 1},
    {"assemble save, open, no key", kAssemble, true, {}, {}, true, false, 1, 1},
    {"assemble save, open, 1", kAssemble, true, 1, {}, true, false, 1, 0},
    {"callstack save, closed, 1", kCallStack, true, 1, {}, false, false, 0, 0},
    // The definition's SaveWindowState gates the flags that ask for it.
    {"plain save, states not kept", kPlain, true, 0, 0, true, false, 1, 0},
    {"coverage save, states not kept", kCoverage, true, 1, 0, false, false, 1, 0},
    {"assemble save, states not kept", kAssemble, true, 0, 0, true, false, 0, 0},
    {"assemble save, states kept", kAssemble, true, 0, 1, true, false, 1, 1},
    {"callstack save, states not kept", kCallStack, true, {}, 0, true, false, {}, 0},
    {"symbol save, states not kept", kSymbol, true, 1, 0, false, false, 1, 0},
    {"symbol save, any nonzero state", kSymbol, true, 0, 5, true, false, 1, 0},
};

TEST(OpenFlagTest, SaveAndLoadFollowEachAddinsRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    auto target = zc::MakeObject<dbgfake::FakeMemoryTarget>();
    const std::string key = std::string(dbgwin::kFramesSection) + "/" + c.flag.key;
    if (c.stored) target->profileInts[key] = *c.stored;
    if (c.keepStates) target->configInts["Window/SaveWindowState"] = *c.keepStates;
    int kept = 0, reopened = 0;
    dbgwin::KeepOpenFlag(
        static_cast<pilothub::IManager*>(target.Get()), c.flag, c.save,
        [&] {
          ++kept;
          return c.open;
        },
        [&] { ++reopened; });

    // Saving always lets the window keep its own state; loading never does.
    EXPECT_EQ(c.save ? 1 : 0, kept);
    EXPECT_EQ(c.reopened ? 1 : 0, reopened);
    auto it = target->profileInts.find(key);
    EXPECT_EQ(c.after, it == target->profileInts.end() ? std::nullopt : std::optional<LONG>(it->second));
    EXPECT_EQ(c.modified, target->profileModified);
    // An unchanged flag is not written again.
    if (c.after == c.stored) {
      EXPECT_EQ(0, target->profileWrites);
    }
  }
}

TEST(OpenFlagTest, WithoutAManagerTheDefaultDecides) {
  for (const dbgwin::OpenFlag* flag : {&kPlain, &kCoverage, &kAssemble}) {
    SCOPED_TRACE(flag->key);
    int kept = 0, reopened = 0;
    dbgwin::KeepOpenFlag(
        nullptr, *flag, false, [&] { return ++kept, true; }, [&] { ++reopened; });
    EXPECT_EQ(0, kept);
    EXPECT_EQ(flag->absent == 1 ? 1 : 0, reopened);
    // Saving still lets the window keep and destroy its bar.
    dbgwin::KeepOpenFlag(
        nullptr, *flag, true, [&] { return ++kept, false; }, [&] { ++reopened; });
    EXPECT_EQ(1, kept);
  }
}

}  // namespace
