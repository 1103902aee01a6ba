// A message-help service that records the boxes it is asked to show and
// the help topics, and answers IDOK.
#pragma once

#include <string>
#include <vector>

#include "faulthelp.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "ui/dlgids.h"

namespace settingstest {

struct ShownBox {
  std::string caption;
  std::string text;
  LONG owner;
  LONG style;
  LONG helpId;
};

class RecordingHelp : public zc::ComClass<RecordingHelp, zo::DispatchImpl<faulthelp::IService>> {
 public:
  std::vector<ShownBox> boxes;
  LONG answer = IDOK;  // the button every box answers
  HRESULT ShowMessageBox(BSTR caption, BSTR text, LONG owner, LONG style, LONG helpId, LONG* result) override {
    boxes.push_back({zo::AnsiFromBstr(caption), zo::AnsiFromBstr(text), owner, style, helpId});
    if (result) *result = answer;
    return S_OK;
  }
  HRESULT ShowMessageHelp(LONG) override { return S_OK; }
  HRESULT HtmlHelp(LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT ShowHelpTopic(BSTR topic) override {
    topics.push_back(zo::AnsiFromBstr(topic));
    return S_OK;
  }
  std::vector<std::string> topics;
  HRESULT ShowHelpFile(BSTR) override { return S_OK; }
  HRESULT ShowHelpContents(BSTR) override { return S_OK; }
};

}  // namespace settingstest
