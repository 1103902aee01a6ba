// The partners' command objects as the debugger server hands them out:
// aggregated in the manager, so that a command's IUnknown questions go to
// the manager.
#include <gtest/gtest.h>

#include <cstring>

#include "fxcommon/partners.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/services.h"

namespace {

constexpr DISPID kSetPc = 1;

// Unknown names everywhere but the member table given.
class NamedDispatch : public IDispatch {
 public:
  explicit NamedDispatch(const char* member) : member_(member) {}
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    std::string name;
    for (const OLECHAR* c = names[0]; *c; ++c) name += static_cast<char>(*c);
    if (count != 1 || !member_ || name != member_) return DISP_E_UNKNOWNNAME;
    ids[0] = kSetPc;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    if (id != kSetPc || params->cArgs != 1) return DISP_E_MEMBERNOTFOUND;
    value = params->rgvarg[0].lVal;
    return S_OK;
  }
  LONG value = 0;

 private:
  const char* member_;
};

class Manager;

// A command object living inside the manager.
class AggregatedCommand : public NamedDispatch {
 public:
  explicit AggregatedCommand(IDispatch* outer) : NamedDispatch("SetPCRegister"), outer_(outer) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == pilothub::IID_IRegisterCommand) {
      *ppv = static_cast<IDispatch*>(this);
      return S_OK;
    }
    return outer_->QueryInterface(riid, ppv);
  }

 private:
  IDispatch* outer_;
};

class Manager : public NamedDispatch {
 public:
  Manager() : NamedDispatch(nullptr), command(this) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == pilothub::IID_IRegisterCommand) return command.QueryInterface(riid, ppv);
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AggregatedCommand command;
};

TEST(PartnersCommands, ACommandIsCalledThroughItsOwnInterfaceNotTheManagers) {
  Manager manager;
  fxc::Partners partners;
  partners.Connect(nullptr, &manager);
  zc::ComPtr<IDispatch> command = partners.Command(pilothub::IID_IRegisterCommand);
  ASSERT_TRUE(command);
  EXPECT_EQ(zo::Invoke(command.Get(), "SetPCRegister", DISPATCH_METHOD, {CComVariant(LONG{0xFE0000})}), S_OK);
  EXPECT_EQ(manager.command.value, 0xFE0000);
  partners.Disconnect();
}

}  // namespace

TEST(PartnersTexts, AFailureWithoutASystemTextShowsItsCode) {
  EXPECT_EQ(fxc::SystemErrorText(0x8004FF37u), "0x8004FF37");
  EXPECT_FALSE(fxc::SystemErrorText(2).empty());
}
