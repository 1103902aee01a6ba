// The editor windows' font-and-colour object: the host's font-and-colour
// page reads and changes the editor profile's font and colour items
// through it.
#pragma once

#include "addin/interfaces.h"
#include "com/server.h"

namespace textdesk {

class CTextFontColor : public zc::ComClass<CTextFontColor, zo::DispatchImpl<zaddin::IFontColor>> {
 public:
  ZADDIN_FONTCOLOR_OVERRIDES
};

}  // namespace textdesk
