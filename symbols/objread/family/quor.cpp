// ObjReadQuor: the reader core with the Quor family part.
#include "quorfamily.h"

Omf* objread::CreateFamilyReader(int posting) { return new OmfIEEE695TQuor(posting); }
