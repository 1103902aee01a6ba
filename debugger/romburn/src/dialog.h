// CFlashOperationDialog, the dialog of RomBurn's flash command.
#pragma once

#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/dialog.h"
#include "romburn.h"

namespace romburn {

class CFlashOperationDialog : public CDialog {
 public:
  enum : int {
    kTemplate = 9253,
    kAreaCombo = 10520,
    kBlockList = 10521,
    kSecondaryList = 10678,
    kScopeAll = 10522,
    kScopeSelected = 10523,
    kScopeSecondary = 10677,
    kErase = 10506,
    kProtect = 10507,
    kUnprotect = 10508,
    kVerify = 10509,
    kWrite = 10510,
    kOkButton = 10511,
    kReread = 10512,
    kDeviceSettings = 10513,
    kFileEdit = 10517,
    kBrowse = 10518,
    kSyncCheck = 10524,
    kDeviceCombo = 10549,
    kKindCombo = 10551,
  };
  enum : int { kScopeSelectedBlocks = 0, kScopeAllBlocks = 1, kScopeSecondaryBlocks = 2 };
  static constexpr UINT kIdleMessage = WM_APP + 0x119;
  static constexpr UINT kNoFlashMessage = WM_APP + 0x11A;

  explicit CFlashOperationDialog(CWnd* parent = nullptr);
  void OnDestroyDialog();

  struct Area {
    ULONG id = 0;
    std::string display;
    bool external = false;
  };
  const std::vector<Area>& Areas() const { return areas_; }
  const Area* CurrentArea() const;
  int Scope() const { return scope_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  HWND Item(int id) const;
  void Enable(int id, bool on);
  std::string ItemText(int id) const;
  void BuildColumns(CListCtrl& list, const std::string& captions);
  void FillDevices();
  void DisableAll();
  CComVariant Device() const;
  bool DeviceChosen() const;
  bool ReadBlocks(LONG nameFlag);
  void FillList(CListCtrl& list, const std::vector<BlockRow>& rows, bool names);
  std::vector<int> Selected(CListCtrl& list) const;
  bool IsP(CListCtrl& list, int item) const;
  void ApplyScope(int scope);
  // The chosen blocks of a list as the block buttons see them.
  struct BlockChoice {
    bool external = false;  // the current area is an external flash
    bool chosen = false;    // a device is chosen, or it is not asked
    int first = -1;         // the first chosen row
    bool protectedFirst = false;
  };
  BlockChoice ChoiceIn(CListCtrl& list, bool checkDevice);
  void UpdateSelectedButtons(bool checkDevice);
  void UpdateSecondaryButtons(bool checkDevice);
  void SelectArea();
  void SaveSettings(bool withLastActive);
  void OnListClick(int list);
  void OnAreaChosen();
  void OnDeviceChosen();
  void OnKindChosen();
  void OnDeviceSettings();
  void OnBrowse();
  void OnSync();
  bool BuildSelection(bool erase, CComVariant& selection);
  void OnErase();
  void OnProtect(LONG protect);
  bool CheckFile(CComBSTR& file);
  void OnVerifyOrWrite(bool verify);

  std::vector<Area> areas_;
  int current_ = -1;
  int scope_ = kScopeAllBlocks;
  LONG flags_ = 0;
  bool hasSecondary_ = false;
  bool quorAH_ = false;
  std::string family_;
  std::string fileName_;
  COLORREF normalBackground_ = 0;
  CListCtrl blocks_, secondary_;
};

// The external flash device settings dialog over the debugger's
// definitions.
void RunDeviceSettings(CWnd* parent);

}  // namespace romburn
