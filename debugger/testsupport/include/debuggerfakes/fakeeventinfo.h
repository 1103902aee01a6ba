// A recording "PilotHub.EventInfo" for the event windows' tests: every
// property kept by name (texts and numbers), each put logged; SetDefault,
// CopyFrom and ResolveAddress logged (CopyFrom takes the other's
// properties).  While a FakeEventInfoClass lives, CoCreateInstance of the
// class makes these objects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "com/server.h"
#include "dbgfunc/eventinfo.h"
#include "debuggerfakes/nodispatch.h"
#include "oleaut/bstr.h"

namespace dbgfake {

class FakeEventInfo : public zc::ComClass<FakeEventInfo, pilothub::IEventInfo> {
 public:
  std::map<std::string, std::string> texts;
  std::map<std::string, LONG> numbers;
  std::vector<std::string> puts;
  std::vector<std::string> calls;
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT SetDefault() override;
  HRESULT get_EventId(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["EventId"]);
    return S_OK;
  }
  HRESULT put_EventId(SHORT value) override {
    numbers["EventId"] = value;
    puts.push_back("EventId");
    return S_OK;
  }
  HRESULT get_EventIndex(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["EventIndex"]);
    return S_OK;
  }
  HRESULT put_EventIndex(SHORT value) override {
    numbers["EventIndex"] = value;
    puts.push_back("EventIndex");
    return S_OK;
  }
  HRESULT get_AddressType(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["AddressType"]);
    return S_OK;
  }
  HRESULT put_AddressType(SHORT value) override {
    numbers["AddressType"] = value;
    puts.push_back("AddressType");
    return S_OK;
  }
  HRESULT get_Symbol(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["Symbol"].c_str());
    return S_OK;
  }
  HRESULT put_Symbol(BSTR text) override {
    texts["Symbol"] = zo::AnsiFromBstr(text);
    puts.push_back("Symbol");
    return S_OK;
  }
  HRESULT get_Kind(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["Kind"]);
    return S_OK;
  }
  HRESULT put_Kind(LONG value) override {
    numbers["Kind"] = value;
    puts.push_back("Kind");
    return S_OK;
  }
  HRESULT get_EventType(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["EventType"]);
    return S_OK;
  }
  HRESULT put_EventType(LONG value) override {
    numbers["EventType"] = value;
    puts.push_back("EventType");
    return S_OK;
  }
  HRESULT get_SourceFile(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["SourceFile"].c_str());
    return S_OK;
  }
  HRESULT put_SourceFile(BSTR text) override {
    texts["SourceFile"] = zo::AnsiFromBstr(text);
    puts.push_back("SourceFile");
    return S_OK;
  }
  HRESULT get_FunctionName(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["FunctionName"].c_str());
    return S_OK;
  }
  HRESULT put_FunctionName(BSTR text) override {
    texts["FunctionName"] = zo::AnsiFromBstr(text);
    puts.push_back("FunctionName");
    return S_OK;
  }
  HRESULT get_AddressS(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["AddressS"].c_str());
    return S_OK;
  }
  HRESULT put_AddressS(BSTR text) override {
    texts["AddressS"] = zo::AnsiFromBstr(text);
    puts.push_back("AddressS");
    return S_OK;
  }
  HRESULT get_AddressE(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["AddressE"].c_str());
    return S_OK;
  }
  HRESULT put_AddressE(BSTR text) override {
    texts["AddressE"] = zo::AnsiFromBstr(text);
    puts.push_back("AddressE");
    return S_OK;
  }
  HRESULT get_LineS(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["LineS"]);
    return S_OK;
  }
  HRESULT put_LineS(LONG value) override {
    numbers["LineS"] = value;
    puts.push_back("LineS");
    return S_OK;
  }
  HRESULT get_LineE(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["LineE"]);
    return S_OK;
  }
  HRESULT put_LineE(LONG value) override {
    numbers["LineE"] = value;
    puts.push_back("LineE");
    return S_OK;
  }
  HRESULT get_AddressSValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["AddressSValue"]);
    return S_OK;
  }
  HRESULT put_AddressSValue(LONG value) override {
    numbers["AddressSValue"] = value;
    puts.push_back("AddressSValue");
    return S_OK;
  }
  HRESULT get_AddressEValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["AddressEValue"]);
    return S_OK;
  }
  HRESULT put_AddressEValue(LONG value) override {
    numbers["AddressEValue"] = value;
    puts.push_back("AddressEValue");
    return S_OK;
  }
  HRESULT get_AddressMask(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["AddressMask"].c_str());
    return S_OK;
  }
  HRESULT put_AddressMask(BSTR text) override {
    texts["AddressMask"] = zo::AnsiFromBstr(text);
    puts.push_back("AddressMask");
    return S_OK;
  }
  HRESULT get_AddressMaskValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["AddressMaskValue"]);
    return S_OK;
  }
  HRESULT put_AddressMaskValue(LONG value) override {
    numbers["AddressMaskValue"] = value;
    puts.push_back("AddressMaskValue");
    return S_OK;
  }
  HRESULT get_AddressCondition(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["AddressCondition"]);
    return S_OK;
  }
  HRESULT put_AddressCondition(SHORT value) override {
    numbers["AddressCondition"] = value;
    puts.push_back("AddressCondition");
    return S_OK;
  }
  HRESULT get_DataS(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["DataS"].c_str());
    return S_OK;
  }
  HRESULT put_DataS(BSTR text) override {
    texts["DataS"] = zo::AnsiFromBstr(text);
    puts.push_back("DataS");
    return S_OK;
  }
  HRESULT get_DataE(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["DataE"].c_str());
    return S_OK;
  }
  HRESULT put_DataE(BSTR text) override {
    texts["DataE"] = zo::AnsiFromBstr(text);
    puts.push_back("DataE");
    return S_OK;
  }
  HRESULT get_DataSValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["DataSValue"]);
    return S_OK;
  }
  HRESULT put_DataSValue(LONG value) override {
    numbers["DataSValue"] = value;
    puts.push_back("DataSValue");
    return S_OK;
  }
  HRESULT get_DataEValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["DataEValue"]);
    return S_OK;
  }
  HRESULT put_DataEValue(LONG value) override {
    numbers["DataEValue"] = value;
    puts.push_back("DataEValue");
    return S_OK;
  }
  HRESULT get_DataMask(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["DataMask"].c_str());
    return S_OK;
  }
  HRESULT put_DataMask(BSTR text) override {
    texts["DataMask"] = zo::AnsiFromBstr(text);
    puts.push_back("DataMask");
    return S_OK;
  }
  HRESULT get_DataMaskValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["DataMaskValue"]);
    return S_OK;
  }
  HRESULT put_DataMaskValue(LONG value) override {
    numbers["DataMaskValue"] = value;
    puts.push_back("DataMaskValue");
    return S_OK;
  }
  HRESULT get_DataCondition(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["DataCondition"]);
    return S_OK;
  }
  HRESULT put_DataCondition(SHORT value) override {
    numbers["DataCondition"] = value;
    puts.push_back("DataCondition");
    return S_OK;
  }
  HRESULT get_External(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["External"].c_str());
    return S_OK;
  }
  HRESULT put_External(BSTR text) override {
    texts["External"] = zo::AnsiFromBstr(text);
    puts.push_back("External");
    return S_OK;
  }
  HRESULT get_ExternalValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["ExternalValue"]);
    return S_OK;
  }
  HRESULT put_ExternalValue(LONG value) override {
    numbers["ExternalValue"] = value;
    puts.push_back("ExternalValue");
    return S_OK;
  }
  HRESULT get_ExternalMask(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["ExternalMask"].c_str());
    return S_OK;
  }
  HRESULT put_ExternalMask(BSTR text) override {
    texts["ExternalMask"] = zo::AnsiFromBstr(text);
    puts.push_back("ExternalMask");
    return S_OK;
  }
  HRESULT get_ExternalMaskValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["ExternalMaskValue"]);
    return S_OK;
  }
  HRESULT put_ExternalMaskValue(LONG value) override {
    numbers["ExternalMaskValue"] = value;
    puts.push_back("ExternalMaskValue");
    return S_OK;
  }
  HRESULT get_PassCountText(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["PassCountText"].c_str());
    return S_OK;
  }
  HRESULT put_PassCountText(BSTR text) override {
    texts["PassCountText"] = zo::AnsiFromBstr(text);
    puts.push_back("PassCountText");
    return S_OK;
  }
  HRESULT get_PassCount(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["PassCount"]);
    return S_OK;
  }
  HRESULT put_PassCount(LONG value) override {
    numbers["PassCount"] = value;
    puts.push_back("PassCount");
    return S_OK;
  }
  HRESULT get_Status(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["Status"].c_str());
    return S_OK;
  }
  HRESULT put_Status(BSTR text) override {
    texts["Status"] = zo::AnsiFromBstr(text);
    puts.push_back("Status");
    return S_OK;
  }
  HRESULT get_StatusValue(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["StatusValue"]);
    return S_OK;
  }
  HRESULT put_StatusValue(LONG value) override {
    numbers["StatusValue"] = value;
    puts.push_back("StatusValue");
    return S_OK;
  }
  HRESULT get_DelayText(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["DelayText"].c_str());
    return S_OK;
  }
  HRESULT put_DelayText(BSTR text) override {
    texts["DelayText"] = zo::AnsiFromBstr(text);
    puts.push_back("DelayText");
    return S_OK;
  }
  HRESULT get_Delay(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["Delay"]);
    return S_OK;
  }
  HRESULT put_Delay(LONG value) override {
    numbers["Delay"] = value;
    puts.push_back("Delay");
    return S_OK;
  }
  HRESULT get_Trigger(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["Trigger"]);
    return S_OK;
  }
  HRESULT put_Trigger(SHORT value) override {
    numbers["Trigger"] = value;
    puts.push_back("Trigger");
    return S_OK;
  }
  HRESULT get_Connection(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["Connection"]);
    return S_OK;
  }
  HRESULT put_Connection(IUnknown*) override { return S_OK; }
  HRESULT get_Enabled(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["Enabled"]);
    return S_OK;
  }
  HRESULT put_Enabled(LONG value) override {
    numbers["Enabled"] = value;
    puts.push_back("Enabled");
    return S_OK;
  }
  HRESULT Register() override;
  HRESULT Unregister() override;
  HRESULT ResolveAddress(LONG flag) override;
  HRESULT ClearTrigger() override;
  HRESULT CopyFrom(IUnknown* source) override;
  HRESULT get_ConnectionKind(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["ConnectionKind"]);
    return S_OK;
  }
  HRESULT Serialize(BSTR* text) override;
  HRESULT Deserialize(BSTR text) override;
  HRESULT get_Resolved(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["Resolved"]);
    return S_OK;
  }
  HRESULT put_Resolved(SHORT value) override {
    numbers["Resolved"] = value;
    puts.push_back("Resolved");
    return S_OK;
  }
  HRESULT IsSameSetting(IUnknown* other, SHORT mode, LONG* result) override;
  HRESULT get_Name(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["Name"].c_str());
    return S_OK;
  }
  HRESULT put_Name(BSTR text) override {
    texts["Name"] = zo::AnsiFromBstr(text);
    puts.push_back("Name");
    return S_OK;
  }
  HRESULT get_ImageIndex(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["ImageIndex"]);
    return S_OK;
  }
  HRESULT SetStatusByCode(LONG code) override;
  HRESULT get_Register(BSTR* text) override {
    if (text) *text = zo::BstrFromAnsi(texts["Register"].c_str());
    return S_OK;
  }
  HRESULT put_Register(BSTR text) override {
    texts["Register"] = zo::AnsiFromBstr(text);
    puts.push_back("Register");
    return S_OK;
  }
  HRESULT get_RegisterIndex(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["RegisterIndex"]);
    return S_OK;
  }
  HRESULT put_RegisterIndex(SHORT value) override {
    numbers["RegisterIndex"] = value;
    puts.push_back("RegisterIndex");
    return S_OK;
  }
  HRESULT get_DataType(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["DataType"]);
    return S_OK;
  }
  HRESULT put_DataType(SHORT value) override {
    numbers["DataType"] = value;
    puts.push_back("DataType");
    return S_OK;
  }
  HRESULT Reserved96(LONG a, LONG b) override;
  HRESULT Reserved97(LONG a, LONG b, LONG c, LONG d, LONG e) override;
  HRESULT GetDisplayAddress(BSTR* text, LONG* value) override;
  HRESULT get_Repeat(SHORT* value) override {
    if (value) *value = static_cast<SHORT>(numbers["Repeat"]);
    return S_OK;
  }
  HRESULT put_Repeat(SHORT value) override {
    numbers["Repeat"] = value;
    puts.push_back("Repeat");
    return S_OK;
  }
  HRESULT get_Active(LONG* value) override {
    if (value) *value = static_cast<LONG>(numbers["Active"]);
    return S_OK;
  }
  HRESULT put_Active(LONG value) override {
    numbers["Active"] = value;
    puts.push_back("Active");
    return S_OK;
  }
  HRESULT ReleaseResource(LONG kind) override;
};

class FakeEventInfoClass {
 public:
  FakeEventInfoClass();
  ~FakeEventInfoClass();
  FakeEventInfoClass(const FakeEventInfoClass&) = delete;
  FakeEventInfoClass& operator=(const FakeEventInfoClass&) = delete;
  // Every object made, in order (the class holds a reference).
  std::vector<zc::ComPtr<zc::ComObject<FakeEventInfo>>> made;
  bool refuseCreation = false;

 private:
  class Factory;
  zc::ComPtr<IClassFactory> factory_;
  DWORD cookie_ = 0;
};

}  // namespace dbgfake
