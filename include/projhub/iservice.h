// ProjHub's service interface ("ProjHub.Service", ProjHub::IService): how
// the file view, the build-settings add-ins, the build service and the
// wizards work on the workspace model.  Dual; slots 7 to 87 follow
// IUnknown and IDispatch in the order below, DISPIDs in the same order.
// Every member answers S_OK when its operation succeeded and S_FALSE
// otherwise; get_LastErrorCode and get_LastErrorMessage tell why.
#pragma once

#include "com/base.h"
#include "oleaut/dispkit.h"

namespace projhub {

// Fixes the binary contract between the workspace model and its clients: 81 members whose position
// is their slot. IUnknown takes slots 0 to 2 and IDispatch 3 to 6, so the first member here is 7.
// A call returns its outcome in the HRESULT and its data through the pointer parameters. S_FALSE
// is 1 and passes SUCCEEDED, so a caller has to compare with S_OK to notice a refusal, and then
// asks for the last error's code and message.
struct IService : public IDispatch {
  virtual HRESULT OpenProject(VARIANT project) = 0;                                                 // 7
  // Holds its place in the table: without this and the next member DrawFileView would move from
  // slot 10 to 8, and clients built against the old order would call the wrong member.
  virtual HRESULT Reserved8() = 0;                                                                  // 8
  virtual HRESULT Reserved9() = 0;                                                                  // 9
  virtual HRESULT DrawFileView(LONG tree) = 0;                                                      // 10
  virtual HRESULT DrawDependencyView(LONG tree) = 0;                                                // 11
  // The answer is a BSTR that the caller takes over. The ProjectData helpers set it to null before
  // the call and take the text before they look at the result, so a refusal too has to leave
  // either null or a valid BSTR there.
  virtual HRESULT get_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR* result) = 0;  // 12
  // Takes the same code, project and argument as the getter, but the text goes in by value, so it
  // stays the caller's to free.
  virtual HRESULT put_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR value) = 0;    // 13
  virtual HRESULT GetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR* value) = 0;    // 14
  virtual HRESULT SetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR value) = 0;     // 15
  // The reason behind an S_FALSE as a number; the matching text is far down at slot 54, since
  // slots follow the order of declaration.
  virtual HRESULT get_LastErrorCode(LONG* code) = 0;                                                // 16
  virtual HRESULT AddLinkProject(VARIANT project, VARIANT linkProject) = 0;                         // 17
  virtual HRESULT RemoveLinkProject(VARIANT project, VARIANT linkProject) = 0;                      // 18
  // Has the same signature as GetItemPath, so the compiler does not notice when one is called for
  // the other.
  virtual HRESULT GetItemPath(VARIANT items, BSTR* path) = 0;                                       // 19
  virtual HRESULT GetItemPathEx(VARIANT items, BSTR* path) = 0;                                     // 20
  virtual HRESULT CreateMakefile(VARIANT project) = 0;                                              // 21
  virtual HRESULT AddFile(VARIANT project, VARIANT files) = 0;                                      // 22
  virtual HRESULT AddFileToFolder(VARIANT project, VARIANT folder, VARIANT files) = 0;              // 23
  // Stands apart from DrawFileView at slot 10, which keeps its own place and the same single
  // argument.
  virtual HRESULT DrawFileViewEx(LONG tree) = 0;                                                    // 24
  virtual HRESULT AddTarget(VARIANT project, VARIANT copyFrom, VARIANT newConfiguration) = 0;       // 25
  virtual HRESULT RemoveTarget(VARIANT project, VARIANT configuration) = 0;                         // 26
  virtual HRESULT RemoveProject(VARIANT project) = 0;                                               // 27
  virtual HRESULT ReloadProject(VARIANT project, VARIANT argument) = 0;                             // 28
  virtual HRESULT get_FileData(LONG code, VARIANT items, VARIANT argument, BSTR* result) = 0;       // 29
  virtual HRESULT AddFolder(VARIANT project, VARIANT section, VARIANT folder) = 0;                  // 30
  virtual HRESULT OpenWorkspace(VARIANT path) = 0;                                                  // 31
  // Takes no argument, so a choice about asking the user cannot be passed here; SaveWorkspace has
  // one for that.
  virtual HRESULT CloseWorkspace() = 0;                                                             // 32
  virtual HRESULT SaveWorkspace(LONG ask) = 0;                                                      // 33
  virtual HRESULT FindIncludeFile(LONG mode, BSTR file, BSTR folder, BSTR* path) = 0;               // 34
  virtual HRESULT AddProject(VARIANT path) = 0;                                                     // 35
  virtual HRESULT SetItemText(VARIANT item, VARIANT text) = 0;                                      // 36
  // This and the next two members have identical signatures of six VARIANT pointers. Swapping two
  // of them still compiles, but a client then creates the wrong kind of project, so slots 37, 38
  // and 39 must keep this order.
  virtual HRESULT CreateProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5,
                                VARIANT* a6) = 0;  // 37
  virtual HRESULT CreateLibraryProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5,
                                       VARIANT* a6) = 0;  // 38
  virtual HRESULT CreateBlankProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5,
                                     VARIANT* a6) = 0;                                                      // 39
  virtual HRESULT OpenFileByType(VARIANT path) = 0;                                                         // 40
  virtual HRESULT DeleteItems(VARIANT items) = 0;                                                           // 41
  // Slots 42 to 50 repeat check out, get and check in for three scopes: the workspace file without
  // arguments, a project file by its project, and source files by project and list. The status
  // queries at 51 to 53 follow the same scopes.
  virtual HRESULT CheckOutWorkspaceFile() = 0;                                                              // 42
  virtual HRESULT GetWorkspaceFile() = 0;                                                                   // 43
  virtual HRESULT CheckInWorkspaceFile() = 0;                                                               // 44
  virtual HRESULT CheckOutProjectFile(BSTR project) = 0;                                                    // 45
  virtual HRESULT GetProjectFile(BSTR project) = 0;                                                         // 46
  virtual HRESULT CheckInProjectFile(BSTR project) = 0;                                                     // 47
  virtual HRESULT CheckOutSourceFiles(BSTR project, VARIANT files) = 0;                                     // 48
  virtual HRESULT GetSourceFiles(BSTR project, VARIANT files) = 0;                                          // 49
  virtual HRESULT CheckInSourceFiles(BSTR project, VARIANT files) = 0;                                      // 50
  // The HRESULT tells only whether the query worked; the state itself comes back in the LONG,
  // which means nothing after S_FALSE.
  virtual HRESULT GetWorkspaceArchiveStatus(LONG* status) = 0;                                              // 51
  virtual HRESULT GetProjectArchiveStatus(BSTR project, LONG* status) = 0;                                  // 52
  virtual HRESULT GetFileArchiveStatus(BSTR project, BSTR file, LONG* status) = 0;                          // 53
  virtual HRESULT get_LastErrorMessage(BSTR* text) = 0;                                                     // 54
  // Despite the get_ name there is no pointer parameter. Both VARIANTs are passed by value, so
  // values can reach the caller only through something the variant refers to, such as by-reference
  // data or an object. The file lists at slots 59, 61 and 70 work under the same limit.
  virtual HRESULT get_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) = 0;          // 55
  virtual HRESULT put_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) = 0;          // 56
  virtual HRESULT IsFileBuilt(BSTR project, BSTR configuration, BSTR file, LONG* result) = 0;               // 57
  virtual HRESULT GetProjectCPU(LONG mode, BSTR projectFile, BSTR* family) = 0;                             // 58
  virtual HRESULT GetConvertFileList(BSTR oldProject, BSTR folder, VARIANT files) = 0;                      // 59
  virtual HRESULT ConvertProject(BSTR oldProject, BSTR folder, BSTR name, LONG flags) = 0;                  // 60
  virtual HRESULT GetProjectFiles(BSTR project, BSTR configuration, VARIANT files) = 0;                     // 61
  virtual HRESULT RefreshFileView() = 0;                                                                    // 62
  // A VARIANT_BOOL is 16 bits wide and its true is -1, not 1. The variable behind the pointer has
  // to be of that type, and a test should be against VARIANT_FALSE.
  virtual HRESULT IsSourceControlActive(VARIANT_BOOL* active) = 0;                                          // 63
  virtual HRESULT RunSourceControl() = 0;                                                                   // 64
  // Slots 65 to 68 share one signature, so only their order keeps check out, check in, undo and
  // add apart for a client that calls by slot.
  virtual HRESULT CheckOutSelectedFiles(VARIANT a, VARIANT b) = 0;                                          // 65
  virtual HRESULT CheckInSelectedFiles(VARIANT a, VARIANT b) = 0;                                           // 66
  virtual HRESULT UndoCheckOutSelectedFiles(VARIANT a, VARIANT b) = 0;                                      // 67
  virtual HRESULT AddSelectedFiles(VARIANT a, VARIANT b) = 0;                                               // 68
  virtual HRESULT GetProjectsAndConfigurations(LONG unused, VARIANT projects, VARIANT configurations) = 0;  // 69
  virtual HRESULT GetProjectFileList(LONG fullPaths, BSTR project, VARIANT files) = 0;                      // 70
  virtual HRESULT ShowSourceControlSetup() = 0;                                                             // 71
  virtual HRESULT GetMenuStatus(VARIANT commands, VARIANT items, VARIANT states) = 0;                       // 72
  virtual HRESULT ProjectCommand(LONG code, VARIANT a, VARIANT b, VARIANT c) = 0;                           // 73
  virtual HRESULT LoadMakefile(VARIANT a, VARIANT b, VARIANT c, VARIANT d) = 0;                             // 74
  virtual HRESULT FindOldProjectFiles(VARIANT a, VARIANT b, VARIANT c) = 0;                                 // 75
  // Takes three arguments where LoadMakefile takes four, so a call cannot be moved from one to the
  // other by changing the name alone.
  virtual HRESULT LoadMakefileEx(VARIANT a, VARIANT b, VARIANT c) = 0;                                      // 76
  // Gives back two numbers, but UnregisterCustomEvent takes the eventId passed in here, so a
  // client has to keep that one as well.
  virtual HRESULT RegisterCustomEvent(LONG eventId, BSTR extensions, LONG* slotId, LONG* notifyId) = 0;     // 77
  virtual HRESULT UnregisterCustomEvent(LONG eventId) = 0;                                                  // 78
  // AddFile at slot 22 with a route added. The longer form needs a slot of its own, because
  // another parameter at 22 would break callers of the two-argument form.
  virtual HRESULT AddFiles(VARIANT project, VARIANT files, LONG route) = 0;                                 // 79
  virtual HRESULT AddFilesToFolder(VARIANT project, VARIANT folder, VARIANT files, LONG position) = 0;      // 80
  virtual HRESULT CreateCustomBuildMacroFile(BSTR project, BSTR configuration, VARIANT* names,
                                             VARIANT* values) = 0;                                         // 81
  virtual HRESULT IsVersionControlAvailable(VARIANT_BOOL* available) = 0;                                  // 82
  // The value is a signed LONG: a symbol at 0x80000000 arrives as -2147483648 and has to be cast
  // to ULONG before it is compared or printed as an address. GetLinkCommandSymbol returns its
  // value the same way, but starts from a file instead of a project and configuration.
  virtual HRESULT AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) = 0;  // 83
  virtual HRESULT GetLinkCommandSymbol(BSTR file, BSTR symbol, LONG* value) = 0;                           // 84
  virtual HRESULT GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) = 0;                    // 85
  virtual HRESULT CopyProject(BSTR project) = 0;                                                           // 86
  // The last slot. A new member belongs after it, as one placed earlier would shift both the slots
  // and the DISPIDs of those behind it.
  virtual HRESULT RenameProject(BSTR project, BSTR newName) = 0;                                           // 87

 protected:
  // Clients hold the interface by reference count; the protected destructor makes a delete through
  // it a compile error.
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{94C945B0-3E3E-11D4-95BB-0080451131D7}");

}  // namespace projhub

ZC_DECLARE_INTERFACE(projhub::IService, IDispatch, projhub::IID_IService);

namespace projhub {
// Declared in the interface's own namespace, so an unqualified call with a projhub::IService*
// finds it by argument-dependent lookup.
const zo::DispatchTable& DispatchTableOf(IService*);
}  // namespace projhub
