// A project file for tests: the host's Workspace object answering the
// project-string members over a map of one section's keys.
#pragma once

#include <map>
#include <string>

#include "scripted_object.h"

namespace textdesk_test {

struct ProjectFile {
  std::map<std::string, std::string> keys;
  bool open = true;
};

inline zc::ComPtr<ScriptedObject> NewProjectWorkspace(ProjectFile& project) {
  auto workspace = NewScripted();
  ScriptedObject* self = workspace.Get();
  workspace->members["OpenProjectFlag"] = [self, &project](ScriptArgs&) {
    if (self->result) {
      self->result->vt = VT_I2;
      self->result->iVal = project.open ? 1 : 0;
    }
    return S_OK;
  };
  // The host's members take their BOOL answer as the call's result, not as an argument.
  workspace->members["GetProjectString"] = [&project](ScriptArgs& a) {
    if (a.size() != 6) return DISP_E_BADPARAMCOUNT;
    const std::string key = ScriptedObject::Text(*a[1]);
    std::string value;
    if (key.empty()) {
      for (const auto& kv : project.keys) value += kv.first + "\n";
    } else if (project.keys.count(key)) {
      value = project.keys[key];
    }
    // The host cuts at the size it is given.
    const auto size = static_cast<std::size_t>(ScriptedObject::Number(*a[4]));
    if (value.size() >= size) value.resize(size - 1);
    ScriptedObject::PutText(*a[3], value.c_str());
    return S_OK;
  };
  workspace->members["WriteProjectString"] = [&project](ScriptArgs& a) {
    if (a.size() != 4) return DISP_E_BADPARAMCOUNT;
    const std::string value = ScriptedObject::Text(*a[2]);
    if (value.empty())
      project.keys.erase(ScriptedObject::Text(*a[1]));
    else
      project.keys[ScriptedObject::Text(*a[1])] = value;
    return S_OK;
  };
  return workspace;
}

// The host serves a workspace over the project file, in the folder.
template <class App>
zc::ComPtr<ScriptedObject> ServeProjectWorkspace(App& app, ProjectFile& project, const char* folder) {
  auto workspace = NewProjectWorkspace(project);
  app.objects["Zelt.Workspace"] = workspace.Get();
  app.workspacePath = folder;
  return workspace;
}

}  // namespace textdesk_test
