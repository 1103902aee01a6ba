// The host's request object for finding, replacing and jumping
// ("Zelt.EditJump", IEditJump): the host writes a request into it and
// hands it to the window or add-in that carries the request out.
#pragma once

#include <string>
#include <vector>

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace zelt {

class CEditJumpPropSheet;

// Request codes of WM_EDITJUMP_REQUEST (wParam; lParam is the object).
inline constexpr WPARAM EDITJUMP_PREPARE = 0;
inline constexpr WPARAM EDITJUMP_EXECUTE = 1;
inline constexpr WPARAM EDITJUMP_QUERY_JUMP_DATA = 2;
inline constexpr WPARAM EDITJUMP_QUERY_NEXT_PREV = 3;

struct IEditJump : public IDispatch {
  virtual HRESULT get_JumpType(SHORT* result) = 0;
  virtual HRESULT get_Prev(SHORT* result) = 0;
  virtual HRESULT get_FindString(BSTR* result) = 0;
  virtual HRESULT put_FindString(BSTR value) = 0;
  virtual HRESULT get_WordOnly(SHORT* result) = 0;
  virtual HRESULT get_MatchCase(SHORT* result) = 0;
  virtual HRESULT get_RegularExpr(SHORT* result) = 0;
  virtual HRESULT get_DocumentAll(SHORT* result) = 0;
  virtual HRESULT get_SetBookmark(SHORT* result) = 0;
  virtual HRESULT get_ReplaceString(BSTR* result) = 0;
  virtual HRESULT get_ReplaceAll(SHORT* result) = 0;
  virtual HRESULT get_JumpItem(BSTR* result) = 0;
  virtual HRESULT put_EnableJumpNextPrev(SHORT value) = 0;
  virtual HRESULT OpenDialog(SHORT page, SHORT* result) = 0;
  virtual HRESULT AddJumpItem(BSTR name, BSTR label1, BSTR label2, BSTR owner, SHORT* result) = 0;
  virtual HRESULT SetJumpData(SHORT enable, VARIANT values, VARIANT itemData, SHORT* result) = 0;
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) = 0;
  virtual HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) = 0;
  virtual HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) = 0;

 protected:
  ~IEditJump() = default;
};

inline constexpr IID IID_IEditJump = zc::MakeGuid("{996BD231-B6A2-11D4-AEC1-00A0C960FD47}");
inline constexpr CLSID CLSID_EditJump = zc::MakeGuid("{996BD232-B6A2-11D4-AEC1-00A0C960FD47}");

}  // namespace zelt

ZC_DECLARE_INTERFACE(zelt::IEditJump, IDispatch, zelt::IID_IEditJump);

namespace zelt {

const zo::DispatchTable& DispatchTableOf(IEditJump*);

class CEditJump : public zc::ComClass<CEditJump, zo::DispatchImpl<IEditJump>> {
 public:
  CEditJump();
  ~CEditJump();

  // One registered jump item.
  struct JumpItemRow {
    std::string name;
    std::string label1;
    std::string label2;
    std::string owner;  // an add-in's library name, or empty
  };

  // The five search options, in check-box order.
  struct Options {
    BOOL wordOnly = FALSE;
    BOOL matchCase = FALSE;
    BOOL regularExpr = FALSE;
    BOOL documentAll = FALSE;
    BOOL setBookmark = FALSE;
  };

  // The host's side of the request.
  LONG JumpType() const { return jumpType_; }
  void SetJumpType(LONG type) { jumpType_ = type; }
  const std::string& FindString() const { return findString_; }
  void SetFindString(const std::string& text) { findString_ = text; }
  const std::string& ReplaceString() const { return replaceString_; }
  void SetReplaceString(const std::string& text) { replaceString_ = text; }
  BOOL Prev() const { return prev_; }
  void SetPrev(BOOL prev) { prev_ = prev; }
  const Options& GetOptions() const { return options_; }
  void SetOptions(const Options& options) { options_ = options; }
  BOOL ReplaceAllFlag() const { return replaceAll_; }
  void SetReplaceAll(BOOL all) { replaceAll_ = all; }
  const std::string& JumpItem() const { return jumpItem_; }
  void SetJumpItem(const std::string& name) { jumpItem_ = name; }
  const std::vector<JumpItemRow>& JumpItems() const { return jumpItems_; }
  BOOL JumpDataEnabled() const { return jumpDataEnable_; }
  const VARIANT& JumpValues() const { return jumpValues_; }
  const VARIANT& JumpItemData() const { return jumpItemData_; }
  // Enable FALSE and both values emptied.
  void ClearJumpData();
  BOOL JumpNextPrevEnabled() const { return enableJumpNextPrev_; }
  // The open sheet, or NULL.
  CEditJumpPropSheet* Sheet() const { return sheet_; }
  // The sheet's window is gone.
  void SheetGone(CEditJumpPropSheet* sheet);
  void CloseSheet();
  void SetJumpNextPrevEnabled(BOOL on) { enableJumpNextPrev_ = on; }

  // IEditJump
  HRESULT get_JumpType(SHORT* result) override;
  HRESULT get_Prev(SHORT* result) override;
  HRESULT get_FindString(BSTR* result) override;
  HRESULT put_FindString(BSTR value) override;
  HRESULT get_WordOnly(SHORT* result) override;
  HRESULT get_MatchCase(SHORT* result) override;
  HRESULT get_RegularExpr(SHORT* result) override;
  HRESULT get_DocumentAll(SHORT* result) override;
  HRESULT get_SetBookmark(SHORT* result) override;
  HRESULT get_ReplaceString(BSTR* result) override;
  HRESULT get_ReplaceAll(SHORT* result) override;
  HRESULT get_JumpItem(BSTR* result) override;
  HRESULT put_EnableJumpNextPrev(SHORT value) override;
  // Opens the find, replace and jump sheet on page 1 (Replace), 2 (Jump)
  // or else Find; the Find and Replace pages first ask the edit target
  // for a suggestion.
  HRESULT OpenDialog(SHORT page, SHORT* result) override;
  HRESULT AddJumpItem(BSTR name, BSTR label1, BSTR label2, BSTR owner, SHORT* result) override;
  HRESULT SetJumpData(SHORT enable, VARIANT values, VARIANT itemData, SHORT* result) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) override;
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) override;
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) override;

 private:
  LONG jumpType_ = 0;
  std::string findString_;
  std::string replaceString_;
  BOOL prev_ = FALSE;
  Options options_;
  BOOL replaceAll_ = FALSE;
  std::string jumpItem_;
  std::vector<JumpItemRow> jumpItems_;
  BOOL jumpDataEnable_ = FALSE;
  VARIANT jumpValues_;
  VARIANT jumpItemData_;
  BOOL enableJumpNextPrev_ = FALSE;
  CEditJumpPropSheet* sheet_ = nullptr;
};

}  // namespace zelt
