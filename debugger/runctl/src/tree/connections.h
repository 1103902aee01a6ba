// Connections of breakpoints and events in the debugger tree: the AND, OR
// and sequence dialogs, adding and releasing members, and the drop of
// dragged items inside the tree.
#pragma once

#include <vector>

#include "tree/treecmds.h"

namespace runctl {

class EventConnections {
 public:
  EventConnections(CDebugView& view, TreePartners& partners, TreeCommands& commands)
      : view_(view), partners_(partners), commands_(commands) {}

  bool OnCommand(UINT id);

  void AndOrDialog(bool orFlag);
  void NewSequence();
  void EditSequence();
  void AddToConnection(UINT id);
  void ReleaseMembersOfKind(LONG kind);
  void ReleaseSelectedConnection();
  void ConnectByDrop(SHORT kind);
  // The left button released during a drag: false when the tree's own
  // button-up handling is not to run.
  bool Drop();
  // Set by a drop onto a plain event: the drop menu is to be shown.
  bool dropMenuWanted = false;

 private:
  const char* OwnerService();
  HRESULT SequenceDialog(ULONG sequence, const std::vector<ULONG>& list1, const std::vector<ULONG>& list2,
                         SHORT trigger, SHORT flag);
  bool BreakWarning(SHORT kind, const std::vector<ULONG>& events);
  bool ReleaseDialog();
  // A failing call repeated after the release dialog while resources are short.
  template <class Call>
  HRESULT WithRetry(Call call);
  template <class Call>
  HRESULT WithSimpleRetry(Call call);
  bool Connection(ULONG event, ULONG& connection);
  std::vector<ULONG> Members(ULONG connection, bool& ok);
  // The steps the event adds to a sequence: the members of an and, or or
  // sequence event (kinds 4 to 6), else the event itself.
  void AddSteps(ULONG event, std::vector<ULONG>& steps);
  void TakeOutOfConnections();
  void AddToAndOr(ULONG connection);
  void DropOnSequence(ULONG target);

  CDebugView& view_;
  TreePartners& partners_;
  TreeCommands& commands_;
};

}  // namespace runctl
