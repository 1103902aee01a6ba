// The Quor add-in's compile page: the shared compile page with the Quor
// family's controls, the byte order carried down to the nodes with options
// of their own, the "-Nr" and listing "-C" rules, the loop and size rules
// of the optimisation, and QuorA's FPU option kept in the linker options.
#pragma once

#include "compilepage.h"

namespace settings {

// An Alt letter of the Quor compile page and the check boxes it names (the
// second 0 when there is one).
struct QuorLetter {
  int key;
  UINT first;
  UINT second;
};

class CpQuorCompile : public CpCompile {
 public:
  CpQuorCompile();

  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCategoryChange() override;
  void ReadOptions(const CString& options, const CString& defaults, const CString& warning) override;
  void FillCombos() override;
  BOOL SyncLinkOptions() override;
  void Reload() override { ReloadPropagatingR(); }
  void OnKillfocusText() override;
  void OnSelchangeOptimise() override { OnOptimizeChange(); }

  void EnableLoopOptions();
  // The "-Nr" rule; `store` is off while a node is read.
  void ApplyNr(bool store = true);
  void OnNrChange();
  void OnNrCopyChange();
  void OnRChange();
  // Rewrites `option` in the own option text of every folder and source
  // below `item` (the selected item when null) that has one.
  void PropagateOption(HTREEITEM item, const char* option, const CString& value, BOOL remove);
  void ReloadPropagatingR();
  void OnOptimizeChange();
  void OnOptimizeCopyChange();
  void DropSizeForLevel();
  void DropLevelForSize();
  void OnFpuChange();
  void ApplyListingC();
  void OnDebugChange();
  void OnQuorSwitch(UINT id);
  void OnListingC();

  // Control values of the Quor controls.
  int m_nr = -1;         // -Nr (6268)
  int m_nr2 = -1;        // its second view (6272)
  int m_byteOrder = -1;  // -R (6266)
  int m_fpu = -1;        // -FPU (6484)
  int m_pointer = -1;    // -Xp (6238)
  int m_oa = -1;         // -Oa (6287)
  int m_global = -1;     // -XMGO / -XFGO (6295)
  int m_listingC = 0;    // -C (6270)
  int m_xec = 0;         // -Xec (6306)
  int m_rei = 0, m_rmi = 0, m_cpp = 0, m_zn = 0;
  int m_gn = 0, m_ros = 0, m_pcRelative = 0, m_sizeFirst = 0;
  int m_loopUnroll = 0, m_loopRotation = 0;
  int m_isa16 = 0, m_putRom = 0, m_useDiv = 0, m_om = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void ApplyListingX() override;
  void UpdateListingXEnabled() override;
  CWnd* ListingFocusTarget(UINT focusId) override;

 private:
  bool QuorA() const;
  void FillGlobalOptimisation();
  bool ToggleByKey(UINT id);
};

}  // namespace settings
