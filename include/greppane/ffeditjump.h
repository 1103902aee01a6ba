// GrepPane's selection feed ("GrepPane.FFEditJump", IFFEditJump): the
// host's find-and-jump layout with a get and a put member for each of its
// twelve properties, so that an editor view fills FindString (DISPID 3)
// with its selection as it does for the host's own object.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace greppane {

struct IFFEditJump : public IDispatch {
  virtual HRESULT get_JumpType(SHORT* value) = 0;                                        // 7
  virtual HRESULT put_JumpType(SHORT value) = 0;                                         // 8
  virtual HRESULT get_Prev(SHORT* value) = 0;                                            // 9
  virtual HRESULT put_Prev(SHORT value) = 0;                                             // 10
  virtual HRESULT get_FindString(BSTR* value) = 0;                                       // 11
  virtual HRESULT put_FindString(BSTR value) = 0;                                        // 12
  virtual HRESULT get_WordOnly(SHORT* value) = 0;                                        // 13
  virtual HRESULT put_WordOnly(SHORT value) = 0;                                         // 14
  virtual HRESULT get_MatchCase(SHORT* value) = 0;                                       // 15
  virtual HRESULT put_MatchCase(SHORT value) = 0;                                        // 16
  virtual HRESULT get_RegularExpr(SHORT* value) = 0;                                     // 17
  virtual HRESULT put_RegularExpr(SHORT value) = 0;                                      // 18
  virtual HRESULT get_DocumentAll(SHORT* value) = 0;                                     // 19
  virtual HRESULT put_DocumentAll(SHORT value) = 0;                                      // 20
  virtual HRESULT get_SetBookmark(SHORT* value) = 0;                                     // 21
  virtual HRESULT put_SetBookmark(SHORT value) = 0;                                      // 22
  virtual HRESULT get_ReplaceString(BSTR* value) = 0;                                    // 23
  virtual HRESULT put_ReplaceString(BSTR value) = 0;                                     // 24
  virtual HRESULT get_ReplaceAll(SHORT* value) = 0;                                      // 25
  virtual HRESULT put_ReplaceAll(SHORT value) = 0;                                       // 26
  virtual HRESULT get_JumpItem(BSTR* value) = 0;                                         // 27
  virtual HRESULT put_JumpItem(BSTR value) = 0;                                          // 28
  virtual HRESULT get_EnableJumpNextPrev(SHORT* value) = 0;                              // 29
  virtual HRESULT put_EnableJumpNextPrev(SHORT value) = 0;                               // 30
  virtual HRESULT OpenDialog(SHORT page) = 0;                                            // 31
  virtual HRESULT AddJumpItem(BSTR name, BSTR label1, BSTR label2, BSTR owner) = 0;      // 32
  virtual HRESULT SetJumpData(LONG enable, VARIANT values, VARIANT itemData) = 0;        // 33
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* functionId) = 0;                  // 34
  virtual HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters) = 0;           // 35
  virtual HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value) = 0;  // 36

 protected:
  ~IFFEditJump() = default;
};

inline constexpr IID IID_IFFEditJump = zc::MakeGuid("{55FF8EC9-815B-43AC-90B4-4079BB874FDE}");
inline constexpr CLSID CLSID_FFEditJump = zc::MakeGuid("{A0E2E810-3F73-42A4-B0B2-E5E4D48D8E1F}");

}  // namespace greppane

ZC_DECLARE_INTERFACE(greppane::IFFEditJump, IDispatch, greppane::IID_IFFEditJump);
