// FaultHelp: message boxes with a Help button and the help pages of
// message and dialog codes.
#pragma once

#include <functional>
#include <string>

#include "addin/addin.h"
#include "com/server.h"
#include "faulthelp/service.h"
#include "oleaut/dispkit.h"

namespace faulthelp {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{9DA8ADB0-79A3-11D4-B7FC-000001002264}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{9DA8ADB2-79A3-11D4-B7FC-000001002264}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{9DA8ADB4-79A3-11D4-B7FC-000001002264}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{9DA8ADB6-79A3-11D4-B7FC-000001002264}");
inline constexpr IID LIBID_FaultHelp = zc::MakeGuid("{9CB472A1-79A5-11d4-B7FC-000001002264}");

const zo::DispatchTable& DispatchTableOf(IService*);

// The topic of a code: its own row, else (above 0xFFFF) the first row
// above 0xFFFF with the same low 16 bits; "" for none.
std::string TopicOfCode(LONG code);
// Whether a topic lives in the host's own help file.
bool IsCommonTopic(const std::string& topic);
// Whether a help id's box gets no Help button unless asked for.
bool IsNoHelpCode(LONG code);
// The pause between showing a page and its contents (500 ms); tests
// replace it.
void SetHelpPause(std::function<void(DWORD)> pause);
// The help of a code, as the Help button of a box shows it.
void ShowCodeHelp(LONG code);

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT ShowMessageBox(BSTR caption, BSTR text, LONG hwndOwner, LONG style, LONG helpId, LONG* result) override;
  HRESULT ShowMessageHelp(LONG code) override;
  HRESULT HtmlHelp(LONG hwnd, LONG position, LONG hInstance, LONG stringId) override;
  HRESULT ShowHelpTopic(BSTR topic) override;
  HRESULT ShowHelpFile(BSTR path) override;
  HRESULT ShowHelpContents(BSTR file) override;
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {};

extern const zc::ServerInfo kFaultHelpServer;

}  // namespace faulthelp
