// The host automation object ("Zelt.ZeltAuto", IZeltAuto) that scripts
// and other programs use to open, close, save and create workspaces.
#pragma once

#include <string>

#include "com/errorinfo.h"
#include "com/server.h"
#include "oleaut/dispkit.h"

namespace zelt {

struct IZeltAuto : public IDispatch {
  virtual HRESULT OpenWorkspace(BSTR path) = 0;
  virtual HRESULT CloseWorkspace() = 0;
  virtual HRESULT SaveWorkspace() = 0;
  virtual HRESULT Reserved() = 0;
  virtual HRESULT CreateWorkspace(VARIANT name, VARIANT folder) = 0;

 protected:
  ~IZeltAuto() = default;
};

inline constexpr IID IID_IZeltAuto = zc::MakeGuid("{C180323A-82E3-11D4-9FBC-080090000177}");
inline constexpr CLSID CLSID_ZeltAuto = zc::MakeGuid("{C180323B-82E3-11D4-9FBC-080090000177}");

}  // namespace zelt

ZC_DECLARE_INTERFACE(zelt::IZeltAuto, IDispatch, zelt::IID_IZeltAuto);

namespace zelt {

const zo::DispatchTable& DispatchTableOf(IZeltAuto*);

// Each answer is S_OK when the workspace manager did what was asked and
// S_FALSE when it could not (it shows its own messages).
class CZeltAuto : public zc::ComClass<CZeltAuto, zo::DispatchImpl<IZeltAuto>, zc::SupportErrorInfoImpl<IZeltAuto>> {
 public:
  HRESULT OpenWorkspace(BSTR path) override;
  HRESULT CloseWorkspace() override;
  HRESULT SaveWorkspace() override;
  HRESULT Reserved() override;
  HRESULT CreateWorkspace(VARIANT name, VARIANT folder) override;

 private:
  // The folder that relative paths are taken against: the active
  // project's, else the open workspace's, else the start folder.
  static std::string BaseFolder();
};

// The host's COM registration (AppID, class, ProgIDs) under
// HKEY_CLASSES_ROOT, written at every start.
void RegisterZeltAuto(const std::string& programFile);

}  // namespace zelt
