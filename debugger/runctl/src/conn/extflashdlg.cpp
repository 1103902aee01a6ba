#include "conn/extflashdlg.h"

#include <cctype>
#include <iterator>

#include "conn/liveobjects.h"
#include "conn/pagebase.h"
#include "mfc/app.h"
#include "mfc/commdlg.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/zui.h"
#include "win/textfile.h"

namespace runctl::conn {

namespace {

constexpr UINT IDS_IMPORT_FILTER_INI = 17658;
constexpr UINT IDS_IMPORT_FAILED = 17662;
constexpr UINT IDS_DELETE_DEVICE = 17674;
constexpr HRESULT kFlashListError = pilothub::kRequestRefused;

std::string DeviceText(pilothub::IExternalFlashInfo* device, HRESULT (pilothub::IExternalFlashInfo::*get)(BSTR*)) {
  BSTR text = nullptr;
  if (device) (device->*get)(&text);
  std::string value = zo::TakeText(text);
  return value;
}

std::string ComboSelectionText(HWND combo) {
  const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return {};
  char text[512] = {};
  ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

void Say(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

zc::ComPtr<pilothub::IExternalFlashInfo> NewDevice(PagePartners& partners) {
  zc::ComPtr<pilothub::IExternalFlashInfo> device;
  if (FAILED(partners.NewExternalFlashDevice(reinterpret_cast<pilothub::IExternalFlashInfo**>(&device)))) return {};
  return device;
}

zc::ComPtr<pilothub::IExternalFlashInfo> NewDevice(PagePartners& partners, const ExternalFlashFields& f) {
  auto device = NewDevice(partners);
  if (!device) return {};
  CComBSTR name(f.name), size(f.size), id(f.deviceId), maker(f.manufacturerId), layout(f.blockLayout);
  if (FAILED(device->SetDevice(name, size, id, maker, layout, f.kind, f.algorithm))) return {};
  return device;
}

zc::ComPtr<pilothub::IExternalFlashInfo> CopyOfDevice(PagePartners& partners, pilothub::IExternalFlashInfo* from) {
  auto device = NewDevice(partners);
  if (!device || !from || FAILED(device->CopyFrom(from))) return {};
  return device;
}

VARIANT Operand(IUnknown* object) { return VariantOf(VT_UNKNOWN, &VARIANT::punkVal, object); }

HRESULT Operate(PagePartners& partners, LONG operation, const VARIANT& first, const VARIANT& second, VARIANT& result) {
  return partners.FlashOperation(VariantOf(VT_I4, &VARIANT::lVal, operation), first, second, result);
}

HRESULT Operate(PagePartners& partners, LONG operation, IUnknown* first, IUnknown* second = nullptr) {
  VARIANT empty, result;
  VariantInit(&empty);
  VariantInit(&result);
  const HRESULT hr = Operate(partners, operation, Operand(first), second ? Operand(second) : empty, result);
  VariantClear(&result);
  return hr;
}

// The element's device interface, counted, or null.
zc::ComPtr<pilothub::IExternalFlashInfo> DeviceOfElement(IUnknown* element) {
  zc::ComPtr<pilothub::IExternalFlashInfo> device;
  if (!element || FAILED(element->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(&device))))
    return {};
  return device;
}

// The dialog's ids that the file chooser disables while it is open.
constexpr int kImportLockedIds[] = {IDC_EXTSET_ADD,   IDC_EXTSET_DELETE, IDC_EXTSET_MODIFY,
                                    IDC_EXTSET_CLOSE, IDC_EXTSET_IMPORT, IDC_EXTSET_DEVICE};

std::string& ImportStartFolder() {
  static std::string folder;
  return folder;
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

ExternalFlashDevices& ExternalFlashList() {
  static ExternalFlashDevices list;
  return list;
}

HRESULT QueryExternalFlashList(ConnHost& host, PagePartners& partners, VARIANT& list) {
  VariantInit(&list);
  const HRESULT hr = partners.GetExternalFlashList(list);
  if (FAILED(hr)) ShowCommandFailure(host, hr);
  return hr;
}

void LoadExternalFlashList(ConnHost& host, PagePartners& partners) {
  ExternalFlashDevices& devices = ExternalFlashList();
  if (!devices.empty()) return;
  VARIANT list;
  if (QueryExternalFlashList(host, partners, list) != S_OK || !(list.vt & VT_ARRAY) || !list.parray) {
    VariantClear(&list);
    return;
  }
  const VARTYPE element = static_cast<VARTYPE>(list.vt & ~VT_ARRAY);
  LONG low = 0, high = -1;
  SafeArrayGetLBound(list.parray, 1, &low);
  SafeArrayGetUBound(list.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    zc::ComPtr<pilothub::IExternalFlashInfo> device;
    if (element == VT_DISPATCH || element == VT_UNKNOWN) {
      IUnknown* object = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &object)) && object) {
        device = DeviceOfElement(object);
        object->Release();
      }
    } else if (element == VT_VARIANT) {
      VARIANT item;
      VariantInit(&item);
      if (SUCCEEDED(SafeArrayGetElement(list.parray, &i, &item)) && (item.vt == VT_UNKNOWN || item.vt == VT_DISPATCH))
        device = DeviceOfElement(item.punkVal);
      VariantClear(&item);
    }
    if (!device) break;
    devices.push_back(device);
  }
  VariantClear(&list);
}

void FreeExternalFlashList() { ExternalFlashList().clear(); }

void FillExternalFlashCombo(HWND combo) {
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const auto& device : ExternalFlashList()) {
    const std::string name = DeviceNameOf(device.Get());
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

pilothub::IExternalFlashInfo* FindExternalFlashDevice(const std::string& name) {
  for (const auto& device : ExternalFlashList())
    if (DeviceNameOf(device.Get()) == name) return device.Get();
  return nullptr;
}

std::string DeviceNameOf(pilothub::IExternalFlashInfo* device) {
  return DeviceText(device, &pilothub::IExternalFlashInfo::get_DeviceName);
}

LONG DeviceModesOf(pilothub::IExternalFlashInfo* device) {
  LONG modes = 0;
  if (device) device->get_BusWidth(&modes);
  return modes;
}

ExternalFlashFields FieldsOfDevice(pilothub::IExternalFlashInfo* device) {
  ExternalFlashFields f;
  f.name = DeviceNameOf(device);
  f.size = DeviceText(device, &pilothub::IExternalFlashInfo::get_Size);
  f.deviceId = DeviceText(device, &pilothub::IExternalFlashInfo::get_DeviceId);
  f.manufacturerId = DeviceText(device, &pilothub::IExternalFlashInfo::get_ManufacturerId);
  f.blockLayout = DeviceText(device, &pilothub::IExternalFlashInfo::get_Algorithm);
  f.algorithm = 0;
  if (device) device->get_Kind(&f.algorithm);
  f.kind = DeviceModesOf(device);
  return f;
}

HRESULT AddExternalFlashDevice(PagePartners& partners, const ExternalFlashFields& fields) {
  auto device = NewDevice(partners, fields);
  if (!device) return E_INVALIDARG;
  return Operate(partners, 0, device.Get());
}

HRESULT ModifyExternalFlashDevice(PagePartners& partners, pilothub::IExternalFlashInfo* shown,
                                  const ExternalFlashFields& fields) {
  if (!shown) return E_INVALIDARG;
  auto old = CopyOfDevice(partners, shown);
  auto replacement = NewDevice(partners, fields);
  if (!old || !replacement) return E_INVALIDARG;
  return Operate(partners, 1, old.Get(), replacement.Get());
}

HRESULT DeleteExternalFlashDevice(PagePartners& partners, pilothub::IExternalFlashInfo* device) {
  auto copy = CopyOfDevice(partners, device);
  if (!copy) return E_INVALIDARG;
  return Operate(partners, 2, copy.Get());
}

HRESULT ImportExternalFlashFile(PagePartners& partners, const std::string& path, std::string& error) {
  CComBSTR text(path);
  VARIANT first, empty, result;
  VariantInit(&first);
  VariantInit(&empty);
  VariantInit(&result);
  first.vt = VT_BSTR;
  first.bstrVal = text.m_str;
  const HRESULT hr = Operate(partners, 3, first, empty, result);
  if (hr == kFlashListError && result.vt == VT_BSTR) error = zo::AnsiFromBstr(result.bstrVal);
  VariantClear(&result);
  return hr;
}

// ---- the setting dialog

CExternalFlashSettingDialog::CExternalFlashSettingDialog(ConnHost& host, PagePartners& partners, CWnd* parent)
    : CTopicDialog(host, IDD_EXTFLASH_SETTING, "html\\DBG_DLG_ExtFlashSetting.htm", parent), partners_(partners) {}

BOOL CExternalFlashSettingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  OnSelectDevice();
  LoadExternalFlashList(host_, partners_);
  FillExternalFlashCombo(::GetDlgItem(m_hWnd, IDC_EXTSET_DEVICE));
  return TRUE;
}

std::string CExternalFlashSettingDialog::SelectedName() {
  return ComboSelectionText(::GetDlgItem(m_hWnd, IDC_EXTSET_DEVICE));
}

void CExternalFlashSettingDialog::OnSelectDevice() {
  const bool chosen = !SelectedName().empty();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXTSET_ADD), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXTSET_DELETE), chosen);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXTSET_MODIFY), chosen);
}

void CExternalFlashSettingDialog::Refresh() {
  FreeExternalFlashList();
  LoadExternalFlashList(host_, partners_);
  FillExternalFlashCombo(::GetDlgItem(m_hWnd, IDC_EXTSET_DEVICE));
  OnSelectDevice();
}

void CExternalFlashSettingDialog::OnAddDevice() {
  CExternalFlashAddModifyDialog dialog(host_, partners_, std::string(), this);
  if (dialog.DoModal() != IDCANCEL) Refresh();
}

void CExternalFlashSettingDialog::OnModifyDevice() {
  CExternalFlashAddModifyDialog dialog(host_, partners_, SelectedName(), this);
  if (dialog.DoModal() != IDCANCEL) Refresh();
}

void CExternalFlashSettingDialog::OnDeleteDevice() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  if (AfxMessageBox(ResourceText(IDS_DELETE_DEVICE).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DeleteExternalFlashDevice(partners_, FindExternalFlashDevice(name));
  Refresh();
}

void CExternalFlashSettingDialog::OnImportFile() {
  std::string& folder = ImportStartFolder();
  if (folder.empty()) {
    char current[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, current);
    folder = current;
  }
  const std::string filter = ResourceText(IDS_IMPORT_FILTER_INI);
  CWnd* owner = AfxGetMainWnd();
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR, filter.c_str(), owner ? owner : this);
  chooser.m_ofn.lpstrInitialDir = folder.c_str();

  bool enabled[std::size(kImportLockedIds)];
  for (std::size_t i = 0; i < std::size(kImportLockedIds); ++i) {
    const HWND control = ::GetDlgItem(m_hWnd, kImportLockedIds[i]);
    enabled[i] = control && ::IsWindowEnabled(control);
    if (control) ::EnableWindow(control, FALSE);
  }
  const HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
  if (system) ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  const HWND active = ::GetActiveWindow();
  const INT_PTR answer = chooser.DoModal();
  for (std::size_t i = 0; i < std::size(kImportLockedIds); ++i)
    if (const HWND control = ::GetDlgItem(m_hWnd, kImportLockedIds[i])) ::EnableWindow(control, enabled[i]);
  if (system) ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  if (active) ::SetActiveWindow(active);
  if (answer != IDOK) return;

  const std::string path = chooser.GetPathName().str();
  if (!FileExists(path)) {
    Say("Invalid file name");
    return;
  }
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find(".ini") == std::string::npos) {
    Say("Invalid file extension");
    return;
  }
  std::string error;
  if (FAILED(ImportExternalFlashFile(partners_, path, error)) && !error.empty()) {
    std::string text = ResourceText(IDS_IMPORT_FAILED);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, error);
    Say(text);
  }
  Refresh();
}

BOOL CExternalFlashSettingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == IDC_EXTSET_DEVICE && code == CBN_SELENDOK) {
    OnSelectDevice();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_EXTSET_ADD:
        OnAddDevice();
        return TRUE;
      case IDC_EXTSET_MODIFY:
        OnModifyDevice();
        return TRUE;
      case IDC_EXTSET_DELETE:
        OnDeleteDevice();
        return TRUE;
      case IDC_EXTSET_IMPORT:
        OnImportFile();
        return TRUE;
      case IDC_EXTSET_CLOSE:
        EndDialog(IDOK);
        return TRUE;
      default:
        break;
    }
  }
  return CTopicDialog::OnCommand(wParam, lParam);
}

// ---- the add/modify dialog

CExternalFlashAddModifyDialog::CExternalFlashAddModifyDialog(ConnHost& host, PagePartners& partners,
                                                             const std::string& deviceName, CWnd* parent)
    : CTopicDialog(host, IDD_EXTFLASH_ADDMODIFY, "html\\DBG_DLG_ExtFlashAddModify.htm", parent),
      partners_(partners),
      name_(deviceName) {
  loaded_.name = deviceName;
  loaded_.algorithm = 0;
}

BOOL CExternalFlashAddModifyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  modifying_ = false;
  ::SetDlgItemTextA(m_hWnd, IDC_EXTDEV_NAME, name_.c_str());
  FillAlgorithmList();
  LoadDeviceFields();
  ::SendDlgItemMessageA(m_hWnd, IDC_EXTDEV_ALGORITHM, CB_SETCURSEL, static_cast<WPARAM>(loaded_.algorithm), 0);
  return TRUE;
}

void CExternalFlashAddModifyDialog::FillAlgorithmList() {
  std::string text;
  if (!zw::ReadTextFile(partners_.RomBurnIniFile(), text)) {
    Say(" Not found RomBurn.ini File");
    return;
  }
  const HWND list = ::GetDlgItem(m_hWnd, IDC_EXTDEV_ALGORITHM);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : ParseAlgorithmList(text))
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

void CExternalFlashAddModifyDialog::LoadDeviceFields() {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXTDEV_MODE4), FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_EXTDEV_MODE1), FALSE);
  if (name_.empty()) {
    modifying_ = false;
    return;
  }
  if (pilothub::IExternalFlashInfo* device = FindExternalFlashDevice(name_)) {
    loaded_ = FieldsOfDevice(device);
    ::SetDlgItemTextA(m_hWnd, IDC_EXTDEV_SIZE, loaded_.size.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_EXTDEV_DEVICEID, loaded_.deviceId.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_EXTDEV_MAKERID, loaded_.manufacturerId.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_EXTDEV_LAYOUT, loaded_.blockLayout.c_str());
    ::SendDlgItemMessageA(m_hWnd, IDC_EXTDEV_ALGORITHM, CB_SETCURSEL, static_cast<WPARAM>(loaded_.algorithm), 0);
    ::CheckDlgButton(m_hWnd, IDC_EXTDEV_MODE1, (loaded_.kind & 1) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_EXTDEV_MODE2, (loaded_.kind & 2) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_EXTDEV_MODE4, (loaded_.kind & 4) ? BST_CHECKED : BST_UNCHECKED);
    shown_ = zc::ComPtr<pilothub::IExternalFlashInfo>(device);
  }
  modifying_ = true;
}

ExternalFlashFields CExternalFlashAddModifyDialog::GetFields() {
  ExternalFlashFields f;
  f.name = zui::WindowText(::GetDlgItem(m_hWnd, IDC_EXTDEV_NAME));
  f.size = zui::WindowText(::GetDlgItem(m_hWnd, IDC_EXTDEV_SIZE));
  f.deviceId = zui::WindowText(::GetDlgItem(m_hWnd, IDC_EXTDEV_DEVICEID));
  f.manufacturerId = zui::WindowText(::GetDlgItem(m_hWnd, IDC_EXTDEV_MAKERID));
  f.blockLayout = zui::WindowText(::GetDlgItem(m_hWnd, IDC_EXTDEV_LAYOUT));
  const LRESULT index = ::SendDlgItemMessageA(m_hWnd, IDC_EXTDEV_ALGORITHM, CB_GETCURSEL, 0, 0);
  f.algorithm = index == CB_ERR ? -1 : static_cast<LONG>(index);
  f.kind = (::IsDlgButtonChecked(m_hWnd, IDC_EXTDEV_MODE1) == BST_CHECKED ? 1 : 0) +
           (::IsDlgButtonChecked(m_hWnd, IDC_EXTDEV_MODE2) == BST_CHECKED ? 2 : 0) +
           (::IsDlgButtonChecked(m_hWnd, IDC_EXTDEV_MODE4) == BST_CHECKED ? 4 : 0);
  return f;
}

bool CExternalFlashAddModifyDialog::ValidateFields(const ExternalFlashFields& fields) {
  const UINT refusal = ValidateExternalFlashFields(fields);
  if (refusal == 0) return true;
  Say(ResourceText(refusal));
  return false;
}

bool CExternalFlashAddModifyDialog::IsUnchanged(const ExternalFlashFields& fields) const {
  return SameExternalFlashFields(fields, loaded_);
}

void CExternalFlashAddModifyDialog::OnAddOrModify() {
  const ExternalFlashFields fields = GetFields();
  if (!ValidateFields(fields)) return;
  if (modifying_) {
    if (!IsUnchanged(fields) && FAILED(ModifyExternalFlashDevice(partners_, shown_.Get(), fields)))
      Say("Failed to Modify Device (ModifyExternalDeviceInformation)");
  } else if (FAILED(AddExternalFlashDevice(partners_, fields))) {
    Say("Failed to Add Device (AddExternalDeviceInformation)");
  }
  EndDialog(IDOK);
}

void CExternalFlashAddModifyDialog::OnOK() {
  UpdateData(TRUE);
  const HWND focus = ::GetFocus();
  if (focus && focus == ::GetDlgItem(m_hWnd, IDCANCEL))
    OnCancel();
  else if (focus && focus == ::GetDlgItem(m_hWnd, IDC_EXTDEV_ADDMODIFY))
    OnAddOrModify();
}

BOOL CExternalFlashAddModifyDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_EXTDEV_ADDMODIFY) {
    OnAddOrModify();
    return TRUE;
  }
  return CTopicDialog::OnCommand(wParam, lParam);
}

}  // namespace runctl::conn
