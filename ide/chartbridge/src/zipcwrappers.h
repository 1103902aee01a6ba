// The partner objects ChartBridge works through, one wrapper each (1
// success, 0 failure; an unbound wrapper calls nothing).  They share the
// tool link's access bracket, which raises the tool-access events around
// the outermost call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wrappers.h"

namespace exprview {
struct IWatch;
struct IWatches;
}  // namespace exprview
namespace histview {
struct ITrace;
}
namespace pilothub {
struct IExecutionCommand;
struct ITraceCommand;
}  // namespace pilothub
namespace triggerview {
struct IEvent;
}

namespace chartbridge {

class CZipcBreak;
class CZipcProfile;

using toolbridge::ApplicationHolder;

// The message text of a result code; the pending detail is used once.
std::string FormatResultMessage(std::string& detail, std::uint32_t code, bool withIdentifier);

class COutput : public toolbridge::Wrapper {
 public:
  COutput(ApplicationHolder& app, std::string& detail, LONG cookie);
  ~COutput() override;
  int bind() override;
  int unbind() override;
  int PrintLine(const std::string& text, LONG type);
  // Nothing for ZIPC_ERR_REQUEST_FAILED.
  int OutputMessage(std::uint32_t code);
  int OutputMessageText(std::uint32_t code, const std::string& extra);

 private:
  logpane::IService* service_ = nullptr;
  std::string* detail_;
  std::string tab_;
  LONG cookie_;
  bool tabAdded_ = false;
};

class CFileView : public toolbridge::FileView {
 public:
  using toolbridge::FileView::FileView;
  std::string GetCPUFamilyName() { return getCPUName(); }
};

class CRunCtlDebugger : public toolbridge::RunCtlDebugger {
 public:
  using toolbridge::RunCtlDebugger::RunCtlDebugger;
  int Go() { return go() == 0; }
  int Stop() { return stop() == 0; }
  int Step() { return step(1) == 0; }
  int Next() { return stepOver() == 0; }
  int Finish() { return stepOut() == 0; }
  int Reset() { return reset() == 0; }
};

class CSymStore : public toolbridge::SymStore {
 public:
  using toolbridge::SymStore::SymStore;
  ~CSymStore() override { unbind(); }
  int bind() override;
  int unbind() override;
  int GetFunctionList(std::vector<std::string>& lines);
  // "name", "name[index]" (index in C notation): the address of the element.
  int GetSymbolAddress(const std::string& text, std::uint32_t& address);
  // The name up to a "[".
  int GetElementSize(const std::string& text, std::uint16_t& size);
  int Evaluate(const std::string& expression, std::uint32_t& value);

 private:
  symstore::IEvaluation* eval_ = nullptr;
};

class CPilotHubManager : public toolbridge::Wrapper {
 public:
  using toolbridge::Wrapper::Wrapper;
  ~CPilotHubManager() override { unbind(); }
  int bind() override;
  int unbind() override;
  std::int32_t GetTargetType();
  std::int32_t GetTargetProcessor();
  std::string GetTargetModelString();
  std::string GetTargetPodString();
  std::string GetTargetProcessorString();
  int GetTargetKind();
  int IsEventRegistered(const std::string& name);
  // The kept write frames appended to the four arrays.
  int GetTraceData(std::vector<std::uint32_t>& addresses, std::vector<std::uint32_t>& data,
                   std::vector<std::uint32_t>& status, std::vector<std::uint32_t>& dataSets);

 private:
  std::string text(int which);
  pilothub::IManager* manager_ = nullptr;
  pilothub::IExecutionCommand* execution_ = nullptr;
  pilothub::IEventCommand* events_ = nullptr;
  pilothub::ITraceCommand* trace_ = nullptr;
  pilothub::ITargetCommand* target_ = nullptr;
};

// The kind of a target's identification value (0: none of them).
int ZipcTargetKind(int item);

class CEvents : public toolbridge::Wrapper {
 public:
  using toolbridge::Wrapper::Wrapper;
  ~CEvents() override { unbind(); }
  int bind() override;
  int unbind() override;
  int GetEvent(const std::string& name, CZipcBreak& record);
  int EnableEvent(const std::string& name, std::uint32_t enable);
  int RemoveEvent(const std::string& name);
  int AddFunctionBreakEvent(CZipcBreak& record);
  int AddDataBreakEvent(CZipcBreak& record);
  int AddTraceEvent(CZipcBreak& record);

 private:
  enum class Kind { Function, Data, Trace };
  int add(CZipcBreak& record, Kind kind);
  triggerview::IEvents* events_ = nullptr;
};

// Reads an event's properties into the record (releases the event).
int ReadEvent(triggerview::IEvent* event, CZipcBreak& record);

class CWatches : public toolbridge::Wrapper {
 public:
  CWatches(ApplicationHolder& app, const CZipcProfile& profile) : Wrapper(app), profile_(&profile) {}
  ~CWatches() override { unbind(); }
  int bind() override;
  int unbind() override;
  int AddWatch(const std::string& name);
  int GetWatchValue(const std::string& name, std::uint32_t& value);
  int RemoveWatch(const std::string& name);
  int RemoveAddedWatches();
  const std::vector<std::string>& AddedNames() const { return added_; }

 private:
  // The watch of a name, added first or only looked up; counted, null
  // without one.
  exprview::IWatch* WatchOf(const std::string& name, bool add);
  exprview::IWatches* watches_ = nullptr;
  const CZipcProfile* profile_;
  std::vector<std::string> added_;
};

// One set of the trace window's settings.
class CTraceProperty {
 public:
  CTraceProperty() = default;
  explicit CTraceProperty(histview::ITrace* trace) : m_pTrace(trace) {}
  CTraceProperty(histview::ITrace* trace, const CTraceProperty& values);
  virtual ~CTraceProperty() = default;
  int Save();
  int Apply();

  histview::ITrace* m_pTrace = nullptr;
  std::string m_strMode;
  std::string m_strPosition;
  std::int32_t m_nSampleLength = 0;
  std::string m_strPcPdDistinction;
};

class CHistView : public toolbridge::Wrapper {
 public:
  using toolbridge::Wrapper::Wrapper;
  ~CHistView() override { unbind(); }
  int bind() override;
  int unbind() override;
  int WindowOpen();
  int UpdateTrace();
  void SetRequestedProperty(const CTraceProperty& property);
  int SaveSystemProperty();
  int SetTrace(bool enable);
  int RestoreSystemProperty();
  const CTraceProperty* Saved() const { return saved_.get(); }
  const CTraceProperty* Requested() const { return requested_.get(); }

 private:
  histview::ITrace* trace_ = nullptr;
  std::unique_ptr<CTraceProperty> saved_, requested_;
};

}  // namespace chartbridge
