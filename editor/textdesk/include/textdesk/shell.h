// TextDesk's add-in shell: the Connect object that puts the editor's
// commands, menus, tool bars, key bindings, file types and document
// templates into the host, and the Command object that binds the
// debugger's and the other add-ins' objects once every add-in is
// connected, hands out the add-in's objects by name and passes events and
// commands to the source service.
#pragma once

#include "addin/addin.h"
#include "com/server.h"
#include "oleaut/dispkit.h"
#include "textdesk/sourceservice.h"

namespace textdesk {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{C55FD8BE-F485-11D3-ADAF-00A0C960FD47}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{C55FD8C0-F485-11D3-ADAF-00A0C960FD47}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{70B93E1B-110D-11D4-ADD1-00A0C960FD47}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF2397-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_BreakPoints = zc::MakeGuid("{AC680D93-A010-11D4-AEA4-00A0C960FD47}");
inline constexpr CLSID CLSID_Documents = zc::MakeGuid("{ACA7E932-8878-11D4-AE6E-00A0C960FD47}");
inline constexpr CLSID CLSID_DebuggerOptionSourceAuto = zc::MakeGuid("{22E8B2B4-FBFE-42B6-BEE3-890B4ADC6386}");
inline constexpr CLSID CLSID_EditorOption = zc::MakeGuid("{4FDD8B1F-9550-4743-BCC0-FBB763383F8B}");
inline constexpr IID LIBID_TextDesk = zc::MakeGuid("{3844A632-F489-11D3-ADAF-00A0C960FD47}");

// IExtEditor: whether files go to the external editor.
struct IExtEditor : public IDispatch {
  virtual HRESULT get_UseExternalEditor(VARIANT_BOOL* use) = 0;

 protected:
  ~IExtEditor() = default;
};
inline constexpr IID IID_IExtEditor = zc::MakeGuid("{4CC9019F-87C5-4B54-9CA7-849C060399A7}");
const zo::DispatchTable& DispatchTableOf(IExtEditor*);

}  // namespace textdesk

ZC_DECLARE_INTERFACE(textdesk::IExtEditor, IDispatch, textdesk::IID_IExtEditor);

namespace textdesk {

class CExtEditor : public zc::ComClass<CExtEditor, zo::DispatchImpl<IExtEditor>> {
 public:
  HRESULT get_UseExternalEditor(VARIANT_BOOL* use) override;
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  CCommand();
  virtual ~CCommand();
  HRESULT OnNotify(LONG id, VARIANT v1, VARIANT v2) override;
  HRESULT get_Object(BSTR name, IDispatch** object) override;
  HRESULT OnCommand(LONG id) override;
  HRESULT QueryCmdUI(LONG id, LONG* flags, BSTR* text) override;

  CSourceService* Service() const { return service_; }
  // ISourceService and IExtEditor by delegation to the contained objects.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  CSourceService* service_ = nullptr;  // counted
  CExtEditor* extEditor_ = nullptr;    // counted
};

// The start-up binding (event 4108): each partner row bound on its own,
// then the debugger commands when the manager is bound.
void BindPartners(zaddin::IApplication* app, LONG cookie);
// The commands of a connected target (39300, 39576) on or off.
void SwitchTraceCommands(bool connected);

extern const zc::ServerInfo kTextDeskServer;

}  // namespace textdesk
