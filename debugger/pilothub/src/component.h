// PilotHub's add-in objects: the Connect object, the Command object that
// carries the manager, the Version object that reports the target's
// versions, and the debugger-profile file type.
#pragma once

#include "addin/addin.h"
#include "com/server.h"

namespace pilothub {

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 public:
  // Without a host application interface: E_INVALIDARG.
  HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) override;

 protected:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication* app, bool first, LONG cookie) override;
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT FinalConstruct();
  void FinalRelease();
  ~CCommand();
  // The manager's interfaces (the command interfaces through it) and the
  // free-threaded marshaler.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

  HRESULT get_Object(BSTR name, IDispatch** object) override;

 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;

 private:
  IUnknown* manager_ = nullptr;    // the aggregated manager's inner unknown
  IUnknown* marshaler_ = nullptr;  // the free-threaded marshaler
};

class CVersion : public zc::ComClass<CVersion, zo::DispatchImpl<zaddin::IVersion>> {
 public:
  HRESULT GetFileVersion(LONG* pFileVersionMS, LONG* pFileVersionLS) override;
  // The target command's version text with CR LF line ends; empty without it.
  HRESULT get_VersionInfo(BSTR* pVal) override;
};

// The ".zdp" type under HKEY_CLASSES_ROOT; keys that cannot be written are
// skipped.  resourcePath: the resource library's path for the icon.
void RegisterProfileFileType(const std::string& resourcePath);
// "<component path up to the last dot>RES.DLL".
std::string ResourceLibraryPath();

}  // namespace pilothub
