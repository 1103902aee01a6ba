// Debugger profile files from older debugger versions: the signature
// class and the conversions of settings that moved to other keys.
#pragma once

#include <string>
#include <vector>

#include "tree/treepartners.h"
#include "win/pathmap.h"

namespace runctl {

// The trimmed, non-empty entries of a ';'-separated profile list.
std::vector<std::string> SplitProfileList(const std::string& list);
// A path's folder (with its last separator) and file name.
using zw::FileNameOf;
using zw::FolderOf;

// 3 current, 2 older (to be converted), 0 not a debugger profile.
int ClassifyProfileSignature(const std::string& path);
int ClassifySignatureText(const std::string& signature);

// A number of a profile file in decimal, or hexadecimal after "0x"; 0
// when it is none.
LONG ProfileNumber(const std::string& text);

void ConvertTargetModel(TreePartners& partners, const std::string& path);
void ConvertTargetType(TreePartners& partners, const std::string& path);
void ConvertConnectTarget(TreePartners& partners, const std::string& path);

// Makes the named profile the active one: 1 when debug mode may not be
// left, else the manager's answer (a failure is shown).
HRESULT ActivateProfileByName(TreePartners& partners, const std::string& name);

}  // namespace runctl
