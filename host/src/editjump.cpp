/*
 * Implements the automation object that carries a find, replace or jump request from the dialog to
 * whoever carries it out. The dialog stores the request in it and passes it on as an IDispatch
 * pointer; the receiver reads the request through the property getters. Answers come back through
 * the same object: SetJumpData, put_FindString and put_EnableJumpNextPrev store them, and the
 * dialog reads them once its call returns.
 */
#include "zelt/editjump.h"

#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "zelt/dispanswer.h"

namespace zelt {

namespace {

constexpr unsigned kRetBool = VT_BOOL | VT_BYREF | zo::kRetval;
constexpr unsigned kRetVariant = VT_VARIANT | VT_BYREF | zo::kRetval;

using answer::EmptyAnswer;
using answer::Flag;
using answer::Text;

}  // namespace

// The argument has no name and is not read; its type alone selects this overload.
const zo::DispatchTable& DispatchTableOf(IEditJump*) {
  using E = IEditJump;
  // Built on the first call and shared by later ones. The type codes have to match the C++
  // signature of each method. Parameter names leave out the return value, so OpenDialog takes two
  // C++ arguments but names one, "page".
  static const zo::DispatchTable table(
      "IEditJump", IID_IEditJump,
      {
          zo::PropGet<&E::get_JumpType, VT_I2 | VT_BYREF>("JumpType"),
          zo::PropGet<&E::get_Prev, VT_BOOL | VT_BYREF>("Prev"),
          zo::PropGet<&E::get_FindString, VT_BSTR | VT_BYREF>("FindString"),
          zo::PropPut<&E::put_FindString, VT_BSTR>("FindString"),
          zo::PropGet<&E::get_WordOnly, VT_BOOL | VT_BYREF>("WordOnly"),
          zo::PropGet<&E::get_MatchCase, VT_BOOL | VT_BYREF>("MatchCase"),
          zo::PropGet<&E::get_RegularExpr, VT_BOOL | VT_BYREF>("RegularExpr"),
          zo::PropGet<&E::get_DocumentAll, VT_BOOL | VT_BYREF>("DocumentAll"),
          zo::PropGet<&E::get_SetBookmark, VT_BOOL | VT_BYREF>("SetBookmark"),
          zo::PropGet<&E::get_ReplaceString, VT_BSTR | VT_BYREF>("ReplaceString"),
          zo::PropGet<&E::get_ReplaceAll, VT_BOOL | VT_BYREF>("ReplaceAll"),
          zo::PropGet<&E::get_JumpItem, VT_BSTR | VT_BYREF>("JumpItem"),
          zo::PropPut<&E::put_EnableJumpNextPrev, VT_BOOL>("EnableJumpNextPrev"),
          zo::Method<&E::OpenDialog, VT_I2, kRetBool>("OpenDialog", {"page"}),
          zo::Method<&E::AddJumpItem, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRetBool>(
              "AddJumpItem", {"name", "label1", "label2", "owner"}),
          zo::Method<&E::SetJumpData, VT_BOOL, VT_VARIANT, VT_VARIANT, kRetBool>("SetJumpData",
                                                                                 {"enable", "values", "itemData"}),
          zo::Method<&E::GetFunctionIdByName, VT_BSTR, VT_I4 | VT_BYREF, kRetVariant>("GetFunctionIdByName",
                                                                                      {"name", "functionId"}),
          zo::Method<&E::GetFunctionParams, VT_I4, VT_VARIANT | VT_BYREF, kRetVariant>("GetFunctionParams",
                                                                                       {"functionId", "parameters"}),
          zo::Method<&E::CallFunction, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF, kRetVariant>(
              "CallFunction", {"functionId", "arguments", "value"}),
      });
  return table;
}

CEditJump::CEditJump() {
  // VariantClear looks at the type field, so both variants have to be initialized before their
  // first use.
  VariantInit(&jumpValues_);
  VariantInit(&jumpItemData_);
}

CEditJump::~CEditJump() {
  // The sheet and its pages hold a pointer to this object, so they go before its data does.
  CloseSheet();
  VariantClear(&jumpValues_);
  VariantClear(&jumpItemData_);
}

// Run before a new query, so that a receiver that does not answer leaves disabled, empty data and
// not the previous item's.
void CEditJump::ClearJumpData() {
  jumpDataEnable_ = FALSE;
  VariantClear(&jumpValues_);
  VariantClear(&jumpItemData_);
}

HRESULT CEditJump::get_JumpType(SHORT* result) {
  if (!result) return E_POINTER;
  *result = static_cast<SHORT>(jumpType_);
  return S_OK;
}
HRESULT CEditJump::get_Prev(SHORT* result) { return Flag(result, prev_); }
HRESULT CEditJump::get_FindString(BSTR* result) { return Text(result, findString_); }
HRESULT CEditJump::put_FindString(BSTR value) {
  findString_ = zo::AnsiFromBstr(value);
  return S_OK;
}
HRESULT CEditJump::get_WordOnly(SHORT* result) { return Flag(result, options_.wordOnly); }
HRESULT CEditJump::get_MatchCase(SHORT* result) { return Flag(result, options_.matchCase); }
HRESULT CEditJump::get_RegularExpr(SHORT* result) { return Flag(result, options_.regularExpr); }
HRESULT CEditJump::get_DocumentAll(SHORT* result) { return Flag(result, options_.documentAll); }
HRESULT CEditJump::get_SetBookmark(SHORT* result) { return Flag(result, options_.setBookmark); }
HRESULT CEditJump::get_ReplaceString(BSTR* result) { return Text(result, replaceString_); }
HRESULT CEditJump::get_ReplaceAll(SHORT* result) { return Flag(result, replaceAll_); }
HRESULT CEditJump::get_JumpItem(BSTR* result) { return Text(result, jumpItem_); }
HRESULT CEditJump::put_EnableJumpNextPrev(SHORT value) {
  // Any nonzero value counts as true, not just VARIANT_TRUE.
  enableJumpNextPrev_ = value ? TRUE : FALSE;
  return S_OK;
}

HRESULT CEditJump::AddJumpItem(BSTR name, BSTR label1, BSTR label2, BSTR owner, SHORT* result) {
  // Appends at the end without looking for duplicates, so rows added earlier keep the index the
  // jump page uses for them.
  jumpItems_.push_back(
      {zo::AnsiFromBstr(name), zo::AnsiFromBstr(label1), zo::AnsiFromBstr(label2), zo::AnsiFromBstr(owner)});
  return Flag(result, TRUE);
}

// Copies both variants before touching the stored ones, so a failed copy leaves the old data and
// the enable flag unchanged. The arguments still belong to the caller, hence the copies.
HRESULT CEditJump::SetJumpData(SHORT enable, VARIANT values, VARIANT itemData, SHORT* result) {
  VARIANT valuesCopy, itemDataCopy;
  VariantInit(&valuesCopy);
  VariantInit(&itemDataCopy);
  HRESULT hr = VariantCopy(&valuesCopy, &values);
  if (SUCCEEDED(hr)) hr = VariantCopy(&itemDataCopy, &itemData);
  if (FAILED(hr)) {
    VariantClear(&valuesCopy);
    VariantClear(&itemDataCopy);
    if (result) *result = VARIANT_FALSE;
    return hr;
  }
  VariantClear(&jumpValues_);
  VariantClear(&jumpItemData_);
  // The plain assignment hands over what the copies own, so they must not be cleared after this.
  jumpValues_ = valuesCopy;
  jumpItemData_ = itemDataCopy;
  jumpDataEnable_ = enable ? TRUE : FALSE;
  return Flag(result, TRUE);
}

HRESULT CEditJump::GetFunctionIdByName(BSTR, LONG*, VARIANT* result) { return EmptyAnswer(result); }
HRESULT CEditJump::GetFunctionParams(LONG, VARIANT*, VARIANT* result) { return EmptyAnswer(result); }
HRESULT CEditJump::CallFunction(LONG, VARIANT, VARIANT*, VARIANT* result) { return EmptyAnswer(result); }

}  // namespace zelt
