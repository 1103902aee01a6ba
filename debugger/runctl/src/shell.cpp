#include "runctl/shell.h"

#include <algorithm>
#include <cstdint>

#include "addin/addin.h"
#include "conn/liveobjects.h"
#include "dbgfunc/targetkind.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "win/text.h"

namespace runctl {
namespace {

constexpr LONG kByPosition = 0x400;
constexpr LONG kToolBarId = 59398;
constexpr LONG kSharedToolBarId = 59401;
constexpr UINT kDebuggerMenu = 9004;
constexpr UINT kInterruptMenu = 9098;

// A host answer: the call succeeded and its BOOL result is non-zero (read
// through a reference, so after the call whatever the argument order).
bool Answered(HRESULT hr, const LONG& result) { return SUCCEEDED(hr) && result != 0; }

LONG MenuArg(HMENU menu) { return static_cast<LONG>(static_cast<std::uint32_t>(menu)); }

// The first line of a text.
std::string CaptionOf(const std::string& text) { return text.substr(0, text.find('\n')); }

std::vector<std::string> CaptionList(const std::string& captions) {
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start <= captions.size()) {
    const std::size_t end = captions.find('\n', start);
    list.push_back(captions.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return list;
}

// Registration order of the run-control commands at connection.
constexpr struct {
  LONG id;
  UINT text;
} kRunCommands[] = {{ID_SKIPI, 11109},     {ID_SKIP, 11108},          {ID_FINISH, 11110},    {ID_NEXTI, 11107},
                    {ID_NEXT, 11106},      {ID_STEPI, 11105},         {ID_STEP, 11104},      {ID_STOP, 11103},
                    {ID_GO, 11100},        {ID_STEPINTERRUPT, 17341}, {ID_INTERRUPT, 17340}, {ID_DEBUGOPTION, 11285},
                    {ID_DEBUGMODE, 11113}, {ID_RUNHERE, 11112},       {ID_MOVEHERE, 11111},  {ID_RESET, 11102},
                    {ID_RESETGO, 11101}};

// The tree view's commands, registered without routing.
constexpr struct {
  LONG id;
  UINT text;
} kTreeCommands[] = {{39443, 17440}, {39438, 17391}, {39437, 17390}, {39436, 17389}, {39463, 17388},
                     {39459, 17387}, {39455, 17386}, {39449, 17385}, {39445, 17384}, {39444, 17383},
                     {39435, 17381}, {39176, 17380}, {39177, 17379}, {39170, 17378}, {39174, 17382}};

constexpr LONG kToolButtons[] = {ID_GO,    ID_STOP,   ID_STEP,    ID_STEPI,    ID_NEXT,
                                 ID_NEXTI, ID_FINISH, ID_RUNHERE, ID_DEBUGMODE};

constexpr LONG kImageCommands[] = {39000, 39003, 39004, 39005, 39006, 39007, 39010, 39008, 39009,
                                   39002, 39001, 39171, 39172, 39508, 39509, 39174, 39458, 39448,
                                   39013, 39570, 39526, 39571, 39572, 39574, 39573, 39575};

const LONG kCategoryRun[] = {39000, 39003, 39002, 39001, 39171, 39172, 39004, 39005,
                             39006, 39007, 39010, 39008, 39009, 39013, 39174};
const LONG kCategorySettings[] = {39508, 39509, 39415};
const LONG kCategoryTree[] = {39170, 39177, 39176};
const LONG kCategoryOne[] = {39435};
const LONG kCategoryProfiles[] = {39444, 39445, 39449, 39455, 39459, 39463, 39436, 39437, 39438};
const LONG kCategoryLast[] = {39443};

LONG VariantLong(const VARIANT& v) {
  const VARIANT* p = &v;
  if (p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal) p = p->pvarVal;
  switch (p->vt) {
    case VT_I4:
    case VT_INT:
      return p->lVal;
    case VT_UI4:
    case VT_UINT:
      return static_cast<LONG>(p->ulVal);
    case VT_I2:
      return p->iVal;
    case VT_UI2:
      return p->uiVal;
    case VT_BOOL:
      return p->boolVal ? 1 : 0;
    case VT_I1:
      return p->cVal;
    case VT_UI1:
      return p->bVal;
    default:
      return 0;
  }
}

}  // namespace

Shell::Shell(HINSTANCE resources, Partners& partners, RunService& service)
    : resources_(resources), partners_(partners), service_(service) {}

Shell::~Shell() {
  if (menu_) DestroyMenu(menu_);
}

std::string Shell::Text(UINT id, const char* fallback) const {
  std::string text;
  zres::LoadText(resources_, id, text);
  return text.empty() ? std::string(fallback) : text;
}

std::string Shell::ToolPath() const { return CaptionOf(Text(11257, "Tools")); }
std::string Shell::OptionPath() const { return ToolPath() + "\n" + CaptionOf(Text(11332, "Option")); }

bool Shell::Add(LONG id, UINT text, LONG route) {
  CComBSTR name(Text(text));
  LONG result = 0;
  if (!Answered(app_->AddCommand(name.m_str, id, route, cookie_, &result), result)) return false;
  added_.push_back(id);
  return true;
}

bool Shell::Remove(LONG id) {
  added_.erase(std::remove(added_.begin(), added_.end(), id), added_.end());
  LONG result = 0;
  return Answered(app_->RemoveCommand(id, cookie_, &result), result);
}

bool Shell::InsertItem(const std::string& path, LONG position, LONG flags, LONG id, LONG route) {
  CComBSTR menu(path);
  LONG result = 0;
  return Answered(app_->InsertMenu(menu.m_str, position, flags, id, route, cookie_, &result), result);
}

bool Shell::InsertPopup(const std::string& path, LONG position, HMENU popup, const std::string& caption) {
  CComBSTR menu(path), text(caption);
  LONG result = 0;
  return Answered(
      app_->InsertPopupMenu(menu.m_str, position, kByPosition, MenuArg(popup), text.m_str, cookie_, &result), result);
}

bool Shell::Category(UINT name, const LONG* ids, LONG count) {
  CComBSTR text(Text(name));
  std::vector<LONG> list(ids, ids + count);
  LONG result = 0;
  return Answered(app_->SetCommandCategory(text.m_str, list.data(), count, cookie_, &result), result);
}

bool Shell::KeyBinding(LONG table) {
  LONG result = 0;
  return Answered(
      app_->AddKeyBinding(static_cast<LONG>(static_cast<std::uint32_t>(resources_)), table, cookie_, &result), result);
}

HRESULT Shell::Connect(zaddin::IApplication* app, bool first, LONG cookie) {
  app_ = app;
  cookie_ = cookie;
  added_.clear();
  popupInserted_ = toolBarEntered_ = false;
  if (!app_) return S_FALSE;
  LONG result = 0;
  // Command images, once per installation.
  if (first) {
    std::vector<LONG> images(std::begin(kImageCommands), std::end(kImageCommands));
    if (!Answered(app_->SetBitmapInfo(static_cast<LONG>(static_cast<std::uint32_t>(resources_)), 8242, 8243,
                                      images.data(), static_cast<LONG>(images.size()), cookie_, &result),
                  result))
      return S_FALSE;
  }
  // The debugger menu and the Reset texts.
  const std::string caption = Text(11116);
  if (menu_) DestroyMenu(menu_);
  menu_ = LoadMenuA(resources_, MAKEINTRESOURCEA(kDebuggerMenu));
  HMENU popup = menu_ ? GetSubMenu(menu_, 0) : HMENU();
  if (!popup) return S_FALSE;
  char buffer[256] = {};
  GetMenuStringA(menu_, ID_RESET, buffer, sizeof buffer, MF_BYCOMMAND);
  resetText_ = buffer;
  resetDisabledText_ = Text(17621);
  maskResetText_ = Text(17678);
  // The popup goes before the Tool menu.
  {
    CComBSTR empty("");
    BSTR captions = nullptr;
    app_->GetMenuCaptions(empty.m_str, &captions);
    const std::string list = zo::TakeText(captions);
    const std::string tool = CaptionOf(Text(11257, "Tools"));
    const std::size_t at = list.find(tool);
    const LONG position =
        at == std::string::npos ? 5 : static_cast<LONG>(std::count(list.begin(), list.begin() + at, '\n'));
    if (!InsertPopup("", position, popup, caption)) return Undo(), S_FALSE;
    popupInserted_ = true;
  }
  for (const auto& c : kRunCommands)
    if (!Add(c.id, c.text, TRUE)) return Undo(), S_FALSE;
  // The tool bar exists but starts hidden.
  {
    CComBSTR bar(Text(17362));
    for (LONG id : kToolButtons) {
      app_->EntrySystemToolButton(kToolBarId, bar.m_str, -1, 0, id, cookie_, &result);
      toolBarEntered_ = true;
    }
    app_->CreateSystemToolButton(-1, &result);
    app_->ShowToolBar(bar.m_str, FALSE, &result);
  }
  for (const auto& c : kTreeCommands)
    if (!Add(c.id, c.text, FALSE)) return Undo(), S_FALSE;
  Category(17366, kCategoryRun, std::size(kCategoryRun));
  Category(17367, kCategorySettings, std::size(kCategorySettings));
  Category(17364, kCategoryTree, std::size(kCategoryTree));
  Category(17365, kCategoryOne, std::size(kCategoryOne));
  Category(17368, kCategoryProfiles, std::size(kCategoryProfiles));
  Category(17373, kCategoryLast, std::size(kCategoryLast));
  KeyBinding(static_cast<LONG>(kDebuggerMenu));
  // The option command under Tool > Option, or a new Option popup there.
  {
    const std::string tool = ToolPath();
    const std::string option = CaptionOf(Text(11332, "Option"));
    CComBSTR path(tool);
    BSTR captions = nullptr;
    app_->GetMenuCaptions(path.m_str, &captions);
    const std::vector<std::string> list = CaptionList(zo::AnsiFromBstr(captions));
    SysFreeString(captions);
    const bool found =
        std::any_of(list.begin(), list.end(), [&](const std::string& c) { return zw::EqualNoCase(c, option); });
    if (found) {
      InsertItem(tool + "\n" + option, -1, kByPosition, ID_DEBUGOPTION, TRUE);
    } else {
      const std::string text =
          !option.empty() && (option[0] == 'O' || option[0] == 'o') ? "&" + option : option + "(&O)";
      if (HMENU sub = GetSubMenu(menu_, 17)) InsertPopup(tool, -1, sub, text);
    }
  }
  if (partners_.ShowModePane(true, false) != S_OK) return Undo(), S_FALSE;
  return S_OK;
}

void Shell::Undo() {
  if (!app_) return;
  LONG result = 0;
  const std::vector<LONG> added = added_;
  for (auto it = added.rbegin(); it != added.rend(); ++it) Remove(*it);
  if (toolBarEntered_) app_->DeleteSystemToolButton(kToolBarId, &result);
  if (popupInserted_) {
    CComBSTR path(CaptionOf(Text(11115)));
    app_->RemovePopupMenu(path.m_str, &result);
  }
  toolBarEntered_ = popupInserted_ = false;
}

void Shell::Disconnect() {
  partners_.DeleteModePane();
  if (menu_) {
    if (app_) {
      CComBSTR path(CaptionOf(Text(11115)));
      LONG result = 0;
      app_->RemovePopupMenu(path.m_str, &result);
    }
    DestroyMenu(menu_);
    menu_ = HMENU();
  }
  app_ = nullptr;
}

// ---- notifications

void Shell::EnterDebugMode() {
  LONG result = 0;
  // The Interrupt popup at the head of Tool > Option.
  if (HMENU interrupt = LoadMenuA(resources_, MAKEINTRESOURCEA(kInterruptMenu))) {
    if (HMENU sub = GetSubMenu(interrupt, 0)) InsertPopup(OptionPath(), 0, sub, Text(17339, "Interrupt"));
  }
  // The program reload command.
  const std::string reloadPath = CaptionOf(Text(17518));
  const LONG reload[] = {ID_RELOAD};
  if (Add(ID_RELOAD, 17517, TRUE) && InsertItem(reloadPath, 43008, 0x002, ID_RELOAD, TRUE) &&
      InsertItem(reloadPath, 43008, 0x800, 0, FALSE) && KeyBinding(11458))
    Category(17518, reload, 1);
  state_.haltReleaseMode = AddReleaseCpuCommand();
  partners_.ShowModePane(false, true);
  partners_.AddStandAloneCommand();
  partners_.AddRomCorrectionCommand();
  (void)result;
}

LONG Shell::AddReleaseCpuCommand() {
  const LONG mode = partners_.ConfigInt("Execution", "HaltRelease", 0);
  if (mode == 0) return 0;
  const LONG id = mode == 2 ? ID_RELEASECPU2 : ID_RELEASECPU;
  const UINT text = mode == 2 ? 17722 : 11487;
  if (!Add(id, text, TRUE)) return mode;
  HMENU popup = menu_ ? GetSubMenu(menu_, 0) : HMENU();
  const int count = popup ? GetMenuItemCount(popup) : 0;
  int position = count;
  for (int i = 0; i < count; ++i)
    if (GetMenuItemID(popup, i) == static_cast<UINT>(ID_RESET)) {
      position = i;
      break;
    }
  const LONG ids[] = {id};
  if (InsertItem(CaptionOf(Text(11115)), position + 1, 0x402, id, TRUE)) Category(17366, ids, 1);
  return mode;
}

void Shell::LeaveDebugMode() {
  partners_.RemoveBootSecurityCommands();
  partners_.RemoveRomCorrectionCommand();
  partners_.RemoveStandAloneCommand();
  CComBSTR path(OptionPath() + "\n" + CaptionOf(Text(17339, "Interrupt")));
  LONG result = 0;
  app_->RemovePopupMenu(path.m_str, &result);
  Remove(ID_RELOAD);
  if (state_.haltReleaseMode != 0) {
    Remove(state_.haltReleaseMode == 2 ? ID_RELEASECPU2 : ID_RELEASECPU);
    state_.haltReleaseMode = 0;
  }
  partners_.ShowModePane(false, false);
  if (state_.picPidCommandAdded) {
    Remove(ID_PICPID);
    state_.picPidCommandAdded = false;
  }
  state_.targetBusy = false;
  service_.SetTargetBusy(false);
}

void Shell::AddPicPidCommand() {
  const LONG ids[] = {ID_PICPID};
  if (Add(ID_PICPID, 17534, TRUE) && InsertItem(CaptionOf(Text(17364)), 54000, 0x002, ID_PICPID, TRUE))
    Category(17364, ids, 1);
}

HRESULT Shell::Notify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  if (!app_) return service_.OnNotify(id, v1, v2);
  LONG result = 0;
  switch (id) {
    case NOTIFY_STARTUP_DONE:
      return S_OK;  // the add-in binds the partners before the shell sees it
    case NOTIFY_DEBUG_ON:
      EnterDebugMode();
      break;
    case NOTIFY_DEBUG_OFF:
      LeaveDebugMode();
      break;
    case NOTIFY_ADDINS_UNLOADING:
      app_->DeleteSystemToolButton(kSharedToolBarId, &result);
      break;
    case NOTIFY_PROFILES_CHANGED:
      partners_.AddBootSecurityCommands();
      break;
    case NOTIFY_TOOLBARS:
      if (VariantLong(v1) == 0) app_->CreateSystemToolButton(-1, &result);
      break;
    case NOTIFY_STEP_OVER:
      state_.stepOverPending = VariantLong(v1) != 0;
      break;
    case NOTIFY_MEMORY_MAP:
      state_.memoryMapNotice = VariantLong(v2);
      break;
    case NOTIFY_TARGET_STATE:
      switch (VariantLong(v1)) {
        case 3:
          state_.cpuStopMode = true;
          break;
        case 4:
          state_.cpuStopMode = false;
          break;
        case 6:
          state_.targetBusy = true;
          service_.SetTargetBusy(true);
          break;
        case 7:
          state_.targetBusy = false;
          service_.SetTargetBusy(false);
          break;
        case 8:
          partners_.ResumeAfterStandAlone();
          break;
        default:
          break;
      }
      break;
    case NOTIFY_STANDALONE:
      if (VariantLong(v1) == 5) return partners_.RunStandAloneChange() ? S_FALSE : S_OK;
      break;
    case NOTIFY_LOAD_START:
      if (state_.picPidCommandAdded) {
        Remove(ID_PICPID);
        state_.picPidCommandAdded = false;
      }
      break;
    case NOTIFY_LOAD_END:
      if (partners_.LoadedProgramFlag()) {
        state_.picPidCommandAdded = true;
        AddPicPidCommand();
      }
      break;
    case NOTIFY_SCRIPT_STOP:
      state_.scriptStopRequested = true;
      break;
    default:
      break;
  }
  return service_.OnNotify(id, v1, v2);
}

// ---- commands

void ShowFailure(Partners& partners, HRESULT hr) {
  if (!FAILED(hr)) return;
  if ((hr & 0x7F0000) == 0x40000 && ((hr >> 8) & 0xFF) >= 2)
    partners.ShowErrorMessage(static_cast<LONG>(0xE10B0000u | (static_cast<ULONG>(hr) & 0xFFFF)), 0);
  else
    partners.ShowSystemErrorMessage(hr);
}

void Shell::ShowError(HRESULT hr) { ShowFailure(partners_, hr); }

HRESULT Shell::ToggleSetting(bool step) {
  if (!partners_.TargetConnected() && partners_.TargetInfoWord0() == dbgfunc::kTargetSimulator) return S_FALSE;
  LONG value = 0;
  HRESULT hr = step ? partners_.GetStepInterrupt(value) : partners_.GetInterrupt(value);
  if (SUCCEEDED(hr)) hr = step ? partners_.SetStepInterrupt(value ? 0 : 1) : partners_.SetInterrupt(value ? 0 : 1);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Shell::ReleaseCpuMode() {
  VARIANT argument = conn::VariantOf(VT_I2, &VARIANT::iVal, 0);
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = partners_.CallTargetFunction("ReleaseCpuMode", argument, &value);
  VariantClear(&value);
  if (FAILED(hr)) {
    ShowError(hr);
    return S_FALSE;
  }
  return S_OK;
}

HRESULT Shell::Command(LONG id) {
  using Member = HRESULT (RunService::*)();
  static constexpr struct {
    LONG id;
    Member member;
  } kServiceCommands[] = {{ID_GO, &RunService::Go},
                          {ID_RESETGO, &RunService::ResetGo},
                          {ID_RESET, &RunService::Reset},
                          {ID_STEP, &RunService::Step},
                          {ID_STEPI, &RunService::Stepi},
                          {ID_NEXT, &RunService::Next},
                          {ID_NEXTI, &RunService::Nexti},
                          {ID_SKIP, &RunService::Skip},
                          {ID_SKIPI, &RunService::Skipi},
                          {ID_FINISH, &RunService::Finish},
                          {ID_RUNHERE, &RunService::RunHere},
                          {ID_MOVEHERE, &RunService::MoveHere},
                          {ID_RELOAD, &RunService::ReloadProgram}};
  for (const auto& c : kServiceCommands)
    if (c.id == id) return (service_.*c.member)();
  switch (id) {
    case ID_STOP:
      zaddin::NotifyAddins(app_, NOTIFY_STOP_REQUESTED);
      return Running() ? service_.Stop() : S_OK;
    case ID_DEBUGMODE:
      return service_.SetDebugMode(!service_.DebugMode());
    case ID_DEBUGOPTION:
      partners_.ShowOptionSheet();
      return S_FALSE;
    case ID_INTERRUPT:
      return ToggleSetting(false);
    case ID_STEPINTERRUPT:
      return ToggleSetting(true);
    case ID_PICPID:
      partners_.SetPicPidDefaults();
      return S_FALSE;
    case ID_RELEASECPU:
    case ID_RELEASECPU2:
      return ReleaseCpuMode();
    case ID_STANDALONE:
      partners_.ShowStandAloneChangeDialog(0);
      return S_OK;
    case ID_ROMCORRECTION:
    case ID_BOOTROMACCESS:
    case ID_SECURITYPROGRAM: {
      const HRESULT hr = partners_.ToggleTargetSetting(id);
      if (FAILED(hr)) {
        ShowError(hr);
        return S_FALSE;
      }
      return S_OK;
    }
    default:
      return S_FALSE;
  }
}

// ---- enabling

bool Shell::Running() { return partners_.TargetConnected() && partners_.TargetRunning(); }

bool Shell::IsResetEnabled(bool forReset) {
  const bool mask = service_.IsMaskConnected();
  if (mask && forReset) {
    VARIANT argument, value;
    VariantInit(&argument);
    VariantInit(&value);
    const HRESULT hr = partners_.CallTargetFunction("GetMaskConnectResetEnable", argument, &value);
    if (hr != DISP_E_UNKNOWNNAME) {
      const LONG answer = VariantLong(value);
      VariantClear(&value);
      return answer != 0;
    }
    VariantClear(&value);
  } else if (mask) {
    return false;
  }
  return partners_.ConfigInt("Execution", forReset ? "Reset" : "ResetGo", 0) != 0;
}

bool Shell::IsStopModeResetBlocked() {
  return service_.DebugMode() && partners_.ConfigInt("Execution", "CheckStopModeForReset", 0) == 1 &&
         state_.cpuStopMode;
}

bool Shell::IsResetGoAllowed(bool running, bool busy) {
  if (!IsResetEnabled(false)) return false;
  if (running && partners_.ConfigInt("Execution", "ResetGoRun", 0) != 1) return false;
  if (busy) return false;
  return !IsStopModeResetBlocked();
}

void Shell::ResetUI(bool debug, bool busy, bool running, LONG& flags, std::string& text) {
  flags = debug && !busy ? zaddin::CMDUI_ENABLE : 0;
  if (IsStopModeResetBlocked()) {
    flags = 0;
    return;
  }
  const bool enabled = debug ? IsResetEnabled(true) : true;
  if (busy || (!enabled && running)) flags = 0;
  flags |= zaddin::CMDUI_TEXT;
  if (!enabled)
    text = resetDisabledText_;
  else
    text = service_.IsMaskConnected() ? maskResetText_ : resetText_;
}

HRESULT Shell::CommandUI(LONG id, LONG& flags, std::string& text) {
  using namespace zaddin;
  flags = 0;
  if (!partners_.WorkspaceOpen() || partners_.BuildRunning()) return S_OK;
  const bool running = Running();
  const bool debug = service_.DebugMode();
  const bool busy = state_.targetBusy;
  const bool restricted = partners_.AreBreakpointsBlockedByReset();
  LONG address = -1;
  switch (id) {
    case ID_GO:
      flags = running ? CMDUI_CHECK : CMDUI_UNCHECK | (busy ? 0 : CMDUI_ENABLE);
      break;
    case ID_RESETGO:
      flags = IsResetGoAllowed(running, busy) ? CMDUI_ENABLE : 0;
      break;
    case ID_RESET:
      ResetUI(debug, busy, running, flags, text);
      break;
    case ID_STOP:
      // Stop is offered while there is something to stop.
      flags = debug && running && !busy ? CMDUI_ENABLE : 0;
      break;
    case ID_STEP:
    case ID_STEPI:
      flags = !running && !busy ? CMDUI_ENABLE : 0;
      break;
    case ID_NEXT:
    case ID_NEXTI:
      flags = !running && !restricted && !busy ? CMDUI_ENABLE : 0;
      break;
    case ID_SKIP:
    case ID_SKIPI:
      flags = debug && !running && !busy ? CMDUI_ENABLE : 0;
      break;
    case ID_FINISH:
      flags = debug && !running && !restricted && !busy ? CMDUI_ENABLE : 0;
      break;
    case ID_DEBUGMODE:
      flags = CMDUI_ENABLE | CMDUI_TEXT;
      text = Text(debug ? 11114 : 11113);
      if (debug && partners_.ScriptRunning()) flags &= ~CMDUI_ENABLE;
      break;
    case ID_RUNHERE:
      if (running || restricted || busy) break;
      if (debug)
        flags = service_.GetCursorAddress(address) && address != -1 ? CMDUI_ENABLE : 0;
      else
        flags = service_.GetCursorProjectFile() ? CMDUI_ENABLE : 0;
      break;
    case ID_MOVEHERE:
      flags = debug && !running && !busy && service_.GetCursorAddress(address) && address != -1 ? CMDUI_ENABLE : 0;
      break;
    case ID_DEBUGOPTION:
      flags = running ? 0 : CMDUI_ENABLE;
      break;
    case ID_INTERRUPT:
    case ID_STEPINTERRUPT: {
      if (partners_.LoadState() == 0) break;
      LONG value = 0;
      if (id == ID_INTERRUPT)
        partners_.GetInterrupt(value);
      else
        partners_.GetStepInterrupt(value);
      flags = (running ? 0 : CMDUI_ENABLE) | (value ? CMDUI_UNCHECK : CMDUI_CHECK);
      break;
    }
    case ID_RELOAD:
      flags =
          partners_.TargetConnected() && !running && !busy && !partners_.LoadedFileName().empty() ? CMDUI_ENABLE : 0;
      break;
    case ID_PICPID:
      flags = partners_.LoadedProgramFlag() ? CMDUI_ENABLE : 0;
      break;
    case ID_RELEASECPU:
    case ID_STANDALONE:
      flags = running ? CMDUI_ENABLE : 0;
      break;
    case ID_ROMCORRECTION:
    case ID_BOOTROMACCESS:
    case ID_SECURITYPROGRAM:
      flags = running ? CMDUI_UNCHECK : partners_.TargetSettingState(id);
      break;
    case ID_RELEASECPU2:
      flags = state_.cpuStopMode ? CMDUI_ENABLE : 0;
      break;
    default:
      return S_FALSE;
  }
  return S_OK;
}

}  // namespace runctl
