// The checksum calculator and the CheckSum object.
#include "symstore/checksum.h"

#include <mutex>
#include <thread>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "symstore/evalobjects.h"
#include "symstore/iomf.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "symstore/progress.h"
#include "symstore/services.h"
#include "symstore/shell.h"
#include "symbols/memimage.h"
#include "win/file.h"
#include "win/kernel.h"

namespace symstore {
namespace {

// All 0 while the library is loaded.
struct SharedSettings {
  CheckSumSettings values{0, 0, 0, 0, 0, 0};
  CString dialogFile;
  std::mutex lock;
};

SharedSettings& Shared() {
  static SharedSettings s;
  return s;
}

bool IsMemoryFileName(const CString& name) {
  CString extension;
  if (!GetFileExtension(name, extension)) return false;
  for (const char* e : {".h16", ".h20", ".h32", ".s16", ".s24", ".s32"})
    if (extension.CompareNoCase(e) == 0) return true;
  return false;
}

bool FileExists(const CString& name) {
  CString full;
  if (!ResolveFilePath(name, full)) full = name;
  return GetFileAttributesA(full) != INVALID_FILE_ATTRIBUTES;
}

void AddByte(std::int32_t& sum, int method, DWORD address, BYTE b) {
  const bool odd = (address & 1u) != 0;
  std::uint32_t add = b;
  if ((method == 1 && odd) || (method == 2 && !odd)) add <<= 8;
  sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + add);
}

DWORD AddressOfVariant(const VARIANT& v, HRESULT& hr) {
  std::int32_t value = 0;
  hr = VariantToLong(v, value);
  return static_cast<DWORD>(value);
}

void AddressToVariant(DWORD address, VARIANT* value) {
  if (value->vt == VT_I2 || value->vt == VT_UI2) {
    VariantClear(value);
    MakeVariantUI4(*value, address);
    return;
  }
  CString text;
  FormatAddressInRadix(address, 5, text);
  VariantClear(value);
  MakeVariantBstr(*value, text);
}

}  // namespace

// ---- calculator ----

CCheckSumCalculator::CCheckSumCalculator() { Reset(); }

CCheckSumCalculator::~CCheckSumCalculator() { CloseImage(); }

void CCheckSumCalculator::Reset() {
  CloseImage();
  m_method = 0;
  m_area = -1;
  m_rangeGiven = 0;
  m_start = 0;
  m_end = GetTargetMaxAddress();
  m_blank = 0;
  m_fileName.Empty();
  m_sum = 0;
  m_errorCode = -1;
  m_errorText.Empty();
  m_image = 0;
}

void CCheckSumCalculator::SetFileName(const char* name) {
  if (name) m_fileName = name;
}

int CCheckSumCalculator::SetRange(int useRange, DWORD start, DWORD end) {
  m_rangeGiven = 0;
  if (!useRange) return 1;
  if (end < start) return 0;
  m_start = start;
  m_end = end;
  m_rangeGiven = 1;
  return 1;
}

int CCheckSumCalculator::OpenImage() {
  if (m_image) return 0;
  if (m_fileName.IsEmpty()) return 0;
  m_errorText = m_fileName;
  if (!IsMemoryFileName(m_fileName)) {
    m_errorCode = 3;
    return 0;
  }
  if (!FileExists(m_fileName)) {
    m_errorCode = 2;
    return 0;
  }
  IOmf* omf = SharedOmf();
  BSTR path = zo::BstrFromAnsi(static_cast<const char*>(m_fileName));
  LONG image = 0;
  const HRESULT hr = omf ? omf->LoadMemoryImage(path, &image) : E_FAIL;
  SysFreeString(path);
  if (hr != S_OK || image == 0) {
    if (image && omf) omf->ReleaseMemoryImage(image);
    m_errorCode = 5;
    return 0;
  }
  m_image = image;
  return 1;
}

void CCheckSumCalculator::CloseImage() {
  if (m_image && SharedOmf()) SharedOmf()->ReleaseMemoryImage(m_image);
  m_image = 0;
}

int CCheckSumCalculator::FetchTarget(DWORD address, int count) {
  if (count < 1 || count > kChunk) return 0;
  if (TargetRead(address, count, m_readBuffer, 4) != 0) {
    m_errorCode = 1;
    m_errorText.Format("0x%08x - 0x%08x", address, address + static_cast<DWORD>(count) - 1);
    return 0;
  }
  return 1;
}

int CCheckSumCalculator::FetchImage(DWORD address, int count) {
  IOmf* omf = SharedOmf();
  int produced = 0;
  while (produced < count) {
    const DWORD at = address + static_cast<DWORD>(produced);
    const int wanted = count - produced;
    LONG start = 0;
    LONG got = 0;
    VARIANT bytes;
    VariantInit(&bytes);
    const HRESULT hr =
        omf ? omf->GetMemoryImageBytes(m_image, static_cast<LONG>(at), wanted, 0, &start, &got, &bytes) : E_FAIL;
    if (hr != S_OK || got <= 0 || static_cast<DWORD>(start) < at ||
        static_cast<DWORD>(start) - at >= static_cast<DWORD>(wanted)) {
      VariantClear(&bytes);
      for (int k = produced; k < count; ++k) m_readBuffer[k] = m_blank;
      return 1;
    }
    const int gap = static_cast<int>(static_cast<DWORD>(start) - at);
    for (int k = 0; k < gap; ++k) m_readBuffer[produced + k] = m_blank;
    produced += gap;
    const int take = std::min(static_cast<int>(got), count - produced);
    BYTE* data = nullptr;
    if (bytes.vt == (VT_ARRAY | VT_UI1) &&
        SUCCEEDED(SafeArrayAccessData(bytes.parray, reinterpret_cast<void**>(&data)))) {
      std::memcpy(m_readBuffer + produced, data, static_cast<std::size_t>(take));
      SafeArrayUnaccessData(bytes.parray);
    } else {
      for (int k = 0; k < take; ++k) m_readBuffer[produced + k] = m_blank;
    }
    produced += take;
    VariantClear(&bytes);
  }
  return 1;
}

int CCheckSumCalculator::SumRange(DWORD address, DWORD count) {
  while (count > 0) {
    if (m_abort) return 0;
    const int chunk = static_cast<int>(std::min<DWORD>(count, kChunk));
    int fetched = 0;
    if (m_area == 1)
      fetched = FetchTarget(address, chunk);
    else if (m_area == 0)
      fetched = FetchImage(address, chunk);
    if (!fetched) return 0;
    for (int k = 0; k < chunk; ++k) AddByte(m_sum, m_method, address + static_cast<DWORD>(k), m_readBuffer[k]);
    m_consumed += chunk;
    address += static_cast<DWORD>(chunk);
    count -= static_cast<DWORD>(chunk);
  }
  return 1;
}

int CCheckSumCalculator::Run(bool fileArea) {
  m_sum = 0;
  DWORD first = m_start;
  DWORD last = m_end;
  if (fileArea && !m_rangeGiven) {
    CSymStoreAreaManager* image = GetImage(static_cast<DWORD>(m_image));
    CSymStoreArea* low = nullptr;
    CSymStoreArea* high = nullptr;
    if (image)
      for (INT_PTR i = 0; i < image->m_areas.GetSize(); ++i) {
        CSymStoreArea* a = image->m_areas.GetAt(i);
        if (!a) continue;
        if (!low) low = a;
        high = a;
      }
    // An image without areas has no bounds to sum.
    if (!low || !high) {
      m_errorCode = 5;
      m_errorText = m_fileName;
      return 0;
    }
    first = low->m_start;
    last = high->m_inUse ? high->m_start + static_cast<DWORD>(high->m_total) - 1 : high->m_start - 1;
    if (m_method == 1 || m_method == 2) {
      first &= ~1u;
      last |= 1u;
    }
  }
  DWORD n = last - first + 1;
  bool split = false;
  DWORD maxAddress = 0;
  if (n == 0) {
    maxAddress = GetTargetMaxAddress();
    first = 0;
    n = maxAddress;
    split = true;
  }
  m_lengthLimit = static_cast<std::int32_t>(n);
  m_consumed = 0;
  if (!SumRange(first, n)) return 0;
  if (split && !SumRange(maxAddress, 1)) return 0;
  return 1;
}

int CCheckSumCalculator::CalculateOnWorker() {
  if (UiThreadId() != 0 && GetCurrentThreadId() == UiThreadId()) return 0;
  int ok = 0;
  if (m_area == 1) {
    if (!m_rangeGiven) return 0;
    ok = Run(false);
  } else if (m_area == 0) {
    if (m_fileName.IsEmpty()) return 0;
    if (!OpenImage()) return 0;
    ok = Run(true);
    CloseImage();
  } else {
    return 0;
  }
  if (ok) m_errorCode = 0;
  return ok;
}

int CCheckSumCalculator::CalculateOnUiThread() {
  if (UiThreadId() != 0 && GetCurrentThreadId() != UiThreadId()) return 0;
  if (m_rangeGiven && m_start > m_end) return 0;
  if (m_area == 0) {
    if (!OpenImage()) return 0;
    if (!Run(true)) return 0;
    m_errorCode = 0;
    return 1;
  }
  if (m_area == 1 && m_rangeGiven) {
    // The progress dialog's worker sums; the UI thread waits in it.
    const int answer = RunProgressJob(kJobCheckSum, this, [this] { return CalculateOnWorker(); });
    if (answer == 1) {
      m_errorCode = 0;
      return 1;
    }
    if (answer == 2) m_errorCode = 4;
    return 0;
  }
  return 0;
}

void ReportCheckSumError(const CCheckSumCalculator& c) {
  switch (c.m_errorCode) {
    case 0:
      return;
    case 1:
      ReportMessage(0x8200, 0x60, c.m_errorText, nullptr, kOutputWindow);
      return;
    case 2:
      ReportMessage(0x8200, 0xA1, c.m_errorText, nullptr, kOutputWindow);
      return;
    case 3:
      ReportMessage(0x8200, 0xAD, c.m_errorText, nullptr, kOutputWindow);
      return;
    case 4:
      ReportMessage(0x0F00, 0, nullptr, nullptr, kOutputWindow);
      return;
    case 5:
      ReportMessage(0x8200, 0xA4, c.m_errorText, nullptr, kOutputWindow);
      return;
    default:
      ReportMessage(0x8200, 0, nullptr, nullptr, kOutputWindow);
      return;
  }
}

// ---- module-wide settings ----

void ResetCheckSumSettings() {
  SharedSettings& s = Shared();
  std::lock_guard g(s.lock);
  s.values = CheckSumSettings{0, 0, 0, 0, 0, 0};
  s.dialogFile.Empty();
}

void SetCheckSumDialogFile(const char* name) {
  std::lock_guard g(Shared().lock);
  Shared().dialogFile = name ? name : "";
}

CString CheckSumDialogFile() {
  std::lock_guard g(Shared().lock);
  return Shared().dialogFile;
}

// ---- the object ----

HRESULT CCheckSum::ArgumentError() {
  CString text;
  const DWORD id = ComposeMessage(0xFF00, 0, nullptr, nullptr, text);
  ScriptAddMessage(IID_ICheckSum, "SymStore::CheckSum", text, id);
  return E_FAIL;
}

HRESULT CCheckSum::PutArea(SHORT area) {
  if (area != 0 && area != 1) return ArgumentError();
  std::lock_guard g(Shared().lock);
  m_settings.area = Shared().values.area = area;
  return S_OK;
}

HRESULT CCheckSum::GetArea(SHORT* area) {
  if (!area) return S_FALSE;
  std::lock_guard g(Shared().lock);
  m_settings.area = Shared().values.area;
  *area = static_cast<SHORT>(m_settings.area);
  return S_OK;
}

HRESULT CCheckSum::PutFileName(BSTR name) {
  CString text;
  BstrToText(name, text);
  m_fileName = text;
  SetCheckSumDialogFile(text);
  return S_OK;
}

HRESULT CCheckSum::PutBlankValue(VARIANT value) {
  std::uint32_t low = 0;
  switch (value.vt) {
    case VT_I1:
      low = static_cast<std::uint8_t>(value.cVal);
      break;
    case VT_UI1:
      low = value.bVal;
      break;
    case VT_I2:
      low = static_cast<std::uint16_t>(value.iVal);
      break;
    case VT_UI2:
      low = value.uiVal;
      break;
    case VT_I4:
      low = static_cast<std::uint32_t>(value.lVal);
      break;
    case VT_UI4:
      low = value.ulVal;
      break;
    case VT_BSTR: {
      EvalResultPtr r = MakeEvalResult();
      if (!r || r->EvaluateValue(value.bstrVal) != S_OK) return E_FAIL;
      LONG v = 0;
      if (r->GetInteger(&v) != S_OK) v = 0;
      low = static_cast<std::uint32_t>(v);
      break;
    }
    default:
      return E_FAIL;
  }
  const std::uint8_t byte = static_cast<std::uint8_t>(low & 0xFF);
  if (byte != 0x00 && byte != 0xFF) return E_FAIL;
  std::lock_guard g(Shared().lock);
  m_settings.blank = Shared().values.blank = byte;
  return S_OK;
}

HRESULT CCheckSum::PutStartAddress(VARIANT value) {
  HRESULT hr = S_OK;
  const DWORD address = AddressOfVariant(value, hr);
  if (hr != S_OK) return hr;
  std::lock_guard g(Shared().lock);
  m_settings.start = Shared().values.start = address;
  return S_OK;
}

HRESULT CCheckSum::GetStartAddress(VARIANT* value) {
  if (!value) return S_FALSE;
  {
    std::lock_guard g(Shared().lock);
    m_settings.start = Shared().values.start;
  }
  AddressToVariant(m_settings.start, value);
  return S_OK;
}

HRESULT CCheckSum::PutEndAddress(VARIANT value) {
  HRESULT hr = S_OK;
  const DWORD address = AddressOfVariant(value, hr);
  if (hr != S_OK) return hr;
  std::lock_guard g(Shared().lock);
  m_settings.end = Shared().values.end = address;
  return S_OK;
}

HRESULT CCheckSum::GetEndAddress(VARIANT* value) {
  if (!value) return S_FALSE;
  {
    std::lock_guard g(Shared().lock);
    m_settings.end = Shared().values.end;
  }
  AddressToVariant(m_settings.end, value);
  return S_OK;
}

HRESULT CCheckSum::PutWholeImage(SHORT flag) {
  std::lock_guard g(Shared().lock);
  m_settings.wholeImage = Shared().values.wholeImage = flag;
  return S_OK;
}

HRESULT CCheckSum::PutMethod(SHORT method) {
  if (method < 0 || method > 2) return ArgumentError();
  std::lock_guard g(Shared().lock);
  m_settings.method = Shared().values.method = method;
  return S_OK;
}

HRESULT CCheckSum::GetMethod(SHORT* method) {
  if (!method) return S_FALSE;
  std::lock_guard g(Shared().lock);
  m_settings.method = Shared().values.method;
  *method = static_cast<SHORT>(m_settings.method);
  return S_OK;
}

HRESULT CCheckSum::Calculate() {
  std::int16_t idle = 0;
  if (!m_busy.compare_exchange_strong(idle, 1)) return E_FAIL;
  m_valid = 0;
  m_result = 0;
  m_calculator.Reset();
  m_calculator.m_area = m_settings.area;
  m_calculator.SetFileName(m_fileName);
  // A range that ends below its start is refused rather than summed as
  // the whole image.
  if (!m_calculator.SetRange(m_settings.wholeImage == 0, m_settings.start, m_settings.end)) {
    m_busy = 0;
    return E_INVALIDARG;
  }
  m_calculator.m_method = m_settings.method;
  m_calculator.m_blank = m_settings.blank;
  // The worker keeps the object alive until it ends.
  static_cast<ICheckSum*>(this)->AddRef();
  try {
    std::thread(Work, this).detach();
  } catch (...) {
    m_busy = 0;
    static_cast<ICheckSum*>(this)->Release();
    return E_FAIL;
  }
  return S_OK;
}

void CCheckSum::Work(CCheckSum* self) {
  const int ok = self->m_calculator.CalculateOnWorker();
  if (ok) self->m_result = self->m_calculator.CheckSum();
  self->m_valid = ok ? 1 : 0;
  self->m_busy = 0;
  static_cast<ICheckSum*>(self)->Release();
}

HRESULT CCheckSum::IsBusy(SHORT* busy) {
  if (!busy) return S_FALSE;
  *busy = m_busy.load();
  return S_OK;
}

HRESULT CCheckSum::GetResult(VARIANT* value, VARIANT* valid) {
  if (m_busy || !value || !valid) return E_FAIL;
  if (value->vt == VT_I2 || value->vt == VT_UI2) {
    VariantClear(value);
    MakeVariantI2(*value, static_cast<std::int16_t>(m_result));
  } else {
    CString text;
    text.Format("0x%04X", static_cast<unsigned>(m_result));
    VariantClear(value);
    MakeVariantBstr(*value, text);
  }
  VariantClear(valid);
  valid->vt = VT_BOOL;
  valid->boolVal = m_valid ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CCheckSum::GetBlankValue(VARIANT* value) {
  if (!value) return S_FALSE;
  {
    std::lock_guard g(Shared().lock);
    m_settings.blank = Shared().values.blank;
  }
  VariantClear(value);
  MakeVariantI2(*value, m_settings.blank);
  return S_OK;
}

HRESULT CCheckSum::GetWholeImage(VARIANT* value) {
  if (!value) return S_FALSE;
  {
    std::lock_guard g(Shared().lock);
    m_settings.wholeImage = Shared().values.wholeImage;
  }
  VariantClear(value);
  MakeVariantI4(*value, m_settings.wholeImage);
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(ICheckSum*) {
  using I = ICheckSum;
  static const zo::DispatchTable table(
      "ICheckSum", IID_ICheckSum,
      {
          zo::Method<&I::PutArea, VT_I2>("PutArea", {"area"}),
          zo::Method<&I::GetArea, VT_I2 | VT_BYREF>("GetArea", {"area"}),
          zo::Method<&I::PutFileName, VT_BSTR>("PutFileName", {"name"}),
          zo::Method<&I::PutBlankValue, VT_VARIANT>("PutBlankValue", {"value"}),
          zo::Method<&I::PutStartAddress, VT_VARIANT>("PutStartAddress", {"value"}),
          zo::Method<&I::GetStartAddress, VT_VARIANT | VT_BYREF>("GetStartAddress", {"value"}),
          zo::Method<&I::PutEndAddress, VT_VARIANT>("PutEndAddress", {"value"}),
          zo::Method<&I::GetEndAddress, VT_VARIANT | VT_BYREF>("GetEndAddress", {"value"}),
          zo::Method<&I::PutWholeImage, VT_I2>("PutWholeImage", {"flag"}),
          zo::Method<&I::PutMethod, VT_I2>("PutMethod", {"method"}),
          zo::Method<&I::GetMethod, VT_I2 | VT_BYREF>("GetMethod", {"method"}),
          zo::Method<&I::Calculate>("Calculate"),
          zo::Method<&I::IsBusy, VT_I2 | VT_BYREF>("IsBusy", {"busy"}),
          zo::Method<&I::GetResult, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF>("GetResult", {"value", "valid"}),
          zo::Method<&I::GetBlankValue, VT_VARIANT | VT_BYREF>("GetBlankValue", {"value"}),
          zo::Method<&I::GetWholeImage, VT_VARIANT | VT_BYREF>("GetWholeImage", {"value"}),
      });
  return table;
}

}  // namespace symstore
