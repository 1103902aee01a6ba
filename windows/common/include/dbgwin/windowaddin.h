// What a debugger window add-in with one bar holds once: the bar in its
// state, how the service and the view reach it, its show command, the
// workspace's keep-open flag, the font-and-colour items of a window
// whose text has one colour and the add-in's disconnection.
//
//   AddinState& Addin();                 // the state, with a member bar
//   PendingShowStates* ShowStates();     // optional: what a hidden bar waits for
//   using Window = dbgwin::WindowAddin<&Addin, kBarId, &ShowStates>;
//   using Window = dbgwin::WindowAddin<&Addin, kBarId, &AddinState::pending, &View::AskSave>;
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "addin/addinbar.h"
#include "addin/fontcolor.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/profile.h"
#include "dbgwin/windowbar.h"
#include "dbgwin/windowservice.h"

namespace dbgwin {

// One "Text" item (string 11296) in automatic colours, kept for each
// add-in (Tag: its state).
template <class Tag>
std::vector<zaddin::ColorItem>& TextColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {11296, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
  };
  return items;
}

// StateOf answers the add-in's state, whose member bar holds the bar (null
// until made); BarId is the bar's id; ShowStatesOf (nullptr: none) is what
// the add-in keeps for hidden bars, forgotten with the bar: a function that
// answers it or a member of the state; BeforeDestroy (nullptr: none) is
// what the live view does before its bar goes (a member of the view).
template <auto StateOf, UINT BarId, auto ShowStatesOf = nullptr, auto BeforeDestroy = nullptr>
class WindowAddin {
 public:
  static auto*& Slot() { return StateOf().bar; }
  using Bar = std::remove_reference_t<decltype(*Slot())>;
  using State = std::remove_reference_t<decltype(StateOf())>;

  // The bar, made once in the main MDI frame: FALSE without the frame or
  // when it cannot be made.
  static BOOL Make() { return MakeBar(Slot(), BarId, States()); }
  // The bar after Make, null when there is none.
  static Bar* Made() { return Make() ? Slot() : nullptr; }
  static void Destroy() {
    if constexpr (!std::is_null_pointer_v<decltype(BeforeDestroy)>)
      if (auto* view = View()) (view->*BeforeDestroy)();
    DestroyBar(Slot(), States());
  }
  // The add-in's disconnection: the bar destroyed, then objects and the
  // state's core objects released.
  template <class... T>
  static void Disconnect(T*&... objects) {
    Destroy();
    ReleaseObjects(objects...);
    StateOf().ReleaseCore();
  }
  // How the window service reaches the bar.
  static const BarAccess& Access() {
    static const BarAccess access{[] { return Make(); }, []() -> CAddinBar* { return Slot(); }};
    return access;
  }
  // The bar's view while its window exists.
  static auto* View() { return LiveView(Slot()); }
  static bool Visible() { return BarShown(Slot()); }

  // The show command: toggled through the add-in's service; its menu
  // state (enabled, checked while the bar is shown).
  static void Toggle() { ToggleThroughService(StateOf().service, Visible()); }
  static LONG CommandFlags() { return WindowCommandFlags(Slot()); }

  // The workspace's save or load notification (KeepOpenFlag): saving, a
  // live view keeps its own state through saveView(view) first and a
  // hidden bar is destroyed; loading reopens the bar (Make), or through
  // reopen when given.
  template <class SaveView = std::nullptr_t>
  static void KeepOpen(pilothub::IManager* manager, const OpenFlag& flag, bool save, SaveView saveView = nullptr,
                       const std::function<void()>& reopen = nullptr) {
    KeepOpenFlag(
        manager, flag, save,
        [&] {
          if constexpr (!std::is_null_pointer_v<SaveView>)
            if (auto* view = View()) saveView(*view);
          if (Slot() && !Visible()) Destroy();
          return Slot() != nullptr;
        },
        reopen ? reopen : [] { Make(); });
  }

  static std::vector<zaddin::ColorItem>& ColorItems() { return TextColorItems<State>(); }
  // The font-and-colour settings of a view that redraws itself, with the
  // add-in's items (by default its one "Text" item).
  static zaddin::FontColorConfig FontSettings(std::string windowKey, UINT windowNameId,
                                              std::vector<zaddin::ColorItem>* items = &ColorItems()) {
    return ViewFontSettings<&View>(std::move(windowKey), windowNameId, items);
  }

 private:
  static PendingShowStates* States() {
    if constexpr (std::is_null_pointer_v<decltype(ShowStatesOf)>)
      return nullptr;
    else if constexpr (std::is_member_object_pointer_v<decltype(ShowStatesOf)>)
      return &(StateOf().*ShowStatesOf);
    else
      return ShowStatesOf();
  }
};

}  // namespace dbgwin
