// A recording double of the debugger tree's partners: profile files as
// maps of settings, an event list, timers and strings.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <memory>

#include "mfc/frame.h"
#include "oleaut/safearray.h"
#include "res/res.h"
#include "shell/waitcursor.h"
#include "tree/debugview.h"
#include "tree/treepartners.h"

namespace treefake {

// One entry of the fake event list. In the trees built by the tests a connection differs from a
// plain event by its kind and its members, which hold the numbers of other entries in
// Partners::events.
struct Event {
  LONG kind = 2;
  std::string text;
  LONG image = 0;
  LONG disabled = 0;
  std::vector<ULONG> members;
};

// Stands in for the partners in three ways: it answers questions from public fields that a test
// sets, keeps profile settings in maps, and records requests as text in calls. Most requests are
// recorded without being carried out, so a test that needs their effect sets the fields itself.
// Profile writes and RemoveEvents do change the stored data.
class Partners : public runctl::TreePartners {
 public:
  using Settings = std::map<std::string, std::string>;  // "Section/Key" -> value

  // An id without a text gives a recognizable substitute, for example "#5" for id 5, so tests need
  // to fill in just the strings they check.
  std::string String(UINT id) override {
    auto it = strings.find(id);
    return it != strings.end() ? it->second : "#" + std::to_string(id);
  }
  std::string ActiveProfile() override { return active; }
  std::string ProfileList() override { return list; }
  std::string CurrentProjectName() override { return project; }
  std::string WorkspaceName() override { return workspace; }

  // A missing key and an empty value both come back as an empty string. Asking for an unknown path
  // adds an empty file to the map.
  std::string ProfileFileString(const std::string& path, const std::string& section, const std::string& key) override {
    auto& file = files[path];
    auto it = file.find(section + "/" + key);
    return it != file.end() ? it->second : std::string();
  }
  LONG ProfileFileInt(const std::string& path, const std::string& section, const std::string& key,
                      LONG fallback) override {
    const std::string text = ProfileFileString(path, section, key);
    // Base 0 accepts the usual prefixes, so "0x10" reads as 16 and "010" as 8. A text that is no
    // number makes stol throw, and an empty one gives the fallback.
    return text.empty() ? fallback : std::stol(text, nullptr, 0);
  }
  // Gives the key into files for the active profile. A test sets activePath when the path must
  // differ from the name in active.
  std::string ActivePath() const { return activePath.empty() ? active : activePath; }
  LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) override {
    return ProfileFileInt(ActivePath(), section, key, fallback);
  }
  // The value is stored as decimal text, so a later GetProfileInt on the same profile reads it
  // back. The entry in writes leaves out the section.
  void WriteProfileInt(const std::string& section, const std::string& key, LONG value) override {
    files[ActivePath()][section + "/" + key] = std::to_string(value);
    writes.push_back(key + "=" + std::to_string(value));
  }
  // The slash is part of the compared prefix, so deleting "Tree" leaves a key such as
  // "Tree2/Width" alone. The loop goes on from the iterator that erase returns, since the erased
  // one is no longer valid.
  void DeleteProfileSection(const std::string& section) override {
    auto& file = files[ActivePath()];
    for (auto it = file.begin(); it != file.end();)
      it = it->first.rfind(section + "/", 0) == 0 ? file.erase(it) : std::next(it);
    calls.push_back("DeleteProfileSection " + section);
  }
  void SetProfileModified() override { calls.push_back("SetProfileModified"); }
  // Reads from a map of its own, apart from the profile files, so equal section and key names in
  // the two do not mix.
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override {
    auto it = config.find(section + "/" + key);
    return it != config.end() ? it->second : fallback;
  }
  // Stored without an entry in writes or calls, so a test finds the result in files.
  void WriteProfileFileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value) override {
    files[path][section + "/" + key] = value;
  }
  std::string ConfigString(const std::string& section, const std::string& key, const std::string& fallback) override {
    auto it = configText.find(section + "/" + key);
    return it != configText.end() ? it->second : fallback;
  }
  // Records the name but leaves active as it was. A test of what follows the switch has to set
  // active itself.
  HRESULT ActivateProfile(const std::string& name) override {
    calls.push_back("ActivateProfile " + name);
    return activateResult;
  }
  // The two lists grow together, so the same index gives the result code and the text of one
  // failure.
  void ShowFailure(HRESULT hr, const std::string& text) override {
    failures.push_back(hr);
    failureTexts.push_back(text);
  }
  void ShowHelp(const std::string& topic) override { calls.push_back("ShowHelp(" + topic + ")"); }
  std::string ProjectDevice() override { return device; }
  bool ScriptRunning() override { return scriptRunning; }
  bool QueryLeaveDebugMode() override {
    calls.push_back("QueryLeaveDebugMode");
    return leaveDebugMode;
  }

  bool DebugMode() override { return debugMode; }
  bool IsStopped() override { return stopped; }

  // The list is filled in even when breakpointListResult is set to a failure.
  HRESULT GetBreakpointList(std::vector<ULONG>& out) override {
    out = breakpoints;
    return breakpointListResult;
  }
  HRESULT GetTopLevelList(std::vector<ULONG>& out) override {
    out = topLevel;
    return S_OK;
  }
  HRESULT GetConnectionMembers(ULONG connection, std::vector<ULONG>& out) override {
    // An unknown number gets a default entry here, which is a plain event of kind 2 without
    // members.
    out = events[connection].members;
    return S_OK;
  }
  LONG GetEventKind(ULONG e) override { return events[e].kind; }
  std::string GetEventDisplayText(ULONG e) override { return events[e].text; }
  LONG GetEventImageIndex(ULONG e) override { return events[e].image; }
  HBITMAP GetEventImageList(LONG) override { return eventStrip; }
  // Returns the disabled field unchanged, so an event left at its default answers 0.
  LONG IsEventEnabled(ULONG e) override { return events[e].disabled; }
  LONG GetEventSensitive() override { return eventSensitive; }
  // A single event number is judged by its presence in changeable, so even an entry set to false
  // answers S_OK. Any other argument, such as a list, gets eventSetAnswer.
  HRESULT IsEnableEventSetRun(const VARIANT& argument) override {
    if (argument.vt == VT_UI4) return changeable.count(argument.ulVal) ? S_OK : S_FALSE;
    return eventSetAnswer;
  }

  bool IsTimerEnabled() override { return timerEnabled; }
  LONG GetTimerCount(LONG unit) override { return unit == 0 ? mainTimers : lapTimers; }
  // Unit 0 gives the settable main value. The other units add the index to a fixed text, such as
  // "123452" for index 2, so a test can tell the laps apart.
  std::string GetTimerValueText(LONG unit, LONG index) override {
    return unit == 0 ? mainValue : "12345" + std::to_string(index);
  }
  LONG GetTimerClock(LONG) override { return clock; }
  HRESULT GetLapExpandValueString(LONG lap, std::string& text) override {
    // Seven fields parted by '|', with the lap number at the end of the second. Lap 1 gives
    // "0|10001|2000|3000|4000|5000|6000".
    text = "0|1000" + std::to_string(lap) + "|2000|3000|4000|5000|6000";
    return S_OK;
  }
  // The request is recorded before the chosen result is returned, and clock keeps its value even
  // on success.
  HRESULT SetTimerClock(LONG unit, LONG c) override {
    calls.push_back("SetTimerClock(" + std::to_string(unit) + "," + std::to_string(c) + ")");
    return setClockResult;
  }
  LONG GetEnableUnit(LONG) override { return enableUnit; }
  std::string GetSimulatorCpuClock() override { return "20"; }
  HRESULT SetSimulatorCpuClock(const std::string& text) override {
    calls.push_back("SetSimulatorCpuClock(" + text + ")");
    return setCpuClockResult;
  }
  SHORT IsCpuClockFixed() override { return cpuClockFixed; }
  HINSTANCE Resources() override { return resources; }
  HRESULT ClearTimer(LONG unit, LONG number) override {
    calls.push_back("ClearTimer(" + std::to_string(unit) + "," + std::to_string(number) + ")");
    return S_OK;
  }
  HRESULT GetDebugLevel(const std::string&, LONG& level) override {
    level = 1;
    return S_OK;
  }
  // Writes a list of event numbers as text, such as "[101,102]", after following one by-reference
  // level. A variant that holds no array of VT_UI4 gives "[]".
  static std::string ListText(const VARIANT& v) {
    const VARIANT& list = v.vt == (VT_BYREF | VT_VARIANT) ? *v.pvarVal : v;
    std::string text = "[";
    if (list.vt == (VT_ARRAY | VT_UI4) && list.parray) {
      // These starting values describe an empty range, so the loop does not run if the bounds
      // can't be read.
      LONG lower = 0, upper = -1;
      SafeArrayGetLBound(list.parray, 1, &lower);
      SafeArrayGetUBound(list.parray, 1, &upper);
      for (LONG i = lower; i <= upper; ++i) {
        ULONG e = 0;
        SafeArrayGetElement(list.parray, &i, &e);
        // The comma depends on the lower bound and not on zero, so an array that starts at another
        // index is written the same way.
        text += (i > lower ? "," : "") + std::to_string(e);
      }
    }
    return text + "]";
  }
  static std::string ArgText(const VARIANT& v) {
    // Follows a reference to a single value. A reference to a list is left for ListText at the
    // end, which follows it itself.
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal->vt != (VT_ARRAY | VT_UI4)) return ArgText(*v.pvarVal);
    if (v.vt == VT_I4) return std::to_string(v.lVal);
    if (v.vt == VT_I2) return std::to_string(v.iVal);
    // The prefix keeps an unsigned event number apart from a signed value: 101 is written as
    // "u101" here and as "101" for VT_I4 or VT_I2.
    if (v.vt == VT_UI4) return "u" + std::to_string(v.ulVal);
    if (v.vt == VT_EMPTY) return "empty";
    if (v.vt == VT_BOOL) return v.boolVal ? "true" : "false";
    if (v.vt == VT_DISPATCH) return "item";
    // Types not handled above end here too and are written as "[]".
    return ListText(v);
  }
  // Writes a vector in the same form as ListText, so lists look alike in the record whichever way
  // they were passed.
  static std::string Joined(const std::vector<ULONG>& list) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + std::to_string(list[i]);
    return text + "]";
  }
  // Looks before indexing, so a question about an event without a trigger returns 0 and adds no
  // entry to the map.
  SHORT GetEventTrigger(ULONG e) override { return triggers.count(e) ? triggers[e] : 0; }
  // The first list is the event's own members and the second is set by the test. The fixed text
  // "t" makes it visible in a later record whether the caller passed the sequence's text on.
  HRESULT GetSequenceSettings(ULONG s, std::vector<ULONG>& l1, std::vector<ULONG>& l2, std::string& text) override {
    l1 = events[s].members;
    l2 = sequenceList2;
    text = "t";
    return S_OK;
  }
  // The new connection is recorded but not added to events, so the tree's data stays the same for
  // the next command.
  HRESULT AddConnection(const std::vector<ULONG>& list, SHORT kind, SHORT trigger) override {
    calls.push_back("AddConnection(" + Joined(list) + "," + std::to_string(kind) + "," + std::to_string(trigger) + ")");
    return S_OK;
  }
  HRESULT AddConnectionMember(ULONG c, ULONG e) override {
    calls.push_back("AddConnectionMember(" + std::to_string(c) + "," + std::to_string(e) + ")");
    return S_OK;
  }
  // The text comes last, so an empty one leaves a comma before the bracket, as in
  // "SetConnectionMembers(130,[132,133],1,7,)".
  HRESULT SetConnectionMembers(ULONG c, const std::vector<ULONG>& list, SHORT kind, SHORT trigger,
                               const std::string& text) override {
    calls.push_back("SetConnectionMembers(" + std::to_string(c) + "," + Joined(list) + "," + std::to_string(kind) +
                    "," + std::to_string(trigger) + "," + text + ")");
    return S_OK;
  }
  HRESULT SetSequence(ULONG s, const std::vector<ULONG>& l1, SHORT trigger, const std::vector<ULONG>& l2,
                      const std::string& text) override {
    calls.push_back("SetSequence(" + std::to_string(s) + "," + Joined(l1) + "," + std::to_string(trigger) + "," +
                    Joined(l2) + "," + text + ")");
    return S_OK;
  }
  HRESULT ReleaseEvent(ULONG e) override {
    calls.push_back("ReleaseEvent(" + std::to_string(e) + ")");
    return S_OK;
  }
  LONG HasResourceShortage() override { return 1; }
  LONG GetResourceShortageAction() override { return 0; }
  HRESULT ContainsBreakpoint(const std::vector<ULONG>&) override { return containsBreakpoint; }
  // Plays a call into another window's object. It first stores the prepared answers, then records
  // the call, and finally returns the prepared result. Since the answers come before the record, a
  // by-reference argument appears with its answered value.
  HRESULT CallWindow(const std::string& object, const std::string& member, const std::vector<VARIANT>& args,
                     VARIANT* result, HRESULT* raised, WORD kind = DISPATCH_METHOD) override {
    // The result stays untouched unless the test has prepared an answer under this member's name.
    if (result && boolAnswers.count(member)) {
      result->vt = VT_BOOL;
      result->boolVal = boolAnswers[member] ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // The argument list is constant, but a by-reference variant points to the caller's own
    // storage, which is how a dialog's answer gets back. The type picks the source: VT_I4 takes
    // dialogAnswers and VT_BOOL takes boolAnswers.
    for (const VARIANT& arg : args) {
      if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal->vt == VT_I4 && dialogAnswers.count(member))
        arg.pvarVal->lVal = dialogAnswers[member];
      if (arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal->vt == VT_BOOL && boolAnswers.count(member))
        arg.pvarVal->boolVal = boolAnswers[member] ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // A property read shows "?", a property write "=".
    const char* mark = kind == DISPATCH_PROPERTYGET ? "?" : kind == DISPATCH_PROPERTYPUT ? "=" : "";
    // A method call reads like "StopView.Service.OpenSeqSetDialog(...)", while reading a property
    // puts "?" before the bracket.
    std::string text = object + "." + member + mark + "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + ArgText(args[i]);
    calls.push_back(text + ")");
    // Plays an exception thrown by the called object. The call is already recorded by now,
    // windowResult is ignored, and raised has to point to a variable.
    if (FAILED(windowRaises)) {
      *raised = windowRaises;
      return DISP_E_EXCEPTION;
    }
    return windowResult;
  }
  HRESULT EnableEvents(const VARIANT& list, LONG flag) override {
    calls.push_back("EnableEvents(" + ListText(list) + "," + std::to_string(flag) + ")");
    return enableResult;
  }
  // Takes the listed events out of both folder lists, so a refresh afterwards no longer shows
  // them. Their entries in events remain.
  HRESULT RemoveEvents(const VARIANT& list) override {
    calls.push_back("RemoveEvents(" + ListText(list) + ")");
    // A prepared failure leaves both lists as they were and does not call onRemoved.
    if (FAILED(removeResult)) return removeResult;
    // The removal's notification rebuilds the folders.
    for (auto* lst : {&breakpoints, &topLevel})
      for (auto it = lst->begin(); it != lst->end();) it = Listed(list, *it) ? lst->erase(it) : std::next(it);
    // Called once the lists are shortened, so a refresh made from the callback sees the new state.
    // An unset callback is skipped.
    if (onRemoved) onRemoved();
    return S_OK;
  }
  // Searches the written list with a separator on both sides of the number, so 10 is not found in
  // "[101,102]". The four forms cover a number that is first, in the middle, last or alone.
  static bool Listed(const VARIANT& list, ULONG e) {
    const std::string text = ListText(list);
    const std::string n = std::to_string(e);
    return text.find("[" + n + ",") != std::string::npos || text.find("," + n + ",") != std::string::npos ||
           text.find("," + n + "]") != std::string::npos || text == "[" + n + "]";
  }
  // The three outputs are filled whatever displayResult says.
  HRESULT GetEventDisplayAddress(ULONG, std::string& file, LONG& value, LONG& start) override {
    file = displayFile;
    value = displayValue;
    start = displayStart;
    return displayResult;
  }
  HRESULT OpenSource(LONG kind, const std::string& file, LONG line, LONG address) override {
    calls.push_back("OpenSource(" + std::to_string(kind) + "," + file + "," + std::to_string(line) + "," +
                    std::to_string(address) + ")");
    return S_OK;
  }
  HRESULT CloseWorkspaceWindow() override {
    calls.push_back("CloseWindow");
    return closeResult;
  }
  HRESULT GetDocking(bool& d) override {
    d = docked;
    return S_OK;
  }
  // Recorded without changing docked, so GetDocking keeps giving the value the test chose.
  HRESULT PutDocking(bool d) override {
    calls.push_back(std::string("PutDocking ") + (d ? "1" : "0"));
    return S_OK;
  }
  // Searches the member lists of all events for the given number, so 142 leads to 140 in a tree
  // where 140 holds it. The map runs in ascending order, so the lowest connection wins if several
  // list the event. When none does, connection keeps its old value.
  HRESULT GetEventConnection(ULONG event, ULONG& connection) override {
    for (const auto& [number, e] : events)
      for (ULONG member : e.members)
        if (member == event) {
          connection = number;
          return S_OK;
        }
    return E_FAIL;
  }
  // Without a resource module set by the test there is no menu, and the caller gets a null handle.
  HMENU LoadTreeMenu() override { return resources ? LoadMenuA(resources, MAKEINTRESOURCE(9004)) : HMENU(); }
  HRESULT AddProfile(const std::string& path, bool first) override {
    calls.push_back("AddProfile(" + path + "," + (first ? "1" : "0") + ")");
    return addResult;
  }
  HRESULT RemoveProfile(const std::string& path, bool deleteFile) override {
    calls.push_back("RemoveProfile(" + path + "," + (deleteFile ? "1" : "0") + ")");
    return S_OK;
  }
  HRESULT RenameProfile(const std::string& oldPath, const std::string& newPath) override {
    calls.push_back("RenameProfile(" + oldPath + "," + newPath + ")");
    return S_OK;
  }
  bool OpenProjectFlag() override { return true; }
  // The converted path is the same as the one given, and it is filled in even when convertResult
  // is a failure.
  HRESULT ConvertOlderProfile(const std::string& path, SHORT kind, std::string& converted) override {
    calls.push_back("V2ZdpConvert(" + path + "," + std::to_string(kind) + ")");
    converted = path;
    return convertResult;
  }
  bool OpenProfileTemplate() override { return templateKinds; }
  void CreateTemplateProfile(const std::string& name, const std::string& folder, const std::string& addTo) override {
    calls.push_back("CreateFile(" + name + "," + folder + "," + addTo + ")");
  }
  // The entry "bad" is reported as unreadable while the call itself still succeeds, which lets a
  // test play a file with one damaged line.
  HRESULT ImportEventEntry(const std::string& text, bool breakpoints, bool& unreadable) override {
    calls.push_back(std::string(breakpoints ? "ImportBreak " : "ImportEvent ") + text);
    // Taken during the import, because a test that looks afterwards could not tell whether the
    // wait cursor was on.
    importWaitLevel = zsh::WaitCursorLevel();
    unreadable = text == "bad";
    return S_OK;
  }
  void ShowErrorMessage(LONG code, const std::string& text) override {
    char hex[16];
    // The cast to ULONG makes a negative code print as its 32-bit pattern, so -1 becomes FFFFFFFF.
    // The result is eight digits, which fit the buffer with the closing zero.
    std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(static_cast<ULONG>(code)));
    calls.push_back(std::string("ShowErrorMessage(0x") + hex + "," + text + ")");
  }
  // An empty chosenFile plays a cancelled dialog: it returns false and path becomes empty. The
  // filter is kept for the test to check.
  bool AskProfileFile(const std::string& filter, std::string& path) override {
    askedFilter = filter;
    path = chosenFile;
    return !chosenFile.empty();
  }
  // The question is recorded by its text alone, without the flags, and the same answer is given to
  // each question.
  int AskUser(const std::string& text, UINT) override {
    calls.push_back("Ask " + text);
    return answer;
  }
  bool RunProfileProperties(const std::string& path) override {
    calls.push_back("Properties " + path);
    return propertiesOk;
  }
  void ShowWarning(UINT id) override { calls.push_back("Warning " + std::to_string(id)); }
  void UpdateMappingPages() override { calls.push_back("UpdateMappingPages"); }
  void SetActiveDockWnd(HWND window) override { activeDock = window; }
  std::string AccelKeyString(UINT id) override {
    auto it = keys.find(id);
    return it != keys.end() ? it->second : std::string();
  }
  // Without a font face the outputs are left alone and the caller has to use its own font.
  bool ViewFont(std::string& face, LONG& height) override {
    if (fontFace.empty()) return false;
    face = fontFace;
    height = fontHeight;
    return true;
  }
  DWORD OwnCookie() override { return cookie; }

  HWND activeDock{};
  std::map<UINT, std::string> keys;
  std::string fontFace;
  LONG fontHeight = 0;
  DWORD cookie = 7;

  std::map<UINT, std::string> strings;
  std::string active, activePath, list, project, workspace;
  // Keyed by the profile's path first, then by "Section/Key".
  std::map<std::string, Settings> files;
  std::map<std::string, LONG> config;
  std::map<std::string, std::string> configText;
  std::vector<HRESULT> failures;
  std::vector<std::string> failureTexts;
  std::string device = "VornD2";
  bool scriptRunning = false, leaveDebugMode = true;
  HRESULT activateResult = S_OK;
  // A failure in windowRaises takes precedence over windowResult in CallWindow.
  HRESULT windowRaises = S_OK, windowResult = S_OK, enableResult = S_OK, removeResult = S_OK;
  HRESULT closeResult = S_OK;
  bool docked = true;
  HINSTANCE resources{};
  HBITMAP eventStrip{};
  std::map<ULONG, SHORT> triggers;
  std::vector<ULONG> sequenceList2;
  HRESULT containsBreakpoint = S_FALSE;
  // Keyed by the member name alone, so the same name on two objects shares one answer.
  std::map<std::string, LONG> dialogAnswers;
  std::map<std::string, bool> boolAnswers;
  HRESULT setClockResult = S_OK, setCpuClockResult = S_OK;
  LONG enableUnit = 0xF;
  SHORT cpuClockFixed = 0;
  HRESULT addResult = S_OK, convertResult = S_OK;
  bool templateKinds = true, propertiesOk = true;
  std::string chosenFile;
  std::string askedFilter;   // the filter of the last profile-file dialog
  // Stays at -1 until an entry has been imported, which tells "no import" from level 0.
  int importWaitLevel = -1;  // the wait cursor's level at the last entry imported
  int answer = 6;
  std::function<void()> onRemoved;
  std::string displayFile;
  LONG displayValue = 0, displayStart = 0;
  HRESULT displayResult = S_OK;
  // Profile integers written go to writes and most other requests go to calls, so the order
  // between the two kinds is not kept.
  std::vector<std::string> writes, calls;
  bool debugMode = false, stopped = true, timerEnabled = false;
  std::map<ULONG, Event> events;
  std::vector<ULONG> breakpoints, topLevel;
  HRESULT breakpointListResult = S_OK;
  LONG eventSensitive = 1;
  HRESULT eventSetAnswer = S_OK;
  // Used as a set: having the key is what counts. To make an event unchangeable again, erase its
  // entry.
  std::map<ULONG, bool> changeable;
  LONG mainTimers = 1, lapTimers = 0, clock = 1;
  std::string mainValue = "1234567.8";
};

// The tree made in a frame window of its own.
inline bool OpenTree(Partners& partners, std::unique_ptr<CFrameWnd>& parent, std::unique_ptr<runctl::CDebugView>& view,
                     const CRect& rect = CRect(0, 0, 400, 300)) {
  // An earlier view is destroyed before its replacement is created in the same parent, so a test
  // can call this again to reopen the tree.
  view.reset();
  // An existing frame is reused, which keeps the parent window the same across reopened trees.
  if (!parent) {
    parent = std::make_unique<CFrameWnd>();
    if (!parent->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400))) return false;
  }
  view = std::make_unique<runctl::CDebugView>(partners);
  // CreateView answers with a BOOL, which is turned into a bool for the caller's assertion.
  return view->CreateView(parent.get(), rect, 100) != FALSE;
}

}  // namespace treefake
