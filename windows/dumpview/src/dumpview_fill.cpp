// The memory view's copy and fill of target memory: one copy request, a
// fill in pieces with a progress dialog the user can cancel, and the
// reports of refused transfers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "addin/addin.h"
#include "addin/dbgdialogs.h"
#include "context.h"
#include "dumpview.h"
#include "memorycopy.h"
#include "mfc/app.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

using namespace dumpview;

namespace {

// A VT_ARRAY | VT_UI1 VARIANT holding a copy of the bytes; false when the
// array cannot be made.
bool MakeFillPattern(const BYTE* data, int length, VARIANT& out) {
  VariantInit(&out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(length));
  if (!array) return false;
  void* raw = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &raw))) {
    std::copy(data, data + length, static_cast<BYTE*>(raw));
    SafeArrayUnaccessData(array);
  }
  out.vt = VT_ARRAY | VT_UI1;
  out.parray = array;
  return true;
}

}  // namespace

void CDumpView::ReportTransferError(HRESULT hr, BOOL bCopy, DWORD start, DWORD size, DWORD destination) {
  const DWORD code = static_cast<DWORD>(hr);
  const DWORD kind = (code >> 8) & 0xFF;
  if (!(FAILED(hr) && ((code >> 16) & 0x7F) == 4 && kind >= 2)) {
    ShowSystemError(hr);
    return;
  }
  // The range a refusal names: the source for a read refusal of a copy,
  // else the range written.
  bool named = false;
  DWORD first = bCopy ? destination : start;
  if (kind == 0x28) {
    ShowProtectMessage(1);
    named = true;
  } else if (bCopy && kind == 0x29) {
    ShowProtectMessage(0);
    first = start;
    named = true;
  } else if (bCopy) {
    named = kind == 0x2A || kind == 0x2B || (kind >= 0x60 && kind <= 0x63);
  } else {
    named = kind == 0x2A || kind == 0x60 || kind == 0x63;
  }
  zc::ComPtr<pilothub::IManager> manager = Manager();
  if (!manager) return;
  CComBSTR parameter;
  if (named && size != 0) {
    const CString text = FormatAddressText(first) + " - " + FormatAddressText(first + size - 1);
    parameter = CComBSTR(static_cast<LPCSTR>(text));
  }
  manager->ShowErrorMessage(static_cast<LONG>(0xE1000000u | (kComponent << 16) | (code & 0xFFFF)), parameter);
}

BOOL CDumpView::CopyRange(DWORD start, DWORD size, DWORD destination) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  const HRESULT hr =
      memory->CopyMemory(static_cast<LONG>(start), static_cast<LONG>(size), static_cast<LONG>(destination));
  if (SUCCEEDED(hr)) return TRUE;
  ReportTransferError(hr, TRUE, start, size, destination);
  return FALSE;
}

BOOL CDumpView::FillRange(DWORD start, DWORD size, int dataLength, const BYTE* data) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory || !data || dataLength <= 0) return FALSE;
  CWaitCursor wait;
  const DWORD division = DivisionSize();
  if (size < MinDataSize() || division < 1) {
    VARIANT pattern;
    if (!MakeFillPattern(data, dataLength, pattern)) return FALSE;
    const HRESULT hr = memory->FillMemory(static_cast<LONG>(start), 0, static_cast<LONG>(size), pattern);
    VariantClear(&pattern);
    if (SUCCEEDED(hr)) return TRUE;
    ReportTransferError(hr, FALSE, start, size, 0);
    return FALSE;
  }

  CProgressDialog progress(AfxGetMainWnd());
  const std::string text = zaddin::LoadAddinString(kFillProgressText);
  const BOOL shown = progress.Create(text.c_str(), 0, static_cast<int>(std::min<DWORD>(size, 0x7FFFFFFF)));
  if (shown) progress.SetWindowText(zaddin::LoadAddinString(kFillProgressTitle).c_str());
  m_pFillProgress = shown ? &progress : nullptr;
  BOOL result = TRUE;
  for (std::uint64_t offset = 0; offset < size; offset += division) {
    if (shown && progress.CheckCancelButton()) break;  // a cancelled fill is no failure
    if (shown) progress.SetPos(static_cast<int>(offset));
    const DWORD piece = static_cast<DWORD>(std::min<std::uint64_t>(division, size - offset));
    const DWORD at = static_cast<DWORD>(start + offset);
    VARIANT pattern;
    if (!MakeFillPattern(data, dataLength, pattern)) {
      result = FALSE;
      break;
    }
    const HRESULT hr = memory->FillMemory(static_cast<LONG>(at), 0, static_cast<LONG>(piece), pattern);
    VariantClear(&pattern);
    if (FAILED(hr)) {
      m_pFillProgress = nullptr;
      if (shown) progress.DestroyProgress();
      // The failing piece is the range named.
      ReportTransferError(hr, FALSE, at, piece, 0);
      return FALSE;
    }
  }
  m_pFillProgress = nullptr;
  if (shown) progress.DestroyProgress();
  return result;
}

void CDumpView::OnCopyFill() {
  CMemoryCopy dialog(this);
  if (dialog.DoModal() == IDOK) {
    if (dialog.m_nMode == 0)
      CopyRange(dialog.m_nStart, static_cast<DWORD>(dialog.m_nSize), dialog.m_nDest);
    else
      FillRange(dialog.m_nStart, static_cast<DWORD>(dialog.m_nSize), dialog.m_nFillDataLength, dialog.m_pFillData);
  }
  std::free(dialog.m_pFillData);
  dialog.m_pFillData = nullptr;
  SetFocus();
}
