// The flash ROM page: writing, comparing and erasing the internal flash on
// load, and for each external flash area of the map the device fitted
// there, its access mode and three options.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "conn/pagebase.h"
#include "conn/pagepartners.h"

namespace runctl::conn {

enum : int {
  IDC_FLASH_WRITE = 10409,
  IDC_FLASH_SETTINGS = 10513,
  IDC_FLASH_AREA_LABEL = 10519,
  IDC_FLASH_AREA = 10520,
  IDC_FLASH_DEVICE_LABEL = 10548,
  IDC_FLASH_DEVICE = 10549,
  IDC_FLASH_MODE_LABEL = 10550,
  IDC_FLASH_MODE = 10551,
  IDC_FLASH_COMPARE = 10555,
  IDC_FLASH_OPTION1 = 10556,
  IDC_FLASH_OPTION2 = 10557,
  IDC_FLASH_USE_EXTERNAL = 10558,
  IDC_FLASH_ERASE = 10584,
  IDC_FLASH_OPTION3 = 10585,
};

enum : ULONG { kInternalFlashArea = 1, kExternalFlashArea = 2 };

// One "ExternalFlashROM" area entry.
struct FlashAreaEntry {
  std::string device;
  ULONG mode = 0, option1 = 0, option2 = 0, option3 = 0;
};

// "device,0x<mode>,1,,0x<o1>,0x<o2>,0x<o3>".
std::string FormatAreaEntry(const FlashAreaEntry& entry);
// Fields in order up to each comma; a missing seventh field reads as 0.
FlashAreaEntry ParseAreaEntry(const std::string& text);
// "start - end - attribute", the end as wide as the start's digits.
std::string FlashAreaText(const std::string& start, const std::string& size, const std::string& attribute);
// 1, 2 or 4 for the mode texts 17659-17661, 0 for any other text.
ULONG ModeFromText(const std::string& text);
std::string ModeText(ULONG mode);

// "ExternalFlashROM"/"List" with the area's name: the name alone for an
// empty list, else appended unless an entry is that name.
std::string AddToAreaList(const std::string& list, const std::string& area);

class CSelectFlashROM : public CConnectionPage {
 public:
  CSelectFlashROM(ConnHost& host, PagePartners& partners, const std::string& profile);
  ~CSelectFlashROM() override;

  // Bit 0 an internal flash area, bit 1 an external one.
  ULONG FindFlashAreaKinds();

  int m_write = 0, m_compare = 0, m_erase = 0, m_useExternal = 0;
  int m_option1 = 0, m_option2 = 0, m_option3 = 0;

  struct MapList {
    ULONG entry;
    std::string text;
    int flag;
  };
  const std::vector<MapList>& Areas() const { return areas_; }
  ULONG SelectedArea() const { return selected_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsMaskConnect();
  void InitFlashFields();
  void DisableFlashFields();
  void ResetExternalFlashFields();
  void RefreshAreaList();
  void EnableExternalFlashFields(bool use, bool connected);
  void OnLoadFlashWrite();
  void OnExternalOption1();
  void OnUseExternalFlash();
  void OnExternalFlashSettings();
  void OnSelectArea();
  void OnSelectDevice();
  void OnSelectMode();
  void ShowAreaEntry(const std::string& text);
  void ShowStoredAreaEntry(const std::string& text);
  void SaveFlashSettings(bool apply);
  void WriteAreaEntry(const std::string& area, const FlashAreaEntry& entry);
  const MapList* FindRecord(const std::string& text, bool ignoreCase) const;
  void Enable(std::initializer_list<int> ids, bool enable);
  std::string ComboText(int id);
  bool SelectExact(int id, const std::string& text);
  void FillDevices();

  PagePartners& partners_;
  std::vector<MapList> areas_;
  ULONG selected_ = static_cast<ULONG>(-1);
};

}  // namespace runctl::conn
