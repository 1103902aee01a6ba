// The running add-in's connection part over the debugger server's command
// objects: the Kavel target-setting commands at the host, the breakpoint
// routines the core asks, the stand-alone notifications and the pages'
// live calls.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../src/hostpartners.h"
#include "conn/intpage.h"
#include "debuggerfakes/fakememory.h"
#include "doubles.h"
#include "oleaut/bstr.h"

namespace {

using runctl_test::RecordingHost;

// A connected Kavel board: the manager, the execution, target and Kavel
// target commands in one object.
class Board : public zc::ComClass<Board, dbgfake::ManagerDefaults, dbgfake::ExecutionCommandDefaults,
                                  dbgfake::TargetCommandDefaults, dbgfake::TargetKavelCommandDefaults> {
 public:
  bool connected = true, running = false;
  SHORT calder = -1, resetControl = 2, standAlone = 1, romCorrectionOffered = 1;
  LONG resetDisable = 0;
  HRESULT setResult = S_OK;
  std::map<std::string, SHORT> kavel = {{"RomCorrection", 0}, {"BootRomAccess", 1}, {"SecurityProgram", 0}};
  std::map<std::string, std::string> profile;  // "Section/Key"
  std::vector<std::string> log;

  RUNCTL_TEST_SLOT_ONLY_DISPATCH

  // Manager: S_OK while a target is connected.
  HRESULT IsNotConnected() override { return connected ? S_OK : S_FALSE; }
  HRESULT GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) override {
    auto it = profile.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = zo::BstrFromAnsi(it == profile.end() ? zo::AnsiFromBstr(fallback) : it->second);
    return S_OK;
  }
  HRESULT GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) override {
    auto it = profile.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
    *value = it == profile.end() ? fallback : std::stol(it->second);
    return S_OK;
  }
  HRESULT SetProfileModified(SHORT modified) override {
    return Log("SetProfileModified(" + std::to_string(modified) + ")");
  }
  HRESULT ShowErrorMessage(LONG code, BSTR) override {
    char text[32];
    std::snprintf(text, sizeof text, "ShowErrorMessage(0x%08X)", static_cast<unsigned>(code));
    return Log(text);
  }
  // Execution: S_OK while the target runs.
  HRESULT IsStopped() override { return running ? S_OK : S_FALSE; }
  HRESULT GetResetDisable(LONG* value) override { return *value = resetDisable, S_OK; }
  HRESULT GetResetControl(SHORT* value) override { return *value = resetControl, S_OK; }
  // Target.
  HRESULT IsBootModeTarget(SHORT* value) override { return *value = calder, S_OK; }
  HRESULT IsStandAloneMode(SHORT* value) override { return *value = standAlone, S_OK; }
  HRESULT SetStandAloneMode(SHORT value) override { return Log("SetStandAloneMode(" + std::to_string(value) + ")"); }
  // Kavel target.
  HRESULT HasRomCorrection(SHORT* value) override { return *value = romCorrectionOffered, S_OK; }
  HRESULT GetRomCorrection(SHORT* value) override { return Get("RomCorrection", value); }
  HRESULT SetRomCorrection(LONG value) override { return Set("RomCorrection", value); }
  HRESULT GetBootRomAccess(SHORT* value) override { return Get("BootRomAccess", value); }
  HRESULT SetBootRomAccess(LONG value) override { return Set("BootRomAccess", value); }
  HRESULT GetSecurityProgram(SHORT* value) override { return Get("SecurityProgram", value); }
  HRESULT SetSecurityProgram(LONG value) override { return Set("SecurityProgram", value); }

 private:
  HRESULT Log(const std::string& call) {
    log.push_back(call);
    return S_OK;
  }
  HRESULT Get(const std::string& name, SHORT* value) {
    auto it = kavel.find(name);
    if (it == kavel.end()) return E_FAIL;
    *value = it->second;
    return S_OK;
  }
  HRESULT Set(const std::string& name, LONG value) {
    log.push_back("Set" + name + "(" + std::to_string(value) + ")");
    if (setResult == S_OK) kavel[name] = static_cast<SHORT>(value);
    return setResult;
  }
};

class LivePartnersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"PilotHubLib.Manager", "PilotHubLib.ExecutionCommand", "PilotHubLib.TargetCommand",
                             "PilotHubLib.TargetKavelCommand"})
      host_->objects[name] = static_cast<pilothub::IManager*>(board_.Get());
    for (const char* name : {"PilotHubLib.EventCommand", "PilotHubLib.MemoryCommand", "PilotHubLib.RegisterCommand"})
      host_->objects[name] = static_cast<pilothub::IEventCommand*>(target_.Get());
    partners_.SetCookie(7);
    partners_.Bind();
  }
  void TearDown() override { partners_.Release(); }

  // The commands of 39572-39574 the host holds, counting repeats.
  std::multiset<LONG> HeldCommands() const {
    std::multiset<LONG> held;
    for (const std::string& call : host_->calls) {
      for (LONG id : {39572L, 39573L, 39574L}) {
        const std::string text = std::to_string(id);
        if (call.rfind("AddCommand(", 0) == 0 && call.find("," + text + ",") != std::string::npos) held.insert(id);
        if (call == "RemoveCommand(" + text + ")" && held.count(id)) held.erase(held.find(id));
      }
    }
    return held;
  }

  zc::ComPtr<zc::ComObject<RecordingHost>> host_ = zc::MakeObject<RecordingHost>();
  zc::ComPtr<zc::ComObject<Board>> board_ = zc::MakeObject<Board>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeMemoryTarget>> target_ = zc::MakeObject<dbgfake::FakeMemoryTarget>();
  runctl::HostPartners partners_{host_.Get()};
};

TEST_F(LivePartnersTest, SettingCommandsFollowConnectionsWithoutDuplicates) {
  for (int round = 0; round < 2; ++round) {
    partners_.AddRomCorrectionCommand();     // 0x2000
    partners_.AddBootSecurityCommands();     // 0x2008
    partners_.RemoveBootSecurityCommands();  // 0x2001
    partners_.RemoveRomCorrectionCommand();
    partners_.RemoveStandAloneCommand();
  }
  EXPECT_TRUE(HeldCommands().empty());
  EXPECT_TRUE(host_->Called("EntrySystemToolButton(59406,39573)"));
  EXPECT_TRUE(host_->Called("DeleteSystemToolButton(59406)"));
  EXPECT_TRUE(host_->Called("RemoveCommand(39571)"));
  partners_.AddRomCorrectionCommand();
  partners_.AddBootSecurityCommands();
  EXPECT_EQ(HeldCommands(), (std::multiset<LONG>{39572, 39573, 39574}));
}

TEST_F(LivePartnersTest, BootRomAccessOutsideZeroAndOneOffersNoBootCommands) {
  for (SHORT value : {-1, 2}) {
    board_->kavel["BootRomAccess"] = value;
    host_->calls.clear();
    partners_.AddBootSecurityCommands();
    EXPECT_TRUE(HeldCommands().empty()) << value;
    EXPECT_FALSE(host_->Called("EntrySystemToolButton(59406,39573)")) << value;
  }
}

TEST_F(LivePartnersTest, CommandStatesAndTogglesReachTheKavelTarget) {
  EXPECT_EQ(partners_.TargetSettingState(39572), 5);
  EXPECT_EQ(partners_.TargetSettingState(39573), 3);
  EXPECT_EQ(partners_.TargetSettingState(39574), 5);
  board_->running = true;
  EXPECT_EQ(partners_.TargetSettingState(39573), 4);
  board_->running = false;
  board_->romCorrectionOffered = 0;
  EXPECT_EQ(partners_.TargetSettingState(39572), 4);

  // Boot-ROM access marks the profile, ROM correction does not.
  EXPECT_EQ(partners_.ToggleTargetSetting(39573), S_OK);
  EXPECT_EQ(board_->log, (std::vector<std::string>{"SetBootRomAccess(0)", "SetProfileModified(1)"}));
  board_->log.clear();
  EXPECT_EQ(partners_.ToggleTargetSetting(39572), S_OK);
  EXPECT_EQ(board_->log, (std::vector<std::string>{"SetRomCorrection(1)"}));
  board_->log.clear();
  board_->setResult = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(partners_.ToggleTargetSetting(39574), static_cast<HRESULT>(0x80045123));
  EXPECT_EQ(board_->log, (std::vector<std::string>{"SetSecurityProgram(1)"})) << "a refusal marks nothing";
}

TEST_F(LivePartnersTest, BreakpointsBlockedByResetConnectedOrFromTheProfile) {
  const struct {
    bool connected;
    SHORT calder, control;
    LONG disable;
    const char* type;
    const char* profileDisable;
    bool blocked;
  } cases[] = {
      {true, -1, 2, 0, "", "", true},
      {true, 0, 2, 0, "", "", false},
      {true, -1, 1, 0, "", "", false},
      {true, -1, 2, 1, "", "", false},
      {false, -1, 2, 0, "ocd(vorn/h1)", "0", true},
      {false, -1, 2, 0, "OCD(Vorn/H1)", "1", false},
      {false, -1, 2, 0, "OCD(Vorn/H2)", "0", false},
  };
  for (const auto& c : cases) {
    board_->connected = c.connected;
    board_->calder = c.calder;
    board_->resetControl = c.control;
    board_->resetDisable = c.disable;
    board_->profile = {{"Connection/TargetType", c.type}};
    if (*c.profileDisable) board_->profile["Execution/TargetResetDisable"] = c.profileDisable;
    EXPECT_EQ(partners_.AreBreakpointsBlockedByReset(), c.blocked) << c.connected << " " << c.type;
  }
}

TEST_F(LivePartnersTest, ResetDisableOffTurnsEnabledEventsOffWithTheMessage) {
  for (std::uint32_t id : {1u, 2u, 3u}) {
    dbgfake::FakeEvent event;
    event.id = id;
    event.enabled = id != 2;
    target_->events.push_back(event);
  }
  partners_.DisableActiveEvents();
  EXPECT_FALSE(target_->events[0].enabled);
  EXPECT_FALSE(target_->events[2].enabled);
  EXPECT_EQ(target_->Count("SetEventsEnabled"), 2);
  EXPECT_EQ(board_->log, (std::vector<std::string>{"ShowErrorMessage(0xE10BFF00)"}));
  board_->log.clear();
  partners_.DisableActiveEvents();
  EXPECT_TRUE(board_->log.empty()) << "nothing enabled: no message";
  EXPECT_EQ(partners_.AllEvents(), (std::vector<ULONG>{1, 2, 3}));
}

TEST_F(LivePartnersTest, StandAloneNotificationsAndTheOptionFlag) {
  EXPECT_TRUE(partners_.IsTargetOptionSet());
  board_->standAlone = 0;
  EXPECT_FALSE(partners_.IsTargetOptionSet());
  // Target state 8 without a completed change: 0x2400 with state 7 only.
  host_->calls.clear();
  partners_.ResumeAfterStandAlone();
  EXPECT_EQ(host_->calls, (std::vector<std::string>{"CallNotify(9216)"}));
}

TEST_F(LivePartnersTest, ChecksOfTheDebugLevelAndTheDisassemblyFlag) {
  EXPECT_EQ(partners_.GetMemoryReadDisasmFlag(), 1) << "no module knows the name";
  EXPECT_TRUE(partners_.CanChangeDebugLevel()) << "stopped";
  board_->running = true;
  EXPECT_FALSE(partners_.CanChangeDebugLevel()) << "running, no module allows it";
  EXPECT_FALSE(partners_.HasProfileDebugLevel());
  board_->profile["System/DebugLevel"] = "2";
  EXPECT_TRUE(partners_.HasProfileDebugLevel());
}

TEST_F(LivePartnersTest, PagesReadTheRegisterAndTheKavelSettingsLive) {
  dbgfake::FakeRegisterEntry iffRegister;
  iffRegister.name = "IFF";
  iffRegister.value = 5;
  iffRegister.width = 3;
  target_->registerGroups[0] = {iffRegister};
  target_->registerGroups[1] = {iffRegister};  // the width comes from set 1
  runctl::conn::PagePartners& pages = partners_.PagePartners();
  ULONG iff = 0;
  LONG bits = 0;
  EXPECT_EQ(pages.GetRegisterValue("IFF", iff), S_OK);
  EXPECT_EQ(pages.GetRegisterWidth("IFF", bits), S_OK);
  EXPECT_EQ(iff, 5u);
  EXPECT_EQ(bits, 3);
  SHORT value = 0;
  EXPECT_EQ(pages.GetKavelSetting(runctl::conn::KavelSetting::BootRomAccess, value), S_OK);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(pages.SetKavelSetting(runctl::conn::KavelSetting::SecurityProgram, 1), S_OK);
  EXPECT_EQ(board_->kavel["SecurityProgram"], 1);
  EXPECT_FALSE(pages.IsNotConnected());
  SHORT control = 0;
  EXPECT_EQ(pages.GetResetControl(control), S_OK);
  EXPECT_EQ(control, 2);
}

}  // namespace
