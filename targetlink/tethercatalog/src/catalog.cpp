// The catalogue's life, pod-id equality, the selection and the lookups the
// queries share.
#include <new>
#include <string>

#include "deftext.h"
#include "tethercatalog.h"
#include "win/textfile.h"

namespace {

// The selected entry of a list of owned entries; null for none.
template <class List>
auto SelectedOf(const List& list) -> decltype(list.front().get()) {
  for (const auto& entry : list)
    if (entry->selected) return entry.get();
  return nullptr;
}

}  // namespace

CTargetProgramDefine::CTargetProgramDefine() = default;

void CTargetProgramDefine::RemoveInfo() {
  pods_.clear();
  controllers_.clear();
  maps_.clear();
  attributeTable_.ids.RemoveAll();
  attributeTable_.names.RemoveAll();
  mcuTable_.ids.RemoveAll();
  mcuTable_.names.RemoveAll();
  fpu_.RemoveAll();
  roms_.clear();
  cbus_.clear();
  memAddrs_.clear();
  mapAttrs_.clear();
  cbusData_.clear();
  bootPrograms_.clear();
  rawLines_.RemoveAll();
}

void CTargetProgramDefine::DoSetTetherProtocol(int common) { common_ = common; }

HMODULE CTargetProgramDefine::DoGetLibraryHandle() { return library_; }

void CTargetProgramDefine::DoSetLibraryHandle(HMODULE library) { library_ = library; }

int CTargetProgramDefine::PODID_EQ(unsigned a, unsigned b) const {
  unsigned family = (a >> 12) & 0xF;
  if (family == 1 || family == 2 || common_) return (a & 0xFFFF) == (b & 0xFFFF);
  return ((a ^ b) & 0xFFF8) == 0;
}

int CTargetProgramDefine::FIRMID_EQ(unsigned a, unsigned b) { return ((a >> 8) & 0xFFFF) == ((b >> 8) & 0xFFFF); }

CPodInfo* CTargetProgramDefine::FindPodInfo(unsigned podId) const {
  for (const auto& pod : pods_)
    if (PODID_EQ(pod->podId, podId)) return pod.get();
  return nullptr;
}

CControllerInfo* CTargetProgramDefine::FindControllerInfo(unsigned controllerId) const {
  for (const auto& controller : controllers_)
    if (controller->controllerId == controllerId) return controller.get();
  return nullptr;
}

CDefaultMapInfo* CTargetProgramDefine::FindDefMapInfo(const CString& processor) const {
  for (const auto& map : maps_)
    if (tcat::EqualNoCase(map->processor, processor.str())) return map.get();
  return nullptr;
}

CPodInfo* CTargetProgramDefine::FindSyncPodInfo() const { return SelectedOf(pods_); }

CControllerInfo* CTargetProgramDefine::FindSyncControllerInfo() const { return SelectedOf(controllers_); }

CFirmwareInfo* CTargetProgramDefine::FindSyncFirmwareInfo() const {
  CPodInfo* pod = FindSyncPodInfo();
  return pod ? SelectedOf(pod->firmware) : nullptr;
}

CFPGAInfo* CTargetProgramDefine::FindSyncFPGAInfo() const {
  CPodInfo* pod = FindSyncPodInfo();
  return pod ? SelectedOf(pod->fpga) : nullptr;
}

bool tcat::Lists(const CPodInfo& pod, const CString& processor) {
  for (INT_PTR i = 0; i < pod.processors.GetSize(); ++i)
    if (tcat::EqualNoCase(pod.processors[i], processor.str())) return true;
  for (const auto& mask : pod.maskProcessors)
    if (tcat::EqualNoCase(mask->name, processor.str())) return true;
  return false;
}

namespace {

void Unselect(CPodInfo& pod) {
  pod.selected = 0;
  for (auto& image : pod.firmware) image->selected = 0;
  for (auto& image : pod.fpga) image->selected = 0;
}

}  // namespace

CPodInfo* CTargetProgramDefine::GetPodInfoByProcessorName(const CString& processor) const {
  for (const auto& pod : pods_)
    if (tcat::Lists(*pod, processor)) return pod.get();
  return nullptr;
}

CFPGAInfo* CTargetProgramDefine::GetFPGAInfoByProcessorName(const CString& processor) const {
  CPodInfo* pod = GetPodInfoByProcessorName(processor);
  if (!pod || pod->fpga.empty()) return nullptr;
  return pod->fpga.front().get();
}

void CTargetProgramDefine::ClearSelection() {
  for (auto& pod : pods_) Unselect(*pod);
  for (auto& controller : controllers_) controller->selected = 0;
}

namespace {

// Marks the first controller that `matches` selected and the others not.
template <typename Match>
bool SelectController(std::vector<std::unique_ptr<CControllerInfo>>& controllers, Match matches) {
  bool chosen = false;
  for (auto& controller : controllers) {
    controller->selected = !chosen && matches(*controller) ? 1 : 0;
    chosen = chosen || controller->selected;
  }
  return chosen;
}

}  // namespace

int CTargetProgramDefine::DoSyncTarget(unsigned podId, unsigned controllerLow, unsigned controllerHigh) {
  common_ = 0;
  DWORD key = (((controllerHigh == 2 ? 3 : controllerHigh) & 0xFF) << 8) | (controllerLow & 0xFF);
  bool chosen = false;
  for (auto& pod : pods_) {
    Unselect(*pod);
    if (chosen || !PODID_EQ(pod->podId, podId)) continue;
    bool matched = false;
    for (auto& image : pod->firmware) matched |= (image->selected = image->controllerId == key) != 0;
    for (auto& image : pod->fpga) matched |= (image->selected = image->controllerId == key) != 0;
    pod->selected = matched ? 1 : 0;
    chosen = matched;
  }
  if (SelectController(controllers_, [&](const CControllerInfo& c) { return c.controllerId == key; })) return 1;
  ClearSelection();
  return 0;
}

int CTargetProgramDefine::DoSyncTargetBrix(unsigned podId, unsigned firmwareId, unsigned controllerId) {
  common_ = 1;
  bool chosen = false;
  for (auto& pod : pods_) {
    Unselect(*pod);
    if (chosen || !PODID_EQ(pod->podId, podId)) continue;
    for (auto& image : pod->firmware) image->selected = ((image->firmwareId >> 8) & 0xFFFF) == firmwareId;
    bool matched = false;
    for (auto& image : pod->fpga) matched |= (image->selected = ((image->fpgaId >> 8) & 0xFFFF) == firmwareId) != 0;
    pod->selected = matched ? 1 : 0;
    chosen = matched;
  }
  if (SelectController(controllers_, [&](const CControllerInfo& c) { return c.controllerId == controllerId; }))
    return 1;
  ClearSelection();
  return 0;
}

int CTargetProgramDefine::DoSyncTargetUSB(unsigned id1, unsigned id2) {
  common_ = 1;
  if (pods_.empty()) return 0;
  bool chosen = false;
  for (auto& pod : pods_) {
    Unselect(*pod);
    if (chosen || (pod->podId != id1 && pod->podId != id2)) continue;
    if (!pod->firmware.empty()) pod->firmware.front()->selected = 1;
    if (!pod->fpga.empty()) pod->fpga.front()->selected = 1;
    pod->selected = 1;
    chosen = true;
  }
  if (!chosen) return 0;
  if (SelectController(controllers_, [&](const CControllerInfo& c) {
        return c.controllerId != 0 && (c.controllerId == id1 || c.controllerId == id2);
      }))
    return 1;
  ClearSelection();
  return 0;
}

int CTargetProgramDefine::DoSetProcessorName(const char* name) {
  processorOverride_.Empty();
  CString wanted(name ? name : "");
  if (CPodInfo* pod = FindSyncPodInfo()) {
    for (INT_PTR i = 0; i < pod->processors.GetSize(); ++i) {
      if (pod->processors[i] == wanted) {
        pod->selectedProcessor = static_cast<int>(i);
        return 1;
      }
    }
    for (const auto& mask : pod->maskProcessors)
      if (tcat::EqualNoCase(mask->name, wanted.str())) return 1;
  }
  processorOverride_ = wanted;
  return 0;
}

CString CTargetProgramDefine::Folder() const { return CString(tcat::FolderOf(path_.str())); }

int CTargetProgramDefine::AnalyzeFileData(const CString& line, CString& keyword, CString& name, CString& rest) {
  const std::string& text = line.str();
  if (text.empty() || text.find('#') != std::string::npos) return 0;
  std::size_t first = text.find(',');
  if (first == std::string::npos) return 0;
  std::string kw = tcat::Trim(std::string_view(text).substr(0, first));
  std::size_t second = text.find(',', first + 1);
  if (kw.empty() || second == std::string::npos) return 0;
  std::string field = tcat::Trim(std::string_view(text).substr(first + 1, second - first - 1));
  if (field.empty()) return 0;
  if (tcat::EqualNoCase(kw, "processor")) {
    if ((tcat::Number(field) & 0xE000) != 0xE000) return 0;
    std::size_t third = text.find(',', second + 1);
    if (third == std::string::npos) return 0;
    std::string n = tcat::Trim(std::string_view(text).substr(second + 1, third - second - 1));
    if (n.empty()) return 0;
    keyword = kw;
    rest = field;
    name = n;
    return 1;
  }
  std::string r = tcat::Trim(std::string_view(text).substr(second + 1));
  if (r.empty()) return 0;
  keyword = kw;
  name = field;
  rest = r;
  return 1;
}

CString CTargetProgramDefine::CheckMapAttribute(const CString& attribute, unsigned podId) {
  if (tcat::EqualNoCase(attribute, "reserved")) return attribute;
  CPodInfo* pod = FindPodInfo(podId);
  std::string allowed = pod ? pod->attributes.str() : std::string();
  const std::string& text = attribute.str();
  std::size_t comma = text.find(',');
  std::string first = text.substr(0, comma);
  if (pod && !pod->priority.IsEmpty() && text.find(pod->priority.str()) != std::string::npos) return pod->priority;
  if (allowed.find(first) != std::string::npos) return CString(first);
  if (comma == std::string::npos) return CString();
  std::string second = text.substr(comma + 1);
  if (!second.empty() && allowed.find(second) != std::string::npos) return CString(second);
  return CString();
}

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsDataBlank(char c) { return c == ' ' || c == '\t'; }

DWORD HexValue(std::string_view digits) {
  std::uint64_t v = 0;
  for (char c : digits) {
    v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<DWORD>(v);
}

// "@<hex address><blanks><hex value>" with anything after a blank or "//".
bool DataLine(std::string_view line, DWORD& address, DWORD& value) {
  if (line.empty() || line[0] != '@') return false;
  std::size_t i = 1;
  while (i < line.size() && !IsDataBlank(line[i])) ++i;
  std::string_view a = line.substr(1, i - 1);
  if (a.empty() || i >= line.size()) return false;
  while (i < line.size() && IsDataBlank(line[i])) ++i;
  std::size_t start = i;
  while (i < line.size() && !IsDataBlank(line[i]) && line.substr(i, 2) != std::string_view("//")) ++i;
  std::string_view v = line.substr(start, i - start);
  if (v.empty()) return false;
  for (char c : a)
    if (!IsHexDigit(c)) return false;
  for (char c : v)
    if (!IsHexDigit(c)) return false;
  address = HexValue(a);
  value = HexValue(v);
  return true;
}

}  // namespace

int CTargetProgramDefine::ReadFileData(const char* path, CDWordArray& addresses, CDWordArray& values) {
  std::vector<std::string> lines;
  if (!path || !zw::ReadTextLines(path, lines)) return -1;
  std::vector<std::pair<DWORD, DWORD>> data;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    DWORD address = 0, value = 0;
    if (DataLine(lines[n], address, value)) {
      data.emplace_back(address, value);
    } else if (lines[n].find("//") == std::string::npos) {
      return static_cast<int>(n + 1);
    }
  }
  for (const auto& [address, value] : data) {
    addresses.Add(address);
    values.Add(value);
  }
  return 0;
}

CTargetProgramDefine* GetTargetProgramDefine() { return new (std::nothrow) CTargetProgramDefine(); }
