// OsmoView's numbered messages: (severity << 29) + 0x1130000 + (group << 8)
// + code, composed from the group and code tables of string resources and
// shown in the output window and, unless a Cue script runs, in a message
// box.  The output link is the output window's service.
#pragma once

#include <cstdint>
#include <string>

#include "addin/interfaces.h"

class CRtosMessage {
 public:
  // Composes the message (a null argument leaves its text unformatted) and
  // shows it: mode 1 output window, 2 message box, 3 both.  Answers 1.
  int ReportRtosMessage(UINT group, UINT code, const char* groupArgument, const char* codeArgument, int mode);
  int ReportRtosGroupMessage(UINT group, const char* groupArgument, int mode);
  int ShowRtosMessage(int mode);

  std::uint32_t lastNumber() const { return number_; }
  const std::string& lastText() const { return text_; }

 private:
  void Compose(UINT group, UINT code, const char* groupArgument, const char* codeArgument, bool withCode);
  std::uint32_t number_ = 0;
  std::string text_;
};

namespace osmo {

// The severity and string of a message group (7 and 14187 for one not in the table).
void MessageGroup(UINT group, UINT& severity, UINT& stringId);
UINT MessageCodeString(UINT code);
// text with its first "%s" replaced by argument (as it is without one).
std::string FormatWithArgument(const std::string& text, const char* argument);

// The output link: the output window's service, bound once per add-in.
int BindOutputLink(zaddin::IApplication* app);
void ReleaseOutputLink();
bool OutputLinkBound();
int OutputMessage(const std::string& tab, LONG level, std::uint32_t number, const std::string& text,
                  const std::string& module);
// The script host reports a running script.
bool ScriptRunning();

}  // namespace osmo
