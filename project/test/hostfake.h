// Recording fakes of the host's workspace object for the model's tests
// (and the base every fake of the add-in's tests uses).
#pragma once

#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "win/profile.h"
#include "zelt/workspace.h"

namespace projhubtest {

// IUnknown and IDispatch of a fake that lives on the test's stack.
template <class I>
class FakeCom : public I {
 public:
  // The id given here is the one QueryInterface accepts besides IUnknown and IDispatch. It has to
  // be the id of I, because the pointer handed out for it is an I*.
  explicit FakeCom(const IID& iid) : m_iid(iid) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // All three accepted ids yield the same pointer, so a caller that compares IUnknown pointers
    // for identity sees one object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid) {
      *ppv = static_cast<I*>(this);
      // The caller now owns a reference and has to give it back through Release. A test can check
      // that with Held().
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    // The out pointer is null on this path, as COM demands of a refused query, and the count stays
    // as it was.
    return E_NOINTERFACE;
  }
  // A plain increment without interlocking, so the count is exact only while one thread uses the
  // fake.
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  // Reaching zero does not delete anything, because the object belongs to the test's scope. An
  // unbalanced Release shows up as a negative Held().
  ULONG Release() override { return static_cast<ULONG>(--m_refs); }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  // References held by others.
  long Held() const { return m_refs - 1; }

 private:
  IID m_iid;
  // Starts at 1 for the test itself, which is why Held() subtracts one. After two AddRef calls and
  // one Release it is 2, and Held() gives 1.
  long m_refs = 1;
};

// The host completes a workspace path with ".zws" unless it ends so.
inline std::string WorkspaceFileName(const std::string& path) {
  // The length check keeps size() - 4 from wrapping below zero. A shorter path gets an empty tail
  // and so the extension: "zws" becomes "zws.zws".
  std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  // Lowers ASCII letters in the copied tail alone, so "C:\A.ZWS" counts as complete and is
  // returned with its own capitals.
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return tail == ".zws" ? path : path + ".zws";
}

// The host's workspace object: records every call as "Name(a,b)" and
// answers `answer`; CreateWorkspaceFile writes the file as the host does.
class FakeWorkspace : public FakeCom<zelt::IWorkspace> {
 public:
  FakeWorkspace() : FakeCom<zelt::IWorkspace>(zelt::IID_IWorkspace) {}
  std::vector<std::string> calls;
  std::string workspaceName;
  // -1 is VARIANT_TRUE, the value an Automation BOOL has for true. Setting it to 0 makes the
  // recorded calls answer FALSE.
  SHORT answer = -1;
  // The call of that name answers FALSE.
  std::string failing;
  // AddProject writes the project file as the host does.
  bool writeProjects = false;

  // Does not go through Record, so reading the name leaves no entry in calls and `failing` has no
  // effect on it. By the COM rule for out strings the caller frees the result.
  HRESULT get_WorkspaceName(BSTR* result) override {
    *result = zo::BstrFromAnsi(workspaceName);
    return S_OK;
  }
  HRESULT CreateWorkspaceFile(BSTR path, SHORT* result) override {
    // The file depends on Record's return value and not on `answer`. A call named in `failing`
    // writes nothing, while one that answers 0 because `answer` is 0 still writes. The HRESULT is
    // S_OK either way, so the refusal shows in *result alone.
    if (Record("CreateWorkspaceFile(" + zo::AnsiFromBstr(path) + ")", result))
      WritePrivateProfileStringA("SIGNATURE", "TYPE", "Zelt_WSP", WorkspaceFileName(zo::AnsiFromBstr(path)).c_str());
    return S_OK;
  }
  HRESULT OpenWorkspace(BSTR path, SHORT* result) override {
    Record("OpenWorkspace(" + zo::AnsiFromBstr(path) + ")", result);
    return S_OK;
  }
  HRESULT AddProject(BSTR workspace, BSTR project, SHORT* result) override {
    // Record stands first in the condition so that the call is logged and *result is set even when
    // writeProjects is off.
    if (Record("AddProject(" + zo::AnsiFromBstr(workspace) + "," + zo::AnsiFromBstr(project) + ")", result) &&
        writeProjects)
      WritePrivateProfileStringA("SIGNATURE", "TYPE", "Zelt_PRJ", zo::AnsiFromBstr(project).c_str());
    return S_OK;
  }
  HRESULT RemoveProject(BSTR workspace, BSTR project, SHORT* result) override {
    Record("RemoveProject(" + zo::AnsiFromBstr(workspace) + "," + zo::AnsiFromBstr(project) + ")", result);
    return S_OK;
  }
  HRESULT OpenProject(BSTR project, SHORT* result) override {
    Record("OpenProject(" + zo::AnsiFromBstr(project) + ")", result);
    return S_OK;
  }
  HRESULT AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) override {
    // The flag is logged as a signed decimal number, so an activating call made with VARIANT_TRUE
    // ends in ",-1)".
    Record("AddProfile(" + zo::AnsiFromBstr(project) + "," + zo::AnsiFromBstr(profile) + "," +
               std::to_string(activate) + ")",
           result);
    return S_OK;
  }
  HRESULT SaveWorkspace(BSTR path, SHORT* result) override {
    Record("SaveWorkspace(" + zo::AnsiFromBstr(path) + ")", result);
    return S_OK;
  }
  HRESULT WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override {
    Record("WriteWorkspaceString(" + zo::AnsiFromBstr(section) + "," + zo::AnsiFromBstr(key) + "," +
               zo::AnsiFromBstr(value) + "," + zo::AnsiFromBstr(file) + ")",
           result);
    return S_OK;
  }
  // From here on the overrides return E_NOTIMPL, leave their out parameters untouched and add
  // nothing to calls. A test that needs one of them has to give it a body first.
  HRESULT get_OpenWorkspaceFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_OpenProjectFlag(SHORT*) override { return E_NOTIMPL; }
  HRESULT get_CurrentProjectName(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_CurrentProfileExt(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_CurrentProfileExt(BSTR) override { return E_NOTIMPL; }
  HRESULT SaveFrameState(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT LoadFrameState(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetProjectNames(VARIANT*, LONG*) override { return E_NOTIMPL; }
  HRESULT EntryProjectServer(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetWorkspaceString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT RemoveProfile(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT ActivateProfile(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetActiveProfile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetProfileList(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT WriteProjectString(BSTR, BSTR, BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetProjectString(BSTR, BSTR, BSTR, BSTR*, LONG, BSTR, SHORT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT RenameProject(BSTR, BSTR, SHORT*) override { return E_NOTIMPL; }

 private:
  bool Record(const std::string& call, SHORT* result) {
    // Logged before the outcome is decided, so a refused call appears in calls as well.
    calls.push_back(call);
    // A search from the end that may start no later than position 0 is a prefix test. The added
    // "(" makes the whole name count: "Open" does not refuse "OpenProject(x)", but "OpenProject"
    // does.
    const bool ok = failing.empty() || call.rfind(failing + "(", 0) != 0;
    *result = ok ? answer : 0;
    return ok;
  }
};

}  // namespace projhubtest
