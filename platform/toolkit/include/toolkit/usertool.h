// User tools: outside programs with a menu text, a command, arguments and
// an initial folder, kept in a tool file and started through the shell.
#pragma once

#include "mfc/coll.h"
#include "mfc/wnd.h"

class SECUserTool : public CObject {
  DECLARE_SERIAL(SECUserTool)
 public:
  SECUserTool() = default;
  SECUserTool(LPCSTR lpszMenuText, LPCSTR lpszCommand, LPCSTR lpszArgs = "", LPCSTR lpszDirectory = "");

  const CString& GetMenuText() const { return m_strMenuText; }
  void SetMenuText(LPCSTR s) { m_strMenuText = s; }
  const CString& GetCommand() const { return m_strCommand; }
  void SetCommand(LPCSTR s) { m_strCommand = s; }
  const CString& GetArgs() const { return m_strArgs; }
  void SetArgs(LPCSTR s) { m_strArgs = s; }
  const CString& GetDirectory() const { return m_strDirectory; }
  void SetDirectory(LPCSTR s) { m_strDirectory = s; }
  SECUserTool* Clone() const;

  // Starts the command with the arguments in the initial folder (the
  // shell's "open"); FALSE when it could not be started.  The arguments
  // are passed as they stand: nothing is expanded.  A program file the
  // shell cannot open (no extension it knows) is started directly.
  virtual BOOL Execute(CWnd* pOwner = nullptr) const;
  // Starts the command file itself as a program (a relative command below
  // the initial folder), its arguments split by the command-line rules;
  // FALSE when it is no file or does not start.
  BOOL StartProgramFile() const;

  void Serialize(CArchive& ar) override;

  // The tool file: the tools in order.  Reading a missing or unreadable
  // file gives FALSE and leaves the array empty; the array owns what it
  // gets (delete the elements).  Writing replaces the file in one step.
  static BOOL ReadUserToolFile(LPCSTR lpszPath, CObArray& tools);
  static BOOL WriteUserToolFile(LPCSTR lpszPath, const CObArray& tools);

  CString m_strMenuText;
  CString m_strCommand;
  CString m_strArgs;
  CString m_strDirectory;
};
