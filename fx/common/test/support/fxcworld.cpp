#include "fxcworld.h"

#include "com/objbase.h"
#include "oleaut/bstr.h"

namespace fxcfake {

ModuleWorld::ModuleWorld(fxc::Partners& partners) : partners_(partners) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  sandbox = std::make_unique<zt::Sandbox>();
  host = zc::MakeObject<dbgfake::FakeHost>();
  manager = zc::MakeObject<FakeManager>();
  partners_.Connect(static_cast<zaddin::IApplication*>(host.Get()), manager.Get());
}

ModuleWorld::~ModuleWorld() {
  partners_.SetTarget(nullptr);
  partners_.Disconnect();
  sandbox.reset();
}

Text::Text(const std::string& text) : b_(zo::BstrFromAnsi(text)) {}
Text::~Text() { SysFreeString(b_); }

}  // namespace fxcfake
