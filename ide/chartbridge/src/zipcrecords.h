// The chart tool's break and trace points: one record per debugger event,
// kept in arrays whose index is the point's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace chartbridge {

class CZipcBreak {
 public:
  CZipcBreak() = default;
  virtual ~CZipcBreak() = default;
  virtual bool IsEqual(const CZipcBreak& other) const;
  virtual void Touch() {}

  std::uint32_t Enable = 1;
  std::uint16_t PassCount = 0;
  std::string AddressS, AddressE, AddressMask, AddressCondition;
  std::string DataS, DataE, DataMask, DataCondition;
  std::string External, ExternalMask, Status, Trigger;
  std::string m_strBreakName;
  std::string Register;
  std::uint16_t DataType = 0;
  std::string EventLabel;
};

class CZipcDataBreak : public CZipcBreak {
 public:
  CZipcDataBreak(std::uint32_t number, const std::string& symbol, std::uint16_t passCount, std::uint16_t access,
                 std::uint8_t dataCondition, std::uint32_t dataValue, const std::string& addressMask,
                 const std::string& dataMask, std::uint16_t dataType);
  bool IsEqual(const CZipcBreak& other) const override;
};

class CZipcFunctionBreak : public CZipcBreak {
 public:
  CZipcFunctionBreak(std::uint32_t number, const std::string& function, std::uint16_t passCount,
                     const std::string& addressMask, const std::string& status);
  bool IsEqual(const CZipcBreak& other) const override;
};

class CZipcTrace : public CZipcBreak {
 public:
  CZipcTrace(std::uint32_t number, std::uint16_t access, std::uint8_t sizeCode, std::uint8_t dataCondition,
             std::uint32_t dataValue, const std::string& symbol, const std::string& trigger,
             const std::string& addressCondition, std::uint32_t address, std::uint32_t elementSize);
  // Copies the name and the trace fields only.
  CZipcTrace(const CZipcTrace& other);
  bool IsEqual(const CZipcBreak& other) const override;

  std::uint32_t m_nTraceNo = 0;
  std::uint16_t m_nAccess = 0;
  std::uint8_t m_nSizeCode = 0;
  std::uint8_t m_nDataCondition = 0;
  std::uint32_t m_nDataValue = 0;
  std::string m_strSymbol;
  std::uint32_t m_nAddress = 0;
  std::uint32_t m_nElementSize = 0;
};

// Owned records by number; a removed record leaves its slot empty.
class CZipcPtrArray {
 public:
  virtual ~CZipcPtrArray() = default;
  std::uint32_t Add(std::unique_ptr<CZipcBreak> record);
  std::uint32_t FindFree() const;
  CZipcBreak* GetAt(std::uint32_t number) const;
  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(slots_.size()); }
  virtual int SetAt(std::unique_ptr<CZipcBreak>, std::uint32_t) { return 0; }
  virtual int RemoveAt(std::uint32_t) { return 0; }
  virtual int DeleteAll() { return 0; }
  virtual int TouchAll() { return 0; }

 protected:
  std::vector<std::unique_ptr<CZipcBreak>> slots_;
};

class CZipcBreakArray : public CZipcPtrArray {
 public:
  int SetAt(std::unique_ptr<CZipcBreak> record, std::uint32_t number) override;
  int RemoveAt(std::uint32_t number) override;
  int TouchAll() override;
};

class CZipcTraceArray : public CZipcBreakArray {
 public:
  int DeleteAll() override;
  CZipcTrace* GetTrace(std::uint32_t number) const { return dynamic_cast<CZipcTrace*>(GetAt(number)); }
};

}  // namespace chartbridge
