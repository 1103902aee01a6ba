// Debugger profile files from older debugger versions: the signature
// class and the conversions of settings that moved to other keys.
#pragma once

#include <string>
#include <vector>

#include "tree/treepartners.h"

namespace runctl {

// The trimmed, non-empty entries of a ';'-separated profile list.
std::vector<std::string> SplitProfileList(const std::string& list);
// Up to and including the last '\' (empty without one), and the rest.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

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
