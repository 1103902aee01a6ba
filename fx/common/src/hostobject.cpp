#include "fxcommon/hostobject.h"

#include "addin/interfaces.h"

namespace fxc {

zc::ComPtr<IDispatch> HostObject(const Partners& partners, const char* name, REFIID iid) {
  zc::ComPtr<IDispatch> found;
  zaddin::IApplication* application = partners.Application();
  if (!application) return found;
  IDispatch* object = nullptr;
  BSTR text = NewBstr(name);
  application->get_Object(text, &object);
  SysFreeString(text);
  if (!object) return found;
  void* raw = nullptr;
  if (SUCCEEDED(object->QueryInterface(iid, &raw)) && raw) found.Attach(static_cast<IDispatch*>(raw));
  object->Release();
  return found;
}

}  // namespace fxc
