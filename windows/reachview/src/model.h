// The coverage measurement model: the program's sources and functions
// from SymStore combined with the coverage command's executed bits into
// line, function and source rates, and the rules every view, report and
// the script object share (marked lines, refresh permission, the other
// measuring windows, the error display).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "pilothub/manager.h"
#include "symstore/omfmodel.h"
#include "symstore/omfmodule.h"
#include "symstore/omfplace.h"

namespace reachview {

inline constexpr DWORD kErrorBase = 0xE1080000;
inline constexpr LONG kNotifyOtherWindow = 0x2600;
inline constexpr short kOwnWindowNumber = 2;

struct CoverageRecord {
  int total = 0;
  int executed = 0;
  float rate = 0.0f;
};

// executed / total x 100 in single precision; 0 without code lines.
float CoverageRate(int executed, int total);

// A line, row or byte is marked when it is executed under display form 1,
// or has code and is not executed under form 0.
inline bool IsMarked(short displayForm, bool hasCode, bool executed) {
  return displayForm == 1 ? executed : (hasCode && !executed);
}

// The window numbers of a "NoticeWindow" text: comma-separated numbers,
// each with base detection ("0x10" is 16); texts that are no number are
// skipped.
std::vector<short> NoticeWindowNumbers(const std::string& text);

class CoverageModel {
 public:
  struct LineState {
    bool hasCode = false;
    bool executed = false;
  };

  // The objects the model works with; the coverage command is counted.
  void Attach(zaddin::IApplication* app, pilothub::ICoverageCommand* coverage);
  void Detach();
  pilothub::ICoverageCommand* Coverage() const { return coverage_.Get(); }
  pilothub::IManager* Manager() const { return manager_.Get(); }
  pilothub::IMemoryCommand* Memory() const { return memory_.Get(); }
  zaddin::IApplication* App() const { return app_; }

  // The display form the marks follow (the list's, Part of its settings).
  short displayForm = 1;

  // Element 0 the program, then its sources; empty without a program.
  bool LoadSourceList();
  const std::vector<std::string>& Sources() const { return sources_; }
  void ClearSources() { sources_.clear(); }
  // [source, functions...]; FALSE when SymStore cannot answer.
  bool FunctionsOfSource(const std::string& source, std::vector<std::string>& list) const;
  // The record of a whole source (scope == source) or of one function.
  CoverageRecord CoverageOfSource(const std::string& source, const std::string& scope) const;
  bool RangeExecuted(DWORD start, DWORD size) const;
  bool IsMapped(DWORD start, DWORD size) const;
  std::string FormatAddressText(DWORD address) const;

  // The lines of a whole source or of a function (a reversed pair is
  // swapped); FALSE when the objects cannot be made or attached.
  bool LineRange(const std::string& sourceName, const std::string& scope, LONG& first, LONG& last,
                 zc::ComPtr<symstore::IOmfSource>* attached = nullptr) const;
  // By all statements of the line (the source view).
  LineState ListingLine(symstore::IOmfSource* source, symstore::IOmfSection* section, LONG line) const;
  // By statement 0 with the section test (whole-source records, exports).
  LineState Statement0Line(symstore::IOmfSource* source, symstore::IOmfSection* section, LONG line) const;

  bool IsMarked(bool hasCode, bool executed) const { return reachview::IsMarked(displayForm, hasCode, executed); }
  // The target is stopped, or "Coverage"/"UpdateRun" allows running refreshes.
  bool RefreshAllowed() const;
  LONG MaxAddress() const;
  // Broadcasts 0x2600 to each notice window; FALSE when one refused.
  bool NotifyOtherWindows(short ask) const;
  // A failed coverage call shown: the manager's message or the system text.
  void ShowError(HRESULT hr, const char* parameter = nullptr) const;

  // New SymStore place objects (null when they cannot be made).
  static zc::ComPtr<symstore::IOmfSource> NewSource();
  static zc::ComPtr<symstore::IOmfSection> NewSection();
  static zc::ComPtr<symstore::IOmfFunction> NewFunction();
  static zc::ComPtr<symstore::IOmfModule> NewModule();
  // The "SymStore.Omf" object (null without it).
  zc::ComPtr<IDispatch> Omf() const;

 private:
  bool InProgramSection(symstore::IOmfSection* section, LONG address) const;
  // The function of that qualified name at the source's first code
  // address; null when it cannot be attached.
  static zc::ComPtr<symstore::IOmfFunction> ScopeFunction(symstore::IOmfSource* source, const std::string& scope);
  // The source's lines of the function's start and end address.
  static void FunctionLines(symstore::IOmfSource* source, symstore::IOmfFunction* function, LONG& first, LONG& last);
  zaddin::IApplication* app_ = nullptr;
  zc::ComPtr<pilothub::ICoverageCommand> coverage_;
  zc::ComPtr<pilothub::IManager> manager_;
  zc::ComPtr<pilothub::IMemoryCommand> memory_;
  std::vector<std::string> sources_;
};

// The add-in's one model, from connection to disconnection.
CoverageModel& SharedModel();

}  // namespace reachview
