/*
 * Connects the assemble window's add-in to its host and routes what the host sends afterwards.
 * ConnectShell fills the shared Addin() state step by step, and the notification and command
 * handlers then work from that state and from the bar and view reached through Window. Link and
 * window-state notifications are handled even with the window hidden, while refreshes and edit
 * commands need a visible view. DisconnectShell gives the offered objects back and lifts the block
 * on writing.
 */
#include "addin.h"

#include "assemblebar.h"
#include "assembleview.h"
#include "cuehost/service.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "toolkit/mdiframe.h"

namespace instrview {
namespace {

constexpr LONG kShowCommand = 39427;

// Any nonzero number counts as true, so VARIANT_TRUE, which is -1, does too; a value that does not
// convert to a number is false.
bool NotifyFlag(const VARIANT& v) {
  const VARIANT* p = &dbgwin::Referred(v);
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(p), 0, VT_I4))) return false;
  return copy.lVal != 0;
}

}  // namespace

// The static list lives as long as the module, which matters because ConnectShell hands its
// address to the font settings.
std::vector<zaddin::ColorItem>& ColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {11296, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11008, "WriteModify", RGB(255, 0, 0), zaddin::kAutoColor, RGB(255, 0, 0), zaddin::kAutoColor},
  };
  return items;
}

// The downcast holds because ConnectShell creates the service as a CService.
dbgwin::PendingShowStates* ShowStates() {
  auto* service = static_cast<CService*>(Addin().service);
  return service ? &service->showStates() : nullptr;
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  if (id == 0x200D) {
    Window::KeepOpen(Manager().Get(),
                     {.key = "Assemble", .whenStatesKept = true, .markModified = true, .reopenOnOne = true},
                     NotifyFlag(v1), nullptr, [] {
                       if (Addin().service) Addin().service->OpenWindow();
                     });
    return S_OK;
  }
  if (id == 0x2700) {
    dbgwin::AnswerPresenceQuery(v1);
    return S_OK;
  }
  if (id == 0x2400) {
    // Without a clear answer from LinkSuspended the flag keeps its value. While it is set,
    // CAssembleAuto::Write returns without touching target memory.
    if (const auto down = dbgwin::LinkSuspended(v1)) Addin().blocked = *down;
    return S_OK;
  }
  CAssembleView* view = Window::View();
  if (!view || !Window::Visible()) return S_OK;
  switch (id) {
    case 0x2010:
      if (view->Editing()) view->OnEditFocusLost();
      break;
    case 0x2011:
    case 0x2020:
    case 0x2022:
    case 0x2801:
    case 0x2802:
    case 0x2811:
      view->Refresh();
      break;
    case 0x2100:
      // Takes a 16-bit 1 alone; unlike NotifyFlag it converts no other type.
      if (v1.vt == VT_I2 && v1.iVal == 1) view->Refresh();
      break;
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  // Attach comes first since the later steps use the host and cue service it leads to. A failed
  // step gives S_FALSE, which passes SUCCEEDED, so callers have to compare with S_OK.
  AddinState& state = Addin();
  if (!state.Attach(app, cookie, {{"PilotHubLib.MemoryCommand", pilothub::IID_IMemoryCommand, &state.memory}}))
    return S_FALSE;
  if (!state.FindCueService()) return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, 8244, 8245, 11295, kShowCommand, 17374,
                                      {{39180, 17442}, {39426, 17443}, {39424, 17444}, {39425, 17445}}))
    return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CService>("Service", IID_IService, state.service)) return S_FALSE;
  if (!dbgwin::MakeOfferedFontColor(Window::FontSettings("InstrView", 17374, &ColorItems()), state.fontColor))
    return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CAssembleAuto>("Assemble", IID_IDispatch, state.assembleAuto)) return S_FALSE;
  state.KeepVersion();
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Disconnect(state.assembleAuto, state.memory);
  state.blocked = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kShowCommand) {
    // A bar made here is taken as a hidden one.
    const bool existed = Addin().bar != nullptr;
    if (!Window::Made() || !Addin().service) return;
    // A bar that Made() has just created may already count as visible; without the earlier look at
    // the pointer, the first use of the command could close the window instead of opening it.
    if (existed && Window::Visible())
      Addin().service->CloseWindow();
    else
      Addin().service->OpenWindow();
    return;
  }
  if ((id == 57634 || id == 57635 || id == 57637) && Window::Visible())
    if (CAssembleView* view = Window::View()) view->RunCommand(static_cast<UINT>(id));
}

// For ids other than the four handled here flags stays as the caller set it; for the edit commands
// 0 means disabled.
void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  if (id == kShowCommand) {
    flags = Window::CommandFlags();
    return;
  }
  if (id == 57634 || id == 57635 || id == 57637) {
    CAssembleView* view = Window::View();
    flags = view && Window::Visible() && view->CommandEnabled(static_cast<UINT>(id)) ? zaddin::CMDUI_ENABLE : 0;
  }
}

}  // namespace instrview
