// The Cue object: what a script calls to write and save its output, end
// the run, wait, run another script, create objects and start programs.
#include <cstdio>

#include "com/objbase.h"
#include "cuehostobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/process.h"

namespace cuehost {

namespace {

IService* Service() { return Context().partners.service; }

HRESULT Forwarded(HRESULT hr) { return hr == S_OK ? S_OK : E_FAIL; }

// The service's full path of a script's file name through member (the
// caller frees it); false when the service refuses the name.
bool FullPath(IService* service, HRESULT (IService::*member)(BSTR, BSTR*), BSTR file, BSTR& full) {
  full = nullptr;
  if ((service->*member)(file, &full) == S_OK) return true;
  SysFreeString(full);
  full = nullptr;
  return false;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

HRESULT CCue::Raise(LONG code, const std::string& text) {
  if (IService* service = Service()) {
    BSTR source = zo::BstrFromAnsi("Cue");
    BSTR message = text.empty() ? nullptr : zo::BstrFromAnsi(text);
    service->AddMessage(&IID_ICue, source, message, nullptr, 0, code, VARIANT_TRUE);
    SysFreeString(source);
    SysFreeString(message);
  }
  return E_FAIL;
}

HRESULT CCue::AddLogString(BSTR text) {
  IService* service = Service();
  return service ? Forwarded(service->AddLogString(text)) : E_FAIL;
}

HRESULT CCue::ClearLog() {
  IService* service = Service();
  return service ? Forwarded(service->ClearOutput()) : E_FAIL;
}

HRESULT CCue::SaveLog(BSTR file) {
  IService* service = Service();
  if (!service) return E_FAIL;
  BSTR full = nullptr;
  if (!FullPath(service, &IService::GetLogFilePath, file, full)) return Raise(kCodeBadFileName, {});
  const HRESULT hr = service->SaveOutput(full);
  SysFreeString(full);
  if (hr == S_OK) return S_OK;
  return Raise(kCodeSaveLogFailed, CueText(13720));
}

HRESULT CCue::Quit(VARIANT code) {
  IService* service = Service();
  if (!service) return E_FAIL;
  LONG value = 0;
  if (code.vt != VT_ERROR) {
    VARIANT number;
    VariantInit(&number);
    if (SUCCEEDED(VariantChangeType(&number, &code, 0, VT_I4))) value = number.lVal;
    VariantClear(&number);
  }
  return Forwarded(service->StopScript(value));
}

HRESULT CCue::Wait(LONG milliseconds) {
  IService* service = Service();
  return service ? Forwarded(service->Wait(static_cast<ULONG>(milliseconds))) : E_FAIL;
}

HRESULT CCue::get_BeepOnEnd(SHORT* value) {
  IService* service = Service();
  return service ? Forwarded(service->get_BeepOnEnd(value)) : E_FAIL;
}

HRESULT CCue::put_BeepOnEnd(SHORT value) {
  IService* service = Service();
  return service ? Forwarded(service->put_BeepOnEnd(value)) : E_FAIL;
}

HRESULT CCue::ScriptFile(BSTR file) {
  IService* service = Service();
  if (!service) return E_FAIL;
  BSTR full = nullptr;
  if (!FullPath(service, &IService::GetCueFilePath, file, full)) return Raise(kCodeBadFileName, {});
  const std::string path = zo::AnsiFromBstr(full);
  SysFreeString(full);
  if (!FileExists(path)) return E_FAIL;
  if (Context().level.load() < 7) return StartNestedRun(path);
  return Raise(kCodeTooManyScripts, CueText(13725));
}

HRESULT CCue::CreateObject(BSTR progId, IDispatch** object) {
  if (!object) return E_POINTER;
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) return hr;
  IUnknown* unknown = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (FAILED(hr)) return hr;
  IDispatch* dispatch = nullptr;
  hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  unknown->Release();
  if (FAILED(hr)) return hr;
  *object = dispatch;
  return S_OK;
}

HRESULT CCue::Exec(BSTR folder, BSTR commandLine, SHORT show, LONG wait) {
  const std::string dir = zo::AnsiFromBstr(folder);
  std::string command = zo::AnsiFromBstr(commandLine);
  STARTUPINFOA startup{};
  startup.cb = 68;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  // The child gets its folder from CreateProcess: ours never changes.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                      &startup, &process)) {
    char text[2048];
    std::snprintf(text, sizeof text, "Create Process making failed!!\npcszCmd = %s\n pcszDir = %s\n", command.c_str(),
                  dir.c_str());
    MessageBoxA(Context().mainWindow, text, nullptr, MB_OK);
    return E_FAIL;
  }
  CloseHandle(process.hThread);
  HRESULT hr = S_OK;
  if (wait != 0) {
    // Waits in slices and keeps the IDE responsive in between.
    for (;;) {
      const DWORD result = WaitForSingleObject(process.hProcess, 200);
      if (result == WAIT_OBJECT_0) break;
      if (result != WAIT_TIMEOUT) {
        MessageBoxA(Context().mainWindow, " I Dont know!", nullptr, MB_OK);
        hr = E_FAIL;
        break;
      }
      PumpMessages();
    }
  }
  CloseHandle(process.hProcess);
  return hr;
}

}  // namespace cuehost
