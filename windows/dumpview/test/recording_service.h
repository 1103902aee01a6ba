// A window service for the script object's tests: it records what
// reaches it and answers what a test sets.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "../src/addin.h"
#include "oleaut/bstr.h"

namespace dvtest {

// Stands in for the window service and keeps one ordered log of the setters, window commands and
// saves it receives. Getters leave no trace in that log and ignore the window index, answering
// from the public fields a test presets.
class RecordingService : public zc::ComClass<RecordingService, dumpview::ServiceMembers> {
 public:
  SHORT unitCode = 0;
  SHORT formatCode = 0;
  // Only logs: unitCode stays as the test set it, so a put does not show up in the next
  // get_UnitWidth.
  HRESULT put_UnitWidth(SHORT index, SHORT unit) override {
    calls.push_back("UnitWidth " + std::to_string(index) + " " + std::to_string(unit));
    return S_OK;
  }
  HRESULT get_UnitWidth(SHORT, SHORT* unit) override {
    *unit = unitCode;
    return S_OK;
  }
  HRESULT put_NumberFormat(SHORT index, SHORT format) override {
    calls.push_back("NumberFormat " + std::to_string(index) + " " + std::to_string(format));
    return S_OK;
  }
  HRESULT get_NumberFormat(SHORT, SHORT* format) override {
    *format = formatCode;
    return S_OK;
  }
  HRESULT CloseWindow(SHORT index) override {
    calls.push_back("Close " + std::to_string(index));
    return S_OK;
  }
  HRESULT put_KeepMarks(SHORT index, VARIANT_BOOL on) override {
    // VARIANT_TRUE is -1, so switching on for window 0 logs "KeepMarks 0 -1".
    calls.push_back("KeepMarks " + std::to_string(index) + " " + std::to_string(on));
    return S_OK;
  }
  std::vector<std::string> calls;
  HRESULT saveResult = S_OK;
  LONG address = -1;
  VARIANT_BOOL autoUpdate = VARIANT_FALSE;
  HRESULT OpenWindow(LONG a, SHORT index) override { return Log("OpenWindow", a, index); }
  HRESULT RedrawWindow(SHORT index) override { return Log("RedrawWindow", index, 0); }
  HRESULT SaveData(SHORT index, BSTR path) override {
    // Logged before saveResult is returned, so a save made to fail still appears; the path
    // precedes the index, as in SaveScript.
    calls.push_back("SaveData " + zo::AnsiFromBstr(path) + " " + std::to_string(index));
    return saveResult;
  }
  HRESULT SaveScript(BSTR path, SHORT index) override {
    calls.push_back("SaveScript " + zo::AnsiFromBstr(path) + " " + std::to_string(index));
    return saveResult;
  }
  HRESULT put_Address(SHORT index, LONG a) override { return Log("put_Address", a, index); }
  HRESULT get_Address(SHORT, LONG* a) override {
    *a = address;
    return S_OK;
  }
  HRESULT put_AutoUpdate(SHORT index, VARIANT_BOOL on) override {
    // Unlike the other setters this one feeds its getter, with one value shared by all indexes.
    autoUpdate = on;
    return Log("put_AutoUpdate", on ? 1 : 0, index);
  }
  HRESULT get_AutoUpdate(SHORT, VARIANT_BOOL* on) override {
    *on = autoUpdate;
    return S_OK;
  }
  // The seconds are dropped; index 1 logs "put_RefreshCycle 0x0 1".
  HRESULT put_RefreshCycle(SHORT index, FLOAT) override { return Log("put_RefreshCycle", 0, index); }
  HRESULT get_RefreshCycle(SHORT, FLOAT* seconds) override {
    *seconds = 2.5f;
    return S_OK;
  }

 private:
  HRESULT Log(const char* name, LONG a, LONG b) {
    char text[64];
    // The first number is hexadecimal and the second decimal: OpenWindow(4096, 2) gives
    // "OpenWindow 0x1000 2", and an address of -1 prints as 0xFFFFFFFF.
    std::snprintf(text, sizeof text, "%s 0x%X %ld", name, static_cast<unsigned>(a), static_cast<long>(b));
    calls.emplace_back(text);
    return S_OK;
  }
};

}  // namespace dvtest
