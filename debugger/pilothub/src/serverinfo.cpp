// The class table of PilotHub's COM objects.
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "pilothub/commandobjects.h"
#include "pilothub/dataobjects.h"
#include "pilothub/manager.h"
#include "pilothub/server.h"
#include "component.h"
#include "manager.h"

namespace {

// The type library is "PilotHubLib"; the ProgIDs are "PilotHub.<class>".
#define ZELT_PILOTHUB_CLASS_KEYS              \
  "[HKCR\\CLSID\\%CLSID%]\n"                  \
  "@=\"%DESCRIPTION%\"\n"                     \
  "[HKCR\\CLSID\\%CLSID%\\Programmable]\n"    \
  "[HKCR\\CLSID\\%CLSID%\\InprocServer32]\n"  \
  "@=\"%MODULE%\"\n"                          \
  "\"ThreadingModel\"=\"%THREADINGMODEL%\"\n" \
  "[HKCR\\CLSID\\%CLSID%\\TypeLib]\n"         \
  "@=\"%LIBID%\"\n"

const char* const kProgIdScript =
    "[HKCR\\PilotHub.%CLASS%.%VERSION%]\n"
    "@=\"%DESCRIPTION%\"\n"
    "[HKCR\\PilotHub.%CLASS%.%VERSION%\\CLSID]\n"
    "@=\"%CLSID%\"\n"
    "[HKCR\\PilotHub.%CLASS%]\n"
    "@=\"%DESCRIPTION%\"\n"
    "[HKCR\\PilotHub.%CLASS%\\CLSID]\n"
    "@=\"%CLSID%\"\n"
    "[HKCR\\PilotHub.%CLASS%\\CurVer]\n"
    "@=\"PilotHub.%CLASS%.%VERSION%\"\n"
    "[HKCR\\CLSID\\%CLSID%\\ProgID]\n"
    "@=\"PilotHub.%CLASS%.%VERSION%\"\n"
    "[HKCR\\CLSID\\%CLSID%\\VersionIndependentProgID]\n"
    "@=\"PilotHub.%CLASS%\"\n" ZELT_PILOTHUB_CLASS_KEYS;

const char* const kClsidOnlyScript = ZELT_PILOTHUB_CLASS_KEYS;
#undef ZELT_PILOTHUB_CLASS_KEYS

zc::ClassEntry Entry(const CLSID& clsid, const char* name, zc::CreatorFunction create, const IID* iid,
                     const char* interfaceName, bool progId) {
  zc::ClassEntry e;
  e.clsid = clsid;
  e.name = name;
  e.create = create;
  e.threadingModel = "Both";
  e.progId = progId;
  e.script = progId ? kProgIdScript : kClsidOnlyScript;
  e.defaultInterface = iid;
  e.defaultInterfaceName = interfaceName;
  return e;
}

zc::ClassEntry CommandEntry(const pilothub::CommandClass& c) {
  return Entry(*c.clsid, c.name, c.create, c.iid, c.interfaceName, c.progId);
}

zc::ClassEntry DataEntry(const pilothub::DataClass& c) {
  return Entry(*c.clsid, c.name, c.create, c.iid, c.interfaceName, true);
}

#define ZELT_COMMAND_ENTRY(i) CommandEntry(pilothub::kCommandClasses[i])
const zc::ClassEntry kClasses[] = {
    zc::ClassOf<pilothub::CConnect>(pilothub::CLSID_Connect, "Connect").Script(kProgIdScript),
    zc::ClassOf<pilothub::CCommand>(pilothub::CLSID_Command, "Command").Script(kProgIdScript),
    zc::ClassOf<pilothub::CVersion>(pilothub::CLSID_Version, "Version").Script(kProgIdScript),
    zc::ClassOf<pilothub::CManager>(pilothub::CLSID_Manager, "Manager").Script(kProgIdScript),
    ZELT_COMMAND_ENTRY(0),
    ZELT_COMMAND_ENTRY(1),
    ZELT_COMMAND_ENTRY(2),
    ZELT_COMMAND_ENTRY(3),
    ZELT_COMMAND_ENTRY(4),
    ZELT_COMMAND_ENTRY(5),
    ZELT_COMMAND_ENTRY(6),
    ZELT_COMMAND_ENTRY(7),
    ZELT_COMMAND_ENTRY(8),
    ZELT_COMMAND_ENTRY(9),
    ZELT_COMMAND_ENTRY(10),
    ZELT_COMMAND_ENTRY(11),
    DataEntry(pilothub::kDataClasses[0]),
    DataEntry(pilothub::kDataClasses[1]),
    DataEntry(pilothub::kDataClasses[2]),
    DataEntry(pilothub::kDataClasses[3]),
    DataEntry(pilothub::kDataClasses[4]),
    DataEntry(pilothub::kDataClasses[5]),
    DataEntry(pilothub::kDataClasses[6]),
    DataEntry(pilothub::kDataClasses[7]),
    DataEntry(pilothub::kDataClasses[8]),
    DataEntry(pilothub::kDataClasses[9]),
    DataEntry(pilothub::kDataClasses[10]),
    DataEntry(pilothub::kDataClasses[11]),
};
#undef ZELT_COMMAND_ENTRY

}  // namespace

namespace pilothub {
const zc::ServerInfo& PilotHubServer() {
  static const zc::ServerInfo server =
      zc::MakeServerInfo("PilotHubLib", LIBID_PilotHubLib, kClasses, "PilotHubLib 1.0 Type Library");
  return server;
}
}  // namespace pilothub
