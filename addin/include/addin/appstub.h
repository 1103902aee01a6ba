// An application object whose every member answers E_NOTIMPL: the base of
// stand-ins for the host in tests, which override what they need.
//
//   class FakeApp : public zc::ComClass<FakeApp, zaddin::ApplicationStub> {
//     HRESULT get_Object(BSTR name, IDispatch** result) override;
//   };
#pragma once

#include "addin/interfaces.h"

namespace zaddin {

class ApplicationStub : public zo::DispatchImpl<IApplication> {
 public:
  HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Visible(LONG) override { return E_NOTIMPL; }
  HRESULT get_HelpFilePath(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ActiveDockWnd(LONG*) override { return E_NOTIMPL; }
  HRESULT put_ActiveDockWnd(LONG) override { return E_NOTIMPL; }
  HRESULT get_WorkspacePath(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_ProjectPath(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_WorkfolderPath(BSTR*) override { return E_NOTIMPL; }
  HRESULT AddCommand(BSTR, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetBitmapInfo(LONG, LONG, LONG, LONG*, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT OpenFile(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT CallNotify(LONG, VARIANT, VARIANT, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT AddOpenFileType(BSTR, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT InsertMenu(BSTR, LONG, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT AddKeyBinding(LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT InsertToolButton(BSTR, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT InsertPopupMenu(BSTR, LONG, LONG, LONG, BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT RemovePopupMenu(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT AddSaveDataFileType(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SetRecentPathName(BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveOpenFileType(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveSaveDataFileType(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT RemoveCommand(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetMenuCaptions(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddComboBox(LONG, LONG, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetComboBox(LONG, VARIANT*, LONG*) override { return E_NOTIMPL; }
  HRESULT SetCommandCategory(BSTR, LONG*, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT Connect(BSTR, LONG, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT Disconnect(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT FileNewDialog(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT GetAccelKeyString(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT ShowToolBar(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetOffsetPathName(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT RemoveDocumentTemplate(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT EntrySystemToolButton(LONG, BSTR, LONG, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT CreateSystemToolButton(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DeleteSystemToolButton(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFunctionIdByName(BSTR, LONG*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetFunctionParams(LONG, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CallFunction(LONG, VARIANT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT get_Object(BSTR, IDispatch**) override { return E_NOTIMPL; }

 protected:
  ~ApplicationStub() = default;
};

}  // namespace zaddin
