/*
 * Maps eight command ids to their counterparts and passes every other id through unchanged, so
 * callers can translate without checking first.
 */
#include "dbgwin/itemkeys.h"

namespace dbgwin {

UINT ItemKeyCommand(UINT id) {
  switch (id) {
    case 38924:
      return 39181;
    case 38932:
      return 39179;
    case 38933:
      return 39182;
    case 38940:
      return 39178;
    case 38941:
      return 39184;
    case 38942:
      return 39175;
    case 38943:
      return 39183;
    case 38944:
      return 39180;
    default:
      return id;
  }
}

}  // namespace dbgwin
