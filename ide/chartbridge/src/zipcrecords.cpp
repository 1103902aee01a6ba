#include "zipcrecords.h"

#include <cstdio>
#include "win/text.h"

namespace chartbridge {

namespace {

std::string Hex8(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

std::string NumberedName(const char* format, std::uint32_t number) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<int>(number));
  return text;
}

const char* AccessStatus(std::uint16_t access) { return access == 1 ? "Read" : access == 2 ? "Write" : ""; }

}  // namespace

bool CZipcBreak::IsEqual(const CZipcBreak& o) const {
  const std::string* mine[] = {&AddressS, &AddressE, &AddressMask,    &AddressCondition, &DataS,
                               &DataE,    &DataMask, &DataCondition,  &External,         &ExternalMask,
                               &Status,   &Trigger,  &m_strBreakName, &Register,         &EventLabel};
  const std::string* theirs[] = {&o.AddressS, &o.AddressE, &o.AddressMask,    &o.AddressCondition, &o.DataS,
                                 &o.DataE,    &o.DataMask, &o.DataCondition,  &o.External,         &o.ExternalMask,
                                 &o.Status,   &o.Trigger,  &o.m_strBreakName, &o.Register,         &o.EventLabel};
  for (std::size_t i = 0; i < std::size(mine); ++i)
    if (!zw::EqualNoCase(*mine[i], *theirs[i])) return false;
  return Enable == o.Enable && PassCount == o.PassCount && DataType == o.DataType;
}

CZipcDataBreak::CZipcDataBreak(std::uint32_t number, const std::string& symbol, std::uint16_t passCount,
                               std::uint16_t access, std::uint8_t dataCondition, std::uint32_t dataValue,
                               const std::string& addressMask, const std::string& dataMask, std::uint16_t dataType) {
  m_strBreakName = NumberedName("ZIPC_DAT_%d", number);
  AddressS = "&" + symbol;
  PassCount = passCount;
  AddressCondition = "S==A";
  AddressMask = addressMask;
  DataMask = dataMask;
  Status = AccessStatus(access);
  DataType = dataType;
  DataCondition = dataCondition == 0 ? "--" : dataCondition == 1 ? "S==D" : dataCondition == 2 ? "S!=D" : "";
  DataS = Hex8(dataValue);
  Trigger = "break";
}

bool CZipcDataBreak::IsEqual(const CZipcBreak& o) const {
  return zw::EqualNoCase(m_strBreakName, o.m_strBreakName) && zw::EqualNoCase(AddressS, o.AddressS) &&
         zw::EqualNoCase(AddressCondition, o.AddressCondition) && zw::EqualNoCase(DataS, o.DataS) &&
         zw::EqualNoCase(DataCondition, o.DataCondition) && zw::EqualNoCase(Status, o.Status) &&
         zw::EqualNoCase(Trigger, o.Trigger) && Enable == o.Enable && PassCount == o.PassCount &&
         DataType == o.DataType;
}

CZipcFunctionBreak::CZipcFunctionBreak(std::uint32_t number, const std::string& function, std::uint16_t passCount,
                                       const std::string& addressMask, const std::string& status) {
  m_strBreakName = NumberedName("ZIPC_FNC_%d", number);
  AddressS = function;
  PassCount = passCount;
  AddressCondition = "S==A";
  Status = status.empty() ? "Execute" : status;
  Trigger = "break";
  AddressMask = addressMask;
}

bool CZipcFunctionBreak::IsEqual(const CZipcBreak& o) const {
  return zw::EqualNoCase(m_strBreakName, o.m_strBreakName) && zw::EqualNoCase(AddressS, o.AddressS) &&
         zw::EqualNoCase(AddressCondition, o.AddressCondition) && zw::EqualNoCase(Status, o.Status) &&
         zw::EqualNoCase(Trigger, o.Trigger) && Enable == o.Enable && PassCount == o.PassCount;
}

CZipcTrace::CZipcTrace(std::uint32_t number, std::uint16_t access, std::uint8_t sizeCode, std::uint8_t dataCondition,
                       std::uint32_t dataValue, const std::string& symbol, const std::string& trigger,
                       const std::string& addressCondition, std::uint32_t address, std::uint32_t elementSize)
    : m_nTraceNo(number),
      m_nAccess(access),
      m_nSizeCode(sizeCode),
      m_nDataCondition(dataCondition),
      m_nDataValue(dataValue),
      m_strSymbol(symbol),
      m_nAddress(address),
      m_nElementSize(elementSize) {
  m_strBreakName = NumberedName("ZIPC_TRC_%d", number);
  AddressS = "&" + symbol;
  AddressCondition = addressCondition;
  Status = AccessStatus(access);
  DataType = sizeCode == 1 ? 1 : sizeCode == 2 ? 2 : sizeCode == 3 ? 4 : 0;
  if (dataCondition == 1 || dataCondition == 2) {
    DataCondition = dataCondition == 1 ? "S==D" : "S!=D";
    DataS = Hex8(dataValue);
  }
  Trigger = trigger.empty() ? "Trace trigger" : trigger;
}

CZipcTrace::CZipcTrace(const CZipcTrace& o)
    : CZipcBreak(),
      m_nTraceNo(o.m_nTraceNo),
      m_nAccess(o.m_nAccess),
      m_nSizeCode(o.m_nSizeCode),
      m_nDataCondition(o.m_nDataCondition),
      m_nDataValue(o.m_nDataValue),
      m_strSymbol(o.m_strSymbol),
      m_nAddress(o.m_nAddress),
      m_nElementSize(o.m_nElementSize) {
  m_strBreakName = o.m_strBreakName;
}

bool CZipcTrace::IsEqual(const CZipcBreak& o) const {
  return zw::EqualNoCase(m_strBreakName, o.m_strBreakName) && zw::EqualNoCase(AddressS, o.AddressS) &&
         zw::EqualNoCase(AddressCondition, o.AddressCondition) && zw::EqualNoCase(DataS, o.DataS) &&
         zw::EqualNoCase(DataCondition, o.DataCondition) && zw::EqualNoCase(Status, o.Status) &&
         zw::EqualNoCase(Trigger, o.Trigger) && Enable == o.Enable && DataType == o.DataType;
}

std::uint32_t CZipcPtrArray::FindFree() const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i]) return static_cast<std::uint32_t>(i);
  return GetSize();
}

std::uint32_t CZipcPtrArray::Add(std::unique_ptr<CZipcBreak> record) {
  const std::uint32_t number = FindFree();
  if (number == GetSize())
    slots_.push_back(std::move(record));
  else
    slots_[number] = std::move(record);
  return number;
}

CZipcBreak* CZipcPtrArray::GetAt(std::uint32_t number) const {
  return number < slots_.size() ? slots_[number].get() : nullptr;
}

int CZipcBreakArray::SetAt(std::unique_ptr<CZipcBreak> record, std::uint32_t number) {
  if (number >= slots_.size()) slots_.resize(static_cast<std::size_t>(number) + 1);
  slots_[number] = std::move(record);
  return 1;
}

int CZipcBreakArray::RemoveAt(std::uint32_t number) {
  if (number >= slots_.size()) return 0;
  slots_[number].reset();
  return 1;
}

int CZipcBreakArray::TouchAll() {
  for (auto& s : slots_)
    if (s) s->Touch();
  return 1;
}

int CZipcTraceArray::DeleteAll() {
  slots_.clear();
  return 1;
}

}  // namespace chartbridge
