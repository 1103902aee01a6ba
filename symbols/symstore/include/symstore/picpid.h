// The PicPid object: the loaded program's position-independent section,
// its current base and its move to a new base.
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace symstore {

struct IPicPid : public IDispatch {
  virtual HRESULT HasPicSection(VARIANT_BOOL* has) = 0;
  virtual HRESULT Reserved1(LONG unused) = 0;
  virtual HRESULT Reserved2(LONG unused) = 0;
  virtual HRESULT GetPicSectionOffset(LONG a, LONG b, LONG c, LONG d, LONG* offset) = 0;
  virtual HRESULT RelocatePic(LONG a, LONG b, LONG c, LONG d, LONG base) = 0;
  virtual HRESULT Reserved3(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT Reserved4(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~IPicPid() = default;
};

inline constexpr IID IID_IPicPid = zc::MakeGuid("{F1CE03DD-EAE7-11D6-AE51-00E029217F25}");
inline constexpr CLSID CLSID_PicPid = zc::MakeGuid("{F1CE03DC-EAE7-11D6-AE51-00E029217F25}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::IPicPid, IDispatch, symstore::IID_IPicPid);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(IPicPid*);

class CPicPid : public zc::ComClass<CPicPid, zo::DispatchImpl<IPicPid>, zc::SupportErrorInfoImpl<IPicPid>> {
 public:
  HRESULT HasPicSection(VARIANT_BOOL* has) override;
  HRESULT Reserved1(LONG) override { return S_FALSE; }
  HRESULT Reserved2(LONG) override { return S_FALSE; }
  HRESULT GetPicSectionOffset(LONG a, LONG b, LONG c, LONG d, LONG* offset) override;
  HRESULT RelocatePic(LONG a, LONG b, LONG c, LONG d, LONG base) override;
  HRESULT Reserved3(LONG, LONG, LONG, LONG, LONG) override { return S_FALSE; }
  HRESULT Reserved4(LONG, LONG, LONG, LONG, LONG) override { return S_FALSE; }
};

}  // namespace symstore
