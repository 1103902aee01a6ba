// The manager's processor definition: pilothub.ini, the model, the
// processor-code list, the pod and processor files and the user's own
// files, merged in that order.
#include "dbgfunc/commands.h"
#include "manager.h"
#include "pilothub/session.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "textutil.h"
#include "win/filesys.h"
#include "win/text.h"

namespace pilothub {

namespace {

// The text up to (without) the last backslash or slash.
std::string ParentOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string SubFolder(const Definition& d, const char* key) {
  const std::string folder = d.String("ConfigFile", key, "");
  return folder.empty() ? folder : folder + "\\";
}

std::string TargetText(HRESULT (ITargetCommand::*member)(BSTR*), ITargetCommand* command, bool needOk) {
  BSTR text = nullptr;
  const HRESULT hr = (command->*member)(&text);
  std::string value = (!needOk || hr == S_OK) ? TextOf(text) : std::string();
  SysFreeString(text);
  return value;
}

}  // namespace

std::string CManager::ConfigFolder() const {
  // <root>\System\Lib\PilotHub.DLL: two levels up from the module's folder.
  return ParentOf(ParentOf(ParentOf(ComponentPath()))) + "\\Config\\Debugger\\";
}

std::string CManager::FamilyFolder() const {
  std::string cpu = const_cast<CManager*>(this)->CpuName();
  if (definition_) cpu = definition_->String("ConvertCPUName", cpu, cpu);
  for (char& c : cpu)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return cpu.empty() ? ConfigFolder() : ConfigFolder() + cpu + "\\";
}

void CManager::MergeFile(const std::string& path) {
  if (definition_) definition_->Merge(Definition::ReadFile(path));
}

void CManager::MergeUserFiles(const std::string& family) {
  const std::string folder = family + SubFolder(*definition_, "UserFolder");
  WIN32_FIND_DATAA found{};
  HANDLE find = FindFirstFileA((folder + "*.ini").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::string> files;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  for (const std::string& file : files) MergeFile(file);
}

void CManager::LoadProcessorDefinition(bool basic) {
  definition_ = std::make_unique<Definition>();
  MergeFile(ConfigFolder() + "pilothub.ini");
  const std::string family = FamilyFolder();
  if (basic) {
    MergeUserFiles(family);
    return;
  }
  if (CTetherObject* target = SessionTarget()) {
    int kind = 0, option = 0;
    if (auto* info = static_cast<CTetherInfo*>(target->GetInterface(kTetherInfo))) {
      info->GetInfoValue(0, &kind);
      info->GetInfoValue(8, &option);
    }
    SHORT model = 0, processor = 0, type = 0;
    GetTargetInfoWord2(&model);
    const std::string modelName =
        definition_->String("ConfigFile", zw::Format("Model%x", static_cast<unsigned>(static_cast<USHORT>(model))), "");
    if (kind == 3 && !modelName.empty())
      MergeFile(family + SubFolder(*definition_, "ModelFolder") + modelName + ".INI");

    GetTargetInfoItem1(&processor);
    GetTargetInfoWord0(&type);
    const std::string key = zw::Format("Proc%lxType%lxOpt%lx", static_cast<ULONG>(static_cast<LONG>(processor)),
                                       static_cast<ULONG>(static_cast<LONG>(type)), static_cast<ULONG>(option));
    const std::string list = definition_->String("ConfigFile", key, "") + ",";
    std::size_t start = 0;
    for (std::size_t comma = list.find(','); comma != std::string::npos; comma = list.find(',', start)) {
      const std::string name(TrimBlanks(std::string_view(list).substr(start, comma - start)));
      start = comma + 1;
      if (!name.empty()) MergeFile(family + name + ".INI");
    }

    zc::ComPtr<ITargetCommand> command;
    if (Command("TargetCommand", &command)) {
      if (kind == 3) {
        const std::string pod = TargetText(&ITargetCommand::GetPodName, command.Get(), false);
        if (!pod.empty()) MergeFile(family + SubFolder(*definition_, "PodFolder") + pod + ".INI");
      }
      const std::string name = TargetText(&ITargetCommand::GetProcessorName, command.Get(), true);
      if (!name.empty()) MergeFile(family + SubFolder(*definition_, "ProcessorFolder") + name + ".INI");
    }
  }
  MergeUserFiles(family);
  LoadFunctionModules();
}

HRESULT CManager::LoadProcessorConfigUnderLock(BSTR name) {
  const std::string file = TextOf(name);
  if (file.empty()) return kNotCarriedOut;
  if (definition_) MergeFile(FamilyFolder() + file + ".INI");
  return S_OK;
}

HRESULT CManager::GetFirmwareFolderUnderLock(BSTR* folder) {
  std::string text = FamilyFolder();
  if (definition_) text += definition_->String("ConfigFile", "FirmwareFolder", "");
  return ReturnBstr(folder, text);
}

}  // namespace pilothub
