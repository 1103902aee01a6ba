// ConsoleView's add-in shell: the connection to the host, the window
// command, the notifications, the window service, the script object and
// the font object, and the module-wide state they share.
#pragma once

#include <string>

#include "addin/addin.h"
#include "addin/interfaces.h"
#include "bar.h"
#include "consoleview/service.h"
#include "dbgwin/barservice.h"
#include "dbgwin/connect.h"
#include "dbgwin/windowaddin.h"
#include "dbgwin/windowservice.h"

namespace consoleview {

inline constexpr LONG kWindowCommand = 54126;

// The script host's service is asked for when a script needs it.
struct AddinState : dbgwin::AddinCore<IService> {
  IConsoleView* automation = nullptr;
  CConsoleViewBar* bar = nullptr;
  dbgwin::PendingShowStates pending;
};
AddinState& Addin();

// The bar, made on first use in the toolkit's MDI frame.
using Window = dbgwin::WindowAddin<&Addin, kBarId, &AddinState::pending>;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES("Service", "ConsoleView", "FontColor", "Version");

class CService
    : public zc::ComClass<CService, dbgwin::WindowService<IService, &Window::Access, dbgwin::kVisibleToolBar>> {};

class CConsoleViewAuto : public zc::ComClass<CConsoleViewAuto, zo::DispatchImpl<IConsoleView>> {
 public:
  ZELT_CONSOLEVIEW_AUTO_MEMBERS(ZO_LIST_OVERRIDE)
};

// The console's one font: face, height in pixels (negative) and the sizes
// offered, kept under the window's "Font" key.
class CConsoleFontColor : public zc::ComClass<CConsoleFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  ZADDIN_FONTCOLOR_OVERRIDES
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
  // Reads the registry values (defaults where missing).
  void Load();
  const std::string& Face() const { return face_; }
  LONG Points() const;

 private:
  std::string face_;
  LONG height_ = 0;
  LONG min_ = 0;
  LONG max_ = 0;
};

extern const zc::ServerInfo kConsoleViewServer;

}  // namespace consoleview
