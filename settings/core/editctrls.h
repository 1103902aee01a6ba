// The filtering edit controls of the build-settings pages and the
// hexadecimal edit with its fixed "0x" prefix.
#pragma once

#include <mfc/ctrl.h>

#include <vector>

namespace settings {

// Names: refuses "<", ">", "|", "/", "*", "?", multi-byte and other
// non-printable characters while typing, and puts the last accepted text
// back when a refused character gets in another way (pasting).  A text the
// page sets is shown as it is and becomes the last accepted text: its
// refused characters may stay, no change may add one.
class CEditAnsi : public CEdit {
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  const CString& LastText() const { return m_lastText; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnChar(UINT c);
  virtual void OnUpdate();
  virtual bool Accepted(unsigned char c) const;
  // Whether text holds a refused character more often than before does.
  bool AddsRefused(const CString& text, const CString& before) const;
  // Drops the bytes of a multi-byte character: TRUE when `c` is one.
  bool DropMultiByte(UINT c);
  void TypeDefault(UINT c);

  CString m_lastText;
  int m_selStart = 0;
  int m_selEnd = 0;
  BOOL m_restoring = FALSE;
  BOOL m_programText = FALSE;  // while the page sets the text
  int m_trailBytes = 0;        // bytes still to drop of a multi-byte character
};

// Option texts: refuses "<", ">", "|"; keeps the text before every
// accepted character and on Enter.
class CEditAnsiExt : public CEditAnsi {
 protected:
  void OnChar(UINT c) override;
  bool Accepted(unsigned char c) const override;
  virtual bool KeepsTextPerCharacter() const { return true; }
};

class CEditAnsiProject : public CEditAnsiExt {};

// An option text with further refused characters of its owner's choice;
// the text is kept on Enter only.
class CEditExtend : public CEditAnsiExt {
 public:
  std::vector<UINT> m_refused;

 protected:
  void OnChar(UINT c) override;
  bool KeepsTextPerCharacter() const override { return false; }
};

// Posted to the parent after every edit by key: first parameter the
// control's identifier.
inline constexpr UINT kHexEditChanged = WM_USER + 1;

class CHexEdit : public CEdit {
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnChar(UINT c);
  void OnKeyUp(UINT key);
  void OnChange();
  void OnUpdate();
  void Notify();
  BOOL m_edited = FALSE;
};

}  // namespace settings
