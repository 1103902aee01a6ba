// The execution server's copy of the flash module's external flash device
// list, its edits through the memory command, and the device setting and
// add/modify dialogs.
#pragma once

#include <string>
#include <vector>

#include "com/comptr.h"
#include "conn/extflash.h"
#include "conn/pagepartners.h"
#include "dbgfunc/datainfo.h"
#include "conn/topicdialog.h"

namespace runctl::conn {

enum : int {
  IDD_EXTFLASH_SETTING = 9254,
  IDD_EXTFLASH_ADDMODIFY = 9255,
  IDC_EXTSET_ADD = 10526,
  IDC_EXTSET_DELETE = 10527,
  IDC_EXTSET_CLOSE = 10528,
  IDC_EXTSET_DEVICE = 10529,
  IDC_EXTSET_MODIFY = 10553,
  IDC_EXTSET_IMPORT = 10554,
  IDC_EXTDEV_ADDMODIFY = 10530,
  IDC_EXTDEV_MODE1 = 10538,
  IDC_EXTDEV_MODE2 = 10539,
  IDC_EXTDEV_MODE4 = 10540,
  IDC_EXTDEV_LAYOUT = 10542,
  IDC_EXTDEV_NAME = 10543,
  IDC_EXTDEV_ALGORITHM = 10544,
  IDC_EXTDEV_SIZE = 10545,
  IDC_EXTDEV_DEVICEID = 10546,
  IDC_EXTDEV_MAKERID = 10547,
};

using ExternalFlashDevices = std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>>;

// The process-wide copy: empty, or the whole module list as last loaded.
ExternalFlashDevices& ExternalFlashList();
// GetExternalFlashList; a failure is shown as a command failure.
HRESULT QueryExternalFlashList(ConnHost& host, PagePartners& partners, VARIANT& list);
// Fills the copy when it is empty; an element that is no device ends it.
void LoadExternalFlashList(ConnHost& host, PagePartners& partners);
void FreeExternalFlashList();
// The device names of the copy, in order, as the combo box's items.
void FillExternalFlashCombo(HWND combo);
// The first device of the copy with exactly that name, or null.
pilothub::IExternalFlashInfo* FindExternalFlashDevice(const std::string& name);

// A device's values.  The server's device object keeps the block layout as
// its algorithm text, the algorithm number as its kind and the modes as its
// bus width.
ExternalFlashFields FieldsOfDevice(pilothub::IExternalFlashInfo* device);
std::string DeviceNameOf(pilothub::IExternalFlashInfo* device);
LONG DeviceModesOf(pilothub::IExternalFlashInfo* device);

HRESULT AddExternalFlashDevice(PagePartners& partners, const ExternalFlashFields& fields);
HRESULT ModifyExternalFlashDevice(PagePartners& partners, pilothub::IExternalFlashInfo* shown,
                                  const ExternalFlashFields& fields);
HRESULT DeleteExternalFlashDevice(PagePartners& partners, pilothub::IExternalFlashInfo* device);
// On 0x80049000 error gets the text the module answered.
HRESULT ImportExternalFlashFile(PagePartners& partners, const std::string& path, std::string& error);

class CExternalFlashSettingDialog : public CTopicDialog {
 public:
  CExternalFlashSettingDialog(ConnHost& host, PagePartners& partners, CWnd* parent = nullptr);

  void OnSelectDevice();
  void OnAddDevice();
  void OnModifyDevice();
  void OnDeleteDevice();
  void OnImportFile();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Refresh();
  std::string SelectedName();

  PagePartners& partners_;
};

class CExternalFlashAddModifyDialog : public CTopicDialog {
 public:
  CExternalFlashAddModifyDialog(ConnHost& host, PagePartners& partners, const std::string& deviceName,
                                CWnd* parent = nullptr);

  bool IsModifying() const { return modifying_; }
  void FillAlgorithmList();
  void LoadDeviceFields();
  ExternalFlashFields GetFields();
  // Shows the first failed check's text; false then.
  bool ValidateFields(const ExternalFlashFields& fields);
  bool IsUnchanged(const ExternalFlashFields& fields) const;
  void OnAddOrModify();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  PagePartners& partners_;
  std::string name_;
  ExternalFlashFields loaded_;
  zc::ComPtr<pilothub::IExternalFlashInfo> shown_;
  bool modifying_ = false;
};

}  // namespace runctl::conn
