// The selection feed: only FindString's put does something (it keeps the
// editor view's selection as the selected text); JumpType reads 0 so that
// the view supplies its selection.
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "grepshell.h"

namespace greppane {

// The value goes out through the pointer, and a null pointer is accepted: S_OK comes back in both
// cases.
HRESULT CFFEditJump::get_JumpType(SHORT* value) {
  if (value) *value = 0;
  return S_OK;
}
// The value is accepted and dropped, so a JumpType of 3 put here still reads back as 0.
HRESULT CFFEditJump::put_JumpType(SHORT) { return S_OK; }
// From here on the getters report success without writing through their pointer. A caller sees
// whatever its variable held before the call, so it must initialise that variable itself.
HRESULT CFFEditJump::get_Prev(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_Prev(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_FindString(BSTR*) { return S_OK; }
// Runs while AskForSelection waits in its SendMessageA, when the window that received the feed
// puts its selection. AskForSelection has emptied the text before, so without a put the find
// dialog starts with no selected text. With several puts the last one wins. The BSTR is an in
// parameter and stays the caller's, so it is not freed here.
HRESULT CFFEditJump::put_FindString(BSTR value) {
  SetSelectedText(zo::AnsiFromBstr(value));
  return S_OK;
}
HRESULT CFFEditJump::get_WordOnly(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_WordOnly(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_MatchCase(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_MatchCase(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_RegularExpr(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_RegularExpr(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_DocumentAll(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_DocumentAll(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_SetBookmark(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_SetBookmark(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_ReplaceString(BSTR*) { return S_OK; }
HRESULT CFFEditJump::put_ReplaceString(BSTR) { return S_OK; }
HRESULT CFFEditJump::get_ReplaceAll(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_ReplaceAll(SHORT) { return S_OK; }
HRESULT CFFEditJump::get_JumpItem(BSTR*) { return S_OK; }
HRESULT CFFEditJump::put_JumpItem(BSTR) { return S_OK; }
HRESULT CFFEditJump::get_EnableJumpNextPrev(SHORT*) { return S_OK; }
HRESULT CFFEditJump::put_EnableJumpNextPrev(SHORT) { return S_OK; }
// The methods answer S_OK instead of an error, so a caller that goes through the whole interface
// is not stopped by a failed call.
HRESULT CFFEditJump::OpenDialog(SHORT) { return S_OK; }
HRESULT CFFEditJump::AddJumpItem(BSTR, BSTR, BSTR, BSTR) { return S_OK; }
HRESULT CFFEditJump::SetJumpData(LONG, VARIANT, VARIANT) { return S_OK; }
// No id is written, so S_OK does not mean that a function of this name was found.
HRESULT CFFEditJump::GetFunctionIdByName(BSTR, LONG*) { return S_OK; }
HRESULT CFFEditJump::GetFunctionParams(LONG, VARIANT*) { return S_OK; }
HRESULT CFFEditJump::CallFunction(LONG, VARIANT, VARIANT*) { return S_OK; }

// The pointer only selects the overload by its type and is never read, so a null pointer will do.
const zo::DispatchTable& DispatchTableOf(IFFEditJump*) {
  using E = IFFEditJump;
  // Built on the first call and shared by later ones. Each entry ties a name to a member function
  // and its VT codes, which have to match the C++ signature: getters take a pointer and therefore
  // carry VT_BYREF. The flags are SHORT in C++ but VT_BOOL here, which has the same 16 bits with
  // -1 for true, while JumpType is a plain VT_I2 number. A member added to the interface needs its
  // entry here to be reachable by name.
  static const zo::DispatchTable table(
      "IFFEditJump", IID_IFFEditJump,
      {
          zo::PropGet<&E::get_JumpType, VT_I2 | VT_BYREF>("JumpType"),
          zo::PropPut<&E::put_JumpType, VT_I2>("JumpType"),
          zo::PropGet<&E::get_Prev, VT_BOOL | VT_BYREF>("Prev"),
          zo::PropPut<&E::put_Prev, VT_BOOL>("Prev"),
          zo::PropGet<&E::get_FindString, VT_BSTR | VT_BYREF>("FindString"),
          zo::PropPut<&E::put_FindString, VT_BSTR>("FindString"),
          zo::PropGet<&E::get_WordOnly, VT_BOOL | VT_BYREF>("WordOnly"),
          zo::PropPut<&E::put_WordOnly, VT_BOOL>("WordOnly"),
          zo::PropGet<&E::get_MatchCase, VT_BOOL | VT_BYREF>("MatchCase"),
          zo::PropPut<&E::put_MatchCase, VT_BOOL>("MatchCase"),
          zo::PropGet<&E::get_RegularExpr, VT_BOOL | VT_BYREF>("RegularExpr"),
          zo::PropPut<&E::put_RegularExpr, VT_BOOL>("RegularExpr"),
          zo::PropGet<&E::get_DocumentAll, VT_BOOL | VT_BYREF>("DocumentAll"),
          zo::PropPut<&E::put_DocumentAll, VT_BOOL>("DocumentAll"),
          zo::PropGet<&E::get_SetBookmark, VT_BOOL | VT_BYREF>("SetBookmark"),
          zo::PropPut<&E::put_SetBookmark, VT_BOOL>("SetBookmark"),
          zo::PropGet<&E::get_ReplaceString, VT_BSTR | VT_BYREF>("ReplaceString"),
          zo::PropPut<&E::put_ReplaceString, VT_BSTR>("ReplaceString"),
          zo::PropGet<&E::get_ReplaceAll, VT_BOOL | VT_BYREF>("ReplaceAll"),
          zo::PropPut<&E::put_ReplaceAll, VT_BOOL>("ReplaceAll"),
          zo::PropGet<&E::get_JumpItem, VT_BSTR | VT_BYREF>("JumpItem"),
          zo::PropPut<&E::put_JumpItem, VT_BSTR>("JumpItem"),
          zo::PropGet<&E::get_EnableJumpNextPrev, VT_BOOL | VT_BYREF>("EnableJumpNextPrev"),
          zo::PropPut<&E::put_EnableJumpNextPrev, VT_BOOL>("EnableJumpNextPrev"),
          zo::Method<&E::OpenDialog, VT_I2>("OpenDialog", {"page"}),
          zo::Method<&E::AddJumpItem, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("AddJumpItem",
                                                                          {"name", "label1", "label2", "owner"}),
          zo::Method<&E::SetJumpData, VT_I4, VT_VARIANT, VT_VARIANT>("SetJumpData", {"enable", "values", "itemData"}),
          zo::Method<&E::GetFunctionIdByName, VT_BSTR, VT_I4 | VT_BYREF>("GetFunctionIdByName", {"name", "functionId"}),
          zo::Method<&E::GetFunctionParams, VT_I4, VT_VARIANT | VT_BYREF>("GetFunctionParams",
                                                                          {"functionId", "parameters"}),
          zo::Method<&E::CallFunction, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF>("CallFunction",
                                                                                 {"functionId", "arguments", "value"}),
      });
  // The table is static, so the reference stays valid after the return.
  return table;
}

}  // namespace greppane
