// The object-file manager's type object for the memory tests: the size of
// a program type number comes from a table the test fills.
#pragma once

#include <map>

#include "com/comptr.h"
#include "com/server.h"
#include "oleaut/dispkit.h"

namespace fxfake {

class FakeOmfType : public zc::ComClass<FakeOmfType, zo::DispatchImpl<IDispatch, FakeOmfType>> {
 public:
  static std::map<LONG, LONG>& Sizes();  // type number -> size
  static LONG& LastAddress();            // the address of the last attach
  HRESULT AttachByIndex(LONG index, LONG address);
  HRESULT GetSize(LONG* size);

 private:
  LONG index_ = -1;
};

const zo::DispatchTable& DispatchTableOf(FakeOmfType*);

// Registers the type object's class in process for the scope's duration.
class OmfTypeRegistration {
 public:
  OmfTypeRegistration();
  ~OmfTypeRegistration();
  OmfTypeRegistration(const OmfTypeRegistration&) = delete;
  OmfTypeRegistration& operator=(const OmfTypeRegistration&) = delete;

 private:
  unsigned long cookie_ = 0;
};

}  // namespace fxfake
