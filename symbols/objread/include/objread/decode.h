// Encoded C++ names: the decoder and the overload sets.
#pragma once

#include "objread/model.h"

namespace objread {

// Class, "::", name and the parenthesised argument list; 0 with an empty
// text when the name is malformed (or null).
int DecodeName(const char* encoded, CString& out);
// The same into a pool text, which is left as it was when the name does
// not decode.
bool DecodeNameInto(const char* encoded, PoolText& out);
// The typing form of a link name: '.' turned into '?' when the name starts
// with '_' or '.'.
CString TypingForm(const char* linkName);
// The reverse, for look-ups: '?' turned into '.' when the name starts with
// '_' or '?'.
CString LinkForm(const char* name);

// The functions that share a plain name (not owned).
class COverloadFunctionManager : public MemoryAllocator<COverloadFunctionManager> {
 public:
  COverloadFunctionManager() = default;
  virtual ~COverloadFunctionManager();
  const char* Name() const { return m_name.Get(); }

  int Add(OIFun* function);
  std::int32_t GetCount() const { return m_functions.GetCount(); }
  OIFun* GetAt(std::int32_t index) const { return m_functions.GetAt(index); }
  int GetSignature(std::int32_t index, CString& text) const;
  OIFun* FindBySignature(const char* text) const;
  std::int32_t CountDefined() const;
  int GetSignatures(CStringArray& names) const;  // appends

  PoolText m_name;
  OMgrA<OIFun> m_functions;
};

}  // namespace objread
