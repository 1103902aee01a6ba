// The flash password sequence's partners in a running session: the
// Kavel target command's calls and the dialogs it shows.  The execution
// server's connect and the settings wizard's page use them alike.
#pragma once

#include <vector>

#include "conn/c1dialogs.h"
#include "conn/c1sequence.h"
#include "dbgfunc/commands.h"
#include "mfc/globals.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/crypt.h"

namespace runctl::conn {

// The Kavel target command's calls of the flash password sequence.
class LiveFlashPasswordTarget : public FlashPasswordTarget {
 public:
  explicit LiveFlashPasswordTarget(IDispatch* kavel) : kavel_(static_cast<pilothub::ITargetKavelCommand*>(kavel)) {}
  HRESULT PasswordCheck(SHORT& on) override { return kavel_ ? kavel_->GetPasswordCheck(&on) : E_NOINTERFACE; }
  HRESULT GetFlashMode(LONG& mode) override {
    SHORT value = 0;
    const HRESULT hr = kavel_ ? kavel_->GetFlashMode(&value) : E_NOINTERFACE;
    mode = value;
    return hr;
  }
  HRESULT SetFlashMode(LONG mode) override { return kavel_ ? kavel_->SetFlashMode(mode) : E_NOINTERFACE; }
  HRESULT GetFlashSecurityStatus(SHORT& status) override {
    return kavel_ ? kavel_->GetFlashStatus(&status) : E_NOINTERFACE;
  }
  HRESULT SetFlashPassword(ULONG first, ULONG second, const std::vector<BYTE>* code) override {
    if (!kavel_) return E_NOINTERFACE;
    VARIANT bytes;
    VariantInit(&bytes);
    SAFEARRAY* array = nullptr;
    if (code) {
      array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(code->size()));
      if (!array) return E_OUTOFMEMORY;
      for (LONG i = 0; i < static_cast<LONG>(code->size()); ++i) {
        BYTE b = (*code)[static_cast<std::size_t>(i)];
        SafeArrayPutElement(array, &i, &b);
      }
      bytes.vt = VT_ARRAY | VT_UI1;
      bytes.parray = array;
    }
    const HRESULT hr = kavel_->SetFlashPassword(static_cast<LONG>(first), static_cast<LONG>(second), bytes);
    if (array) {
      void* data = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
        zw::SecureZero(data, code->size());
        SafeArrayUnaccessData(array);
      }
      SafeArrayDestroy(array);
    }
    return hr;
  }
  HRESULT EraseFlash() override { return kavel_ ? kavel_->EraseFlash() : E_NOINTERFACE; }
  HRESULT GetFlashAreas(std::vector<ULONG>& numbers) override {
    numbers.clear();
    if (!kavel_) return E_NOINTERFACE;
    CComVariant list;
    const HRESULT hr = kavel_->GetFlashAreaList(&list);
    if (hr != S_OK) return hr;
    if (!(list.vt & VT_ARRAY) || !list.parray || SafeArrayGetDim(list.parray) != 1) return S_FALSE;
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    const VARTYPE type = static_cast<VARTYPE>(list.vt & ~VT_ARRAY);
    for (LONG i = low; i <= high; ++i) {
      LONG value = 0;
      if (type == VT_VARIANT) {
        CComVariant element;
        if (FAILED(SafeArrayGetElement(list.parray, &i, &element)) ||
            FAILED(VariantChangeType(&element, &element, 0, VT_I4)))
          return S_FALSE;
        value = element.lVal;
      } else if (type == VT_I4 || type == VT_UI4) {
        if (FAILED(SafeArrayGetElement(list.parray, &i, &value))) return S_FALSE;
      } else {
        return S_FALSE;
      }
      numbers.push_back(static_cast<ULONG>(value));
    }
    return S_OK;
  }

 private:
  pilothub::ITargetKavelCommand* kavel_;
};

class LiveFlashPasswordUi : public FlashPasswordUi {
 public:
  explicit LiveFlashPasswordUi(ConnHost& host) : host_(host) {}
  void Show(UINT text) override {
    CPasswordErrDlg dialog(host_, text, false);
    dialog.DoModal();
  }
  bool Ask(UINT text) override {
    CPasswordErrDlg dialog(host_, text, true);
    return dialog.DoModal() == IDOK;
  }
  bool ConfirmErase() override {
    return AfxMessageBox(ResourceText(IDS_PASSWORD_ERASE_QUESTION).c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  }
  INT_PTR RunPasswordDialog(FlashPasswordSequence& sequence) override {
    CSelectBrixKavelC1PassDlg dialog(host_, sequence);
    return dialog.DoModal();
  }

 private:
  ConnHost& host_;
};

}  // namespace runctl::conn
