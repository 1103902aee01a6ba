// The document script objects: "Documents" and the TextDocument objects it
// hands out for source windows.
#pragma once

#include "mfc/cstring.h"
#include "com/server.h"
#include "oleaut/dispkit.h"

class CSourceDocument;

namespace textdesk {

inline constexpr CLSID CLSID_TextDocumentAuto = zc::MakeGuid("{ACA7E934-8878-11D4-AE6E-00A0C960FD47}");

// While a target is connected: the loaded program's path of the source
// (a relative path with a folder taken from the project folder); else the
// project's file.  FALSE when neither knows the path.
BOOL ResolveDocumentPath(CString& path);
BOOL CanOpenForReading(const CString& path);
BOOL ResolveReadablePath(CString& path);

class CTextDocumentAuto : public zc::ComClass<CTextDocumentAuto, zo::DispatchImpl<IDispatch, CTextDocumentAuto>> {
 public:
  HRESULT Open();
  HRESULT Close();
  HRESULT Move(LONG x, LONG y, LONG width, LONG height);
  HRESULT Save();
  HRESULT SetBookmark(VARIANT lineOrText);
  HRESULT Activate(VARIANT_BOOL on);
  HRESULT get_Active(VARIANT_BOOL* active);

  CString m_strPath;
  // The bound document, or null once it was closed by any means.
  CSourceDocument* Bound();
  void Bind(CSourceDocument* doc) { document_ = doc; }

 private:
  CSourceDocument* document_ = nullptr;
};
const zo::DispatchTable& DispatchTableOf(CTextDocumentAuto*);

class CDocumentsAuto : public zc::ComClass<CDocumentsAuto, zo::DispatchImpl<IDispatch, CDocumentsAuto>> {
 public:
  HRESULT TextDocument(BSTR path, IDispatch** document);
  HRESULT CloseAll();
  HRESULT SaveAll();
  HRESULT get_Count(LONG* count);
};
const zo::DispatchTable& DispatchTableOf(CDocumentsAuto*);

}  // namespace textdesk
