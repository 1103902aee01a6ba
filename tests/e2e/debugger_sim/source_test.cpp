// The source window on the real debugger server and the simulator: a
// breakpoint's tag, lines typed above it and saved (the server's event
// follows), the file changed outside while the window is clean, while it is
// modified and while the target disconnects, and made read-only outside;
// the tags of breaks switched off, sharing a line and without code, and of
// the call-stack frames and of a frame chosen; event tag tips with a user's
// own TextDesk profile and the source service's commands from the host
// (simsource.cpp plays the user).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "road.h"

namespace {

using namespace simroad;

struct SourceScript {
  static constexpr const char* kName = "source";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_SOURCE=C:\\w\\p\\main.c"}; }
  static void Prepare(Road&) {}
};

class SourceWindowOnSimulator : public RoadSuite<SourceScript> {
 protected:
  // The marks on a line of a "line:image@layer,... line:..." list.
  static std::string MarksOn(const std::string& marks, int line) {
    const std::string key = std::to_string(line) + ":";
    std::size_t at = (" " + marks).find(" " + key);
    if (at == std::string::npos) return "";
    at += key.size();
    return marks.substr(at, marks.find(' ', at) - at);
  }
};

TEST_F(SourceWindowOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["open"], "0x0 1") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

// The breakpoint's tag follows the typed lines; the save hands the new line
// to the server, whose event then answers it.
TEST_F(SourceWindowOnSimulator, LinesTypedAboveABreakpointMoveItsTagAndTheSaveMovesItsEvent) {
  ASSERT_EQ(t_["break.add"], "0x0") << context_;
  EXPECT_NE(MarksOn(t_["marks.opened"], kLineB), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.typed"], kLineB), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.typed"], kLineB + 3), MarksOn(t_["marks.opened"], kLineB)) << context_;
  EXPECT_EQ(t_["save"], "0x0 0") << context_;
  EXPECT_EQ(t_["commit.lines"], "0x0 " + std::to_string(kLineB + 3) + " " + std::to_string(kLineB + 3)) << context_;
  // The loaded program has no code at the new line: the event stays, unassigned (kind 8), and
  // its tag stays on the line.
  EXPECT_EQ(t_["commit.kind"], "0x0 8") << context_;
  EXPECT_NE(MarksOn(t_["marks.saved"], kLineB + 3), "") << context_;
  EXPECT_EQ(MarksOn(t_["marks.saved"], kLineB), "") << context_;
  // The tag shows the server's picture of the event, after the tag images:
  // the same offset from the picture index before and after the change.
  const int opened = std::stoi(MarksOn(t_["marks.opened"], kLineB));
  const int saved = std::stoi(MarksOn(t_["marks.saved"], kLineB + 3));
  const int before = std::stoi(t_["picture.opened"]), after = std::stoi(t_["picture.saved"]);
  ASSERT_GE(before, 0) << context_;
  ASSERT_GE(after, 0) << context_;
  EXPECT_NE(before, after) << "a break and an unassigned event have pictures of their own";
  EXPECT_GT(opened - before, 0) << context_;
  EXPECT_EQ(opened - before, saved - after) << context_;
}

// With reloading on, a clean window takes the outside change silently; a
// modified one asks (0x10060003), keeps its text on No and does not ask
// again for the same file time.
TEST_F(SourceWindowOnSimulator, AFileChangedOutsideReloadsWhenCleanAndAsksOnceWhenModified) {
  ASSERT_EQ(t_["autoreload"], "0x0") << context_;
  ASSERT_EQ(t_["clean.changed"], "1") << context_;
  EXPECT_EQ(t_["clean.boxes"], "") << context_;
  const std::string reloaded = t_["clean.tail"];
  EXPECT_EQ(reloaded.substr(reloaded.find(' ') + 1), "int outside1;") << context_;
  ASSERT_EQ(t_["modified.changed"], "1") << context_;
  const std::string asked = t_["modified.boxes"];
  EXPECT_NE(asked.find("C:\\w\\p\\main.c"), std::string::npos) << context_;
  EXPECT_EQ(asked.find('|'), std::string::npos) << "one question: " << asked;
  EXPECT_EQ(t_["modified.tail"], reloaded) << context_;
  EXPECT_EQ(t_["modified.again"], "") << context_;
}

// The target disconnected while the question is open: the answer Yes
// reloads nothing and the file time is not taken, so the next activation
// asks again for the same change.
TEST_F(SourceWindowOnSimulator, ADisconnectWhileTheQuestionIsOpenChangesNothingAndTheNextCheckAsks) {
  ASSERT_EQ(t_["disconnect.changed"], "1") << context_;
  const std::string asked = t_["disconnect.boxes"];
  ASSERT_NE(asked.find("C:\\w\\p\\main.c"), std::string::npos) << context_;
  EXPECT_EQ(asked.find('|'), std::string::npos) << "one question: " << asked;
  EXPECT_EQ(t_["disconnect.connected"], "0") << context_;
  EXPECT_EQ(t_["disconnect.tail"], t_["modified.tail"] + " 1") << context_;
  EXPECT_EQ(t_["disconnect.again"], asked) << context_;
}

// The file made read-only outside while the window is modified: the save
// question (0x10060009, with the file's name) comes once; No reloads the
// file, and the window is read-only, clean, its title marked.
TEST_F(SourceWindowOnSimulator, AFileMadeReadOnlyOutsideWhileModifiedAsksToSaveAndMarksTheTitle) {
  ASSERT_EQ(t_["readonly.made"], "1 1") << context_;
  const std::string asked = t_["readonly.boxes"];
  EXPECT_EQ(asked.rfind("main.c has become read only.", 0), 0u) << context_;
  EXPECT_EQ(asked.find('|'), std::string::npos) << "one question: " << asked;
  EXPECT_EQ(t_["readonly.state"], "1 0") << context_;
  const std::string tail = t_["readonly.tail"];
  EXPECT_EQ(tail.substr(tail.find(' ') + 1), "int outside3;") << context_;
  const std::string title = t_["readonly.title"];
  const std::string mark = " [Read Only]|";
  ASSERT_GE(title.size(), mark.size()) << context_;
  EXPECT_EQ(title.substr(title.size() - mark.size()), mark) << context_;
}

// The tags of events on the real server: a mark's picture is the server's
// picture after the tag images (b of them), its line colour from its tag
// number's style.
struct SourceTagsScript {
  static constexpr const char* kName = "sourcetags";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_SOURCE=C:\\w\\p\\main.c", "ZELT_E2E_EMPTYLINE=3"}; }
  static void Prepare(Road&) {}
};

class SourceTagsOnSimulator : public RoadSuite<SourceTagsScript> {
 protected:
  struct Look {
    int image = -1, layer = -1, coloursLine = -1;
    std::string back;
  };
  // "image@layer/flag:back,..." of the driver's looks lines.
  static std::vector<Look> Looks(const std::string& text) {
    std::vector<Look> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
      Look l;
      char back[16] = {};
      if (std::sscanf(item.c_str(), "%d@%d/%d:%15s", &l.image, &l.layer, &l.coloursLine, back) != 4) continue;
      l.back = back;
      out.push_back(l);
    }
    return out;
  }
  // "image@layer,..." of a looks line.
  static std::string FrameLook(const std::string& looks) {
    std::string out;
    for (const Look& l : Looks(looks))
      out += (out.empty() ? "" : ",") + std::to_string(l.image) + "@" + std::to_string(l.layer);
    return out;
  }
};

// Colour entries of the editor profile: 14 a software break, 18 a disabled
// one, 20 an event the server holds without a resolved address.
constexpr const char* kSoftBreakBack = "00FF00";
constexpr const char* kGreyBack = "808080";

TEST_F(SourceTagsOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

// An address break is tagged at its line as a software break (222); off it
// takes the disabled break's look (224) and the server's off picture; on
// again the first look.
TEST_F(SourceTagsOnSimulator, AnAddressBreakShowsItsStateAtItsLine) {
  ASSERT_EQ(t_["address.add"], "0x0 1") << context_;
  ASSERT_EQ(t_["open"], "0x0 1") << context_;
  const std::vector<Look> on = Looks(t_["address.looks"]);
  ASSERT_EQ(on.size(), 1u) << context_;
  EXPECT_EQ(on[0].coloursLine, 1) << context_;
  EXPECT_EQ(on[0].back, kSoftBreakBack) << context_;
  const int b = on[0].image - std::stoi(t_["address.picture"]);
  EXPECT_GT(b, 0) << context_;
  ASSERT_EQ(t_["address.off"], "0x0") << context_;
  EXPECT_NE(t_["address.offNotes"].find("0x2030"), std::string::npos) << "the server tells of the change";
  const std::vector<Look> off = Looks(t_["address.offLooks"]);
  ASSERT_EQ(off.size(), 1u) << context_;
  EXPECT_EQ(off[0].back, kGreyBack) << context_;
  EXPECT_EQ(off[0].image, b + std::stoi(t_["address.offPicture"])) << context_;
  EXPECT_NE(off[0].image, on[0].image) << context_;
  ASSERT_EQ(t_["address.on"], "0x0") << context_;
  const std::vector<Look> back = Looks(t_["address.onLooks"]);
  ASSERT_EQ(back.size(), 1u) << context_;
  EXPECT_EQ(back[0].back, kSoftBreakBack) << context_;
  EXPECT_EQ(back[0].image, on[0].image) << context_;
}

// Two breaks on one line: both enabled, each shows its own picture (the
// same one, so nothing to combine); one switched off, both show the
// combined picture's disabled form b + 32 on layer 7.
TEST_F(SourceTagsOnSimulator, TwoBreaksOnOneLineCombineWhenOneIsOff) {
  ASSERT_EQ(t_["shared.add"], "0x0") << context_;
  ASSERT_EQ(t_["shared.second"], "0x0 1 1") << context_;
  const std::vector<Look> address = Looks(t_["address.looks"]);
  ASSERT_EQ(address.size(), 1u) << context_;
  const int b = address[0].image - std::stoi(t_["address.picture"]);
  const std::vector<Look> on = Looks(t_["shared.looks"]);
  ASSERT_EQ(on.size(), 2u) << context_;
  for (const Look& l : on) {
    EXPECT_EQ(l.image, address[0].image) << context_;
    EXPECT_EQ(l.layer, address[0].layer) << context_;
  }
  ASSERT_EQ(t_["shared.off"], "0x0") << context_;
  const std::vector<Look> off = Looks(t_["shared.offLooks"]);
  ASSERT_EQ(off.size(), 2u) << context_;
  for (const Look& l : off) {
    EXPECT_EQ(l.image, b + 32) << context_;
    EXPECT_EQ(l.layer, 7) << context_;
  }
}

// A break at a line without code: the server keeps it unresolved (kind 8),
// and its tag takes that colour (entry 20) over the software break's.
TEST_F(SourceTagsOnSimulator, ABreakWithoutCodeTakesTheUnresolvedLook) {
  ASSERT_EQ(t_["loose.add"], "0x0 1") << context_;
  const std::vector<Look> on = Looks(t_["address.looks"]);
  ASSERT_EQ(on.size(), 1u) << context_;
  const int b = on[0].image - std::stoi(t_["address.picture"]);
  const std::vector<Look> loose = Looks(t_["loose.looks"]);
  ASSERT_EQ(loose.size(), 1u) << context_;
  EXPECT_EQ(loose[0].coloursLine, 1) << context_;
  EXPECT_EQ(loose[0].back, kGreyBack) << context_;
  EXPECT_EQ(loose[0].image, b + std::stoi(t_["loose.picture"])) << context_;
}

// A stop inside add called from main: the current frame's tag (101: image 0,
// layer 7) at add's line, the caller's (104: image 3, layer 5) at the call in
// main.
TEST_F(SourceTagsOnSimulator, AStopInACalleeTagsThePcAndTheCallersFrame) {
  ASSERT_EQ(t_["frame.stop.line"], std::to_string(kLineAdd)) << context_;
  EXPECT_EQ(FrameLook(t_["frame.addLooks"]), "0@7") << context_;
  EXPECT_EQ(FrameLook(t_["frame.mainLooks"]), "3@5") << context_;
}

// The caller's frame chosen, then the current frame again, in the call-stack
// window and by the source windows' frame commands: the selected frame's tag
// (101) goes to the call in main and add's frame becomes a call frame (104);
// the current frame gives the first picture back.
TEST_F(SourceTagsOnSimulator, ChoosingAFrameMovesTheSelectedFramesTag) {
  ASSERT_EQ(t_["frame.stop.line"], std::to_string(kLineAdd)) << context_;
  // add, main and the start-up code.
  ASSERT_EQ(t_["frame.rows"], "3") << context_;
  ASSERT_EQ(t_["frame.up.cmdui39467"], "0x1 ") << context_;
  ASSERT_EQ(t_["frame.current.cmdui39469"], "0x1 ") << context_;
  struct Case {
    const char* key;
    const char* frame;
    const char* addLook;
    const char* mainLook;
  };
  for (const Case& c : {Case{"frame.caller", "1", "3@5", "0@7"}, Case{"frame.back", "0", "0@7", "3@5"},
                        Case{"frame.up", "1", "3@5", "0@7"}, Case{"frame.current", "0", "0@7", "3@5"}}) {
    const std::string key = c.key;
    ASSERT_EQ(t_[key + ".frame"], c.frame) << key << context_;
    EXPECT_NE(t_[key + ".notes"].find("0x2012"), std::string::npos) << key << context_;
    EXPECT_EQ(FrameLook(t_[key + ".addLooks"]), c.addLook) << key << context_;
    EXPECT_EQ(FrameLook(t_[key + ".mainLooks"]), c.mainLook) << key << context_;
  }
}

// The user's own TextDesk profile in the installation, whose row for an
// enabled software break (222) has no hint; the source service's commands.
struct SourceHintsScript {
  static constexpr const char* kName = "sourcehints";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_SOURCE=C:\\w\\p\\main.c"}; }
  static void Prepare(Road& road) {
    const fs::path folder = road.Root() / "Config" / "Addins" / "TextDesk";
    std::ifstream in(folder / "TextDeskEng.INI", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string hint = "TagToolHint____05=";
    const std::size_t at = text.find(hint + "Software Break");
    hintRemoved = at != std::string::npos && text.find("TagNumber______05=222") != std::string::npos;
    if (hintRemoved) text.erase(at + hint.size(), std::string("Software Break").size());
    std::ofstream(folder / "TextDesk.INI", std::ios::binary) << text;
  }
  inline static bool hintRemoved = false;
};

class SourceHintsOnSimulator : public RoadSuite<SourceHintsScript> {};

TEST_F(SourceHintsOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["open"], "0x0 1") << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

// The tip of the gutter's event column: a disabled break shows its row's
// hint with the disabled state's text; an enabled break, whose row in the
// user's profile has no hint, shows none, as the server gives a break no
// trigger to name.
TEST_F(SourceHintsOnSimulator, EventTagTipsComeFromTheUsersProfile) {
  ASSERT_TRUE(SourceHintsScript::hintRemoved);
  ASSERT_EQ(t_["off.disabled"], "0x0") << context_;
  EXPECT_EQ(t_["off.tip"], "Software Break(Disabled)|") << context_;
  // The enabled break's tag, in the software break's line colour.
  EXPECT_NE(t_["on.looks"].find(std::string("/1:") + kSoftBreakBack), std::string::npos) << context_;
  EXPECT_EQ(t_["on.trigger"], "0x8004FF00") << context_;
  EXPECT_EQ(t_["on.tip"], "|") << context_;
}

// The source service's own commands reach it from the host: the editor
// options (enabled), deleting every breakpoint (enabled with breaks and a
// stopped target), the browse box's mode (enabled, checked in the function
// mode it starts in); the delete command empties the server's list and the
// window's gutter.
TEST_F(SourceHintsOnSimulator, TheSourceServicesCommandsRunFromTheHost) {
  EXPECT_EQ(t_["service.cmdui39208"], "0x1 ") << context_;
  EXPECT_EQ(t_["service.cmdui39421"], "0x1 ") << context_;
  EXPECT_EQ(t_["service.cmdui39569"], "0x3 ") << context_;
  EXPECT_EQ(t_["cleared.items"], "0") << context_;
  EXPECT_EQ(t_["cleared.marks"], "") << context_;
}

}  // namespace
