// The PicPid object: the loaded program's position-independent section,
// its current base and its move to a new base.
#pragma once

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

// X(kind, name, parameters, dispatch types)
#define ZELT_SYMSTORE_PICPID_MEMBERS(X)                                                                    \
  X(Method, HasPicSection, (VARIANT_BOOL * has), (VT_BOOL | VT_BYREF))                                     \
  X(Method, Reserved1, (LONG unused), (VT_I4))                                                             \
  X(Method, Reserved2, (LONG unused), (VT_I4))                                                             \
  X(Method, GetPicSectionOffset, (LONG a, LONG b, LONG c, LONG d, LONG * offset),                          \
    (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF))                                                        \
  X(Method, RelocatePic, (LONG a, LONG b, LONG c, LONG d, LONG base), (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, Reserved3, (LONG a, LONG b, LONG c, LONG d, LONG e), (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4))      \
  X(Method, Reserved4, (LONG a, LONG b, LONG c, LONG d, LONG e), (VT_I4, VT_I4, VT_I4, VT_I4, VT_I4))

namespace symstore {

struct IPicPid : public IDispatch {
  ZELT_SYMSTORE_PICPID_MEMBERS(ZO_LIST_DECLARE)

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
  ZELT_SYMSTORE_PICPID_MEMBERS(ZO_LIST_OVERRIDE)
};

}  // namespace symstore
