// Who the connected target is: type, model, ids, CPU items, names and the
// processor definition's texts for the target type and family.
#include <cstdio>

#include "targetfunction.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherInfo.h"

namespace fxlink {

namespace {

// A getter's frame: preset, 1 while not connected, else the value and 0.
template <class T, class Read>
HRESULT InformationGetter(T* out, T preset, Read read) {
  if (out) *out = preset;
  if (ThePartners().IsNotConnected()) return S_FALSE;
  if (out) *out = static_cast<T>(read());
  return S_OK;
}

}  // namespace

HRESULT CTargetFunctionCommon::DoGetTargetType(SHORT* value) {
  return InformationGetter<SHORT>(value, 0, [&] { return InfoValue(0); });
}

HRESULT CTargetFunctionCommon::DoGetTargetModel(SHORT* value) {
  return InformationGetter<SHORT>(value, 0, [&] { return InfoValue(1); });
}

HRESULT CTargetFunctionCommon::DoGetPodID(LONG* value) {
  return InformationGetter<LONG>(value, -1, [&] { return InfoValue(2) & 0xFFFF; });
}

HRESULT CTargetFunctionCommon::DoGetControllerID(LONG* value) {
  return InformationGetter<LONG>(value, -1, [&] { return (static_cast<ULONG>(InfoValue(6)) >> 8) & 0xFFFF; });
}

HRESULT CTargetFunctionCommon::DoGetTargetInfoItem1(SHORT* value) {
  return InformationGetter<SHORT>(value, 0, [&] { return CpuInfo(1); });
}

HRESULT CTargetFunctionCommon::DoGetTargetInfoItem8(SHORT* value) {
  return InformationGetter<SHORT>(value, 0, [&] { return CpuInfo(8); });
}

HRESULT CTargetFunctionCommon::DoIsNotConnected(LONG) { return ThePartners().Target() ? S_OK : S_FALSE; }

bool CTargetFunctionCommon::IsBootMode() {
  const ULONG pod = static_cast<ULONG>(InfoValue(2)) & 0xFFFF;
  if (pod == 0x1301 || (pod & ~7u) == 0xB278) return true;
  return (CpuInfo(12) & 8) != 0;
}

HRESULT CTargetFunctionCommon::DoIsBootModeTarget(SHORT* value) { return fxc::Give(value, IsBootMode() ? -1 : 0); }

HRESULT CTargetFunctionCommon::DoSetTargetProcessorName(BSTR processor) {
  const std::string name = fxc::TextOf(processor);
  if (!ThePartners().Target()) return S_FALSE;
  if (InfoValue(0) != 1)
    if (auto* info = ThePartners().Get<CTetherInfo>(kTetherInfo)) info->SetProcessorName(name.c_str());
  processorName_ = name;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoSetProcessorName(BSTR text) {
  const std::string name = fxc::TextOf(text);
  if (!ThePartners().Target()) {
    processorName_ = name;
    return S_OK;
  }
  if (IsOnChip()) {
    if (!definition_) return S_FALSE;
    definition_->SetProcessorName(name.c_str());
  } else if (InfoValue(0) == 1 && name.empty()) {
    return S_FALSE;
  }
  processorName_ = name;
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetProcessorName(BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target()) return S_FALSE;
  const LONG type = InfoValue(0);
  if (type != 2 && IsOnChip())
    PutText(text, DefinitionProcessor());
  else
    PutText(text, processorName_);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetProcessorComment(BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target()) return S_FALSE;
  CString name, comment;
  if (IsOnChip()) {
    if (!definition_) return S_FALSE;
    definition_->GetProcessorName(name, comment);
  }
  PutText(text, comment.GetString());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetPodName(BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target()) return S_FALSE;
  CString name;
  if (IsOnChip()) {
    if (!definition_) return S_FALSE;
    definition_->GetPodName(name);
  }
  PutText(text, name.GetString());
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoConvertModelName(BSTR* text) {
  if (text) *text = nullptr;
  if (!ThePartners().Target()) return S_FALSE;
  std::string converted;
  if (IsOnChip() && !definition_) return S_FALSE;
  if (IsOnChip()) {
    CString controller;
    definition_->GetControllerName(controller);
    converted = ThePartners().ConfigString("Model.Convert", controller.GetString(), controller.GetString());
  }
  PutText(text, converted);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetEnableMapAttribute(BSTR* text) {
  std::string attributes;
  if (IsOnChip() && definition_) {
    CString found;
    definition_->GetMappingAttribute(static_cast<unsigned>(InfoValue(2) & 0xFFFF), found);
    attributes = found.GetString();
  }
  if (attributes.empty()) attributes = ThePartners().ConfigString("MemoryMap", "EnableAttribute", "");
  PutText(text, attributes);
  return S_OK;
}

HRESULT CTargetFunctionCommon::DoGetTargetTypeString(BSTR* text) {
  if (text) *text = nullptr;
  SHORT type = 0, model = 0;
  if (DoGetTargetType(&type) != S_OK) return S_FALSE;
  char key[32];
  HRESULT hr = S_OK;
  if (DoGetTargetModel(&model) == S_OK) {
    std::snprintf(key, sizeof key, "Model%lx",
                  static_cast<unsigned long>(static_cast<ULONG>(static_cast<LONG>(model))));
    const std::string found = ThePartners().ConfigString("TargetTypeString", key, nullptr, &hr);
    if (!found.empty()) {
      PutText(text, found);
      return S_OK;
    }
  }
  std::snprintf(key, sizeof key, "Type%lx", static_cast<unsigned long>(static_cast<ULONG>(static_cast<LONG>(type))));
  const std::string found = ThePartners().ConfigString("TargetTypeString", key, nullptr, &hr);
  PutText(text, found);
  return hr;
}

HRESULT CTargetFunctionCommon::DoGetTargetTypeList(VARIANT* list) {
  std::vector<std::string> keys;
  const HRESULT hr = ThePartners().ConfigKeyNames("TargetTypeString", keys);
  if (hr != S_OK) return hr;
  std::vector<std::string> texts;
  for (const std::string& key : keys) texts.push_back(ThePartners().ConfigString("TargetTypeString", key, nullptr));
  if (!list) return S_OK;
  return fxc::GiveTexts(texts, list);
}

HRESULT CTargetFunctionCommon::DoGetTargetFamilyString(BSTR* text) {
  HRESULT hr = S_OK;
  const std::string family = ThePartners().ConfigString("Info", "TargetFamilyString", nullptr, &hr);
  PutText(text, family);
  return hr;
}

}  // namespace fxlink
