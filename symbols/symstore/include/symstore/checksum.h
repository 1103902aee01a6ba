// 16-bit additive checksums over program memory: the calculator that sums
// a memory file's image or target memory, and the CheckSum object that
// scripts drive (settings shared module-wide, a worker thread per
// calculation, a polled result).
#pragma once

#include <atomic>
#include <cstdint>

#include "com/server.h"
#include "mfc/cstring.h"
#include "oleaut/dispkit.h"
#include "symbols/fclass.h"

namespace symstore {

class CCheckSumCalculator : public FCLASS {
 public:
  static constexpr int kChunk = 16384;

  CCheckSumCalculator();
  ~CCheckSumCalculator() override;

  void Reset();
  void SetFileName(const char* name);
  // 0 for an end below the start (the range then stays not given).
  int SetRange(int useRange, DWORD start, DWORD end);
  int CalculateOnUiThread();
  int CalculateOnWorker();
  std::uint16_t CheckSum() const { return static_cast<std::uint16_t>(m_sum & 0xFFFF); }

  std::int32_t m_method = 0;
  std::int32_t m_area = -1;
  std::int32_t m_rangeGiven = 0;
  DWORD m_start = 0;
  DWORD m_end = 0;
  std::uint8_t m_blank = 0;
  CString m_fileName;
  std::int32_t m_sum = 0;
  std::int32_t m_errorCode = -1;
  CString m_errorText;
  std::int32_t m_image = 0;
  BYTE m_readBuffer[kChunk] = {};

 private:
  int OpenImage();
  void CloseImage();
  int Run(bool fileArea);
  int SumRange(DWORD address, DWORD count);
  int FetchTarget(DWORD address, int count);
  int FetchImage(DWORD address, int count);
};

struct ICheckSum : public IDispatch {
  virtual HRESULT PutArea(SHORT area) = 0;
  virtual HRESULT GetArea(SHORT* area) = 0;
  virtual HRESULT PutFileName(BSTR name) = 0;
  virtual HRESULT PutBlankValue(VARIANT value) = 0;
  virtual HRESULT PutStartAddress(VARIANT value) = 0;
  virtual HRESULT GetStartAddress(VARIANT* value) = 0;
  virtual HRESULT PutEndAddress(VARIANT value) = 0;
  virtual HRESULT GetEndAddress(VARIANT* value) = 0;
  virtual HRESULT PutWholeImage(SHORT flag) = 0;
  virtual HRESULT PutMethod(SHORT method) = 0;
  virtual HRESULT GetMethod(SHORT* method) = 0;
  virtual HRESULT Calculate() = 0;
  virtual HRESULT IsBusy(SHORT* busy) = 0;
  virtual HRESULT GetResult(VARIANT* value, VARIANT* valid) = 0;
  virtual HRESULT GetBlankValue(VARIANT* value) = 0;
  virtual HRESULT GetWholeImage(VARIANT* value) = 0;

 protected:
  ~ICheckSum() = default;
};

inline constexpr IID IID_ICheckSum = zc::MakeGuid("{53C1F5BE-4A1A-4514-A235-5D0EDE802F24}");
inline constexpr CLSID CLSID_CheckSum = zc::MakeGuid("{53C1F5BF-4A1A-4514-A235-5D0EDE802F24}");

}  // namespace symstore

ZC_DECLARE_INTERFACE(symstore::ICheckSum, IDispatch, symstore::IID_ICheckSum);

namespace symstore {

const zo::DispatchTable& DispatchTableOf(ICheckSum*);

// The settings a CheckSum object calculates with; SymStore keeps one
// shared copy of them besides each object's own.
struct CheckSumSettings {
  std::int32_t area = 0;
  std::int32_t wholeImage = 1;
  std::int32_t method = 0;
  DWORD start = 0;
  DWORD end = 0xFFFFFFFF;
  std::uint8_t blank = 0;
};

class CCheckSum : public zc::ComClass<CCheckSum, zo::DispatchImpl<ICheckSum>, zc::SupportErrorInfoImpl<ICheckSum>> {
 public:
  HRESULT PutArea(SHORT area) override;
  HRESULT GetArea(SHORT* area) override;
  HRESULT PutFileName(BSTR name) override;
  HRESULT PutBlankValue(VARIANT value) override;
  HRESULT PutStartAddress(VARIANT value) override;
  HRESULT GetStartAddress(VARIANT* value) override;
  HRESULT PutEndAddress(VARIANT value) override;
  HRESULT GetEndAddress(VARIANT* value) override;
  HRESULT PutWholeImage(SHORT flag) override;
  HRESULT PutMethod(SHORT method) override;
  HRESULT GetMethod(SHORT* method) override;
  HRESULT Calculate() override;
  HRESULT IsBusy(SHORT* busy) override;
  HRESULT GetResult(VARIANT* value, VARIANT* valid) override;
  HRESULT GetBlankValue(VARIANT* value) override;
  HRESULT GetWholeImage(VARIANT* value) override;

 private:
  static void Work(CCheckSum* self);
  HRESULT ArgumentError();

  CCheckSumCalculator m_calculator;
  CString m_fileName;
  CheckSumSettings m_settings;
  std::atomic<std::int16_t> m_busy{0};
  std::uint16_t m_result = 0;
  std::atomic<std::int32_t> m_valid{0};
};

// The module-wide settings back to their load values.
void ResetCheckSumSettings();
// The file name the checksum dialog shows next (set by PutFileName).
void SetCheckSumDialogFile(const char* name);
CString CheckSumDialogFile();
// The message of a calculator's error code (none for success).
void ReportCheckSumError(const CCheckSumCalculator& calculator);

}  // namespace symstore
