// The document script objects: "Documents" and the TextDocument objects it
// hands out for source windows.
#pragma once

#include "mfc/cstring.h"
#include "com/server.h"
#include "oleaut/dispkit.h"

class CSourceDocument;
class CMixDocument;
class CCurrentPCDocument;

namespace textdesk {

inline constexpr CLSID CLSID_TextDocumentAuto = zc::MakeGuid("{ACA7E934-8878-11D4-AE6E-00A0C960FD47}");
inline constexpr CLSID CLSID_MixDocumentAuto = zc::MakeGuid("{ACA7E936-8878-11D4-AE6E-00A0C960FD47}");
inline constexpr CLSID CLSID_CurrentPCDocumentAuto = zc::MakeGuid("{E8346375-1AB3-4E8D-B16C-6D9EFCE851E2}");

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

// What the mixed and the current-PC window objects share: every member needs
// a connected target, and a failure is told as the object's (Self::kClsid,
// Self::kName).  Self derives from this class alone, so the dispatch table
// reaches these members through a pointer to Self.
template <class Self, class Doc>
class CTargetWindowAuto : public zc::ComClass<Self, zo::DispatchImpl<IDispatch, Self>> {
 public:
  HRESULT Move(LONG x, LONG y, LONG width, LONG height);
  HRESULT SaveData(BSTR file);
  HRESULT SaveScript(BSTR file);
  HRESULT Activate(VARIANT_BOOL on);
  HRESULT get_Active(VARIANT_BOOL* active);
  HRESULT put_InstructionSet(BSTR word);
  HRESULT get_InstructionSet(BSTR* word);

  // The bound document, or null once it was closed by any means.
  Doc* Bound();

 protected:
  Doc* document_ = nullptr;
};

// The mixed window's object.
class CMixDocumentAuto : public CTargetWindowAuto<CMixDocumentAuto, CMixDocument> {
 public:
  static constexpr const CLSID& kClsid = CLSID_MixDocumentAuto;
  static constexpr const char* kName = "MixDocument";
  HRESULT Open();
  HRESULT Close();
  HRESULT put_Address(VARIANT address);
  HRESULT get_Address(VARIANT* address);
  HRESULT put_Mixed(VARIANT_BOOL mixed);
  HRESULT get_Mixed(VARIANT_BOOL* mixed);

  CString m_strPath;
};
const zo::DispatchTable& DispatchTableOf(CMixDocumentAuto*);

// The current-PC window's object.
class CCurrentPCDocumentAuto : public CTargetWindowAuto<CCurrentPCDocumentAuto, CCurrentPCDocument> {
 public:
  static constexpr const CLSID& kClsid = CLSID_CurrentPCDocumentAuto;
  static constexpr const char* kName = "CurrentPCDocument";
  CCurrentPCDocumentAuto();
  HRESULT Open();
  HRESULT Close();
  HRESULT SetBookmark(VARIANT lineOrText);
  HRESULT put_ViewKind(BSTR word);
  HRESULT get_ViewKind(BSTR* word);
};
const zo::DispatchTable& DispatchTableOf(CCurrentPCDocumentAuto*);

class CDocumentsAuto : public zc::ComClass<CDocumentsAuto, zo::DispatchImpl<IDispatch, CDocumentsAuto>> {
 public:
  HRESULT TextDocument(BSTR path, IDispatch** document);
  HRESULT MixDocument(VARIANT path, IDispatch** document);
  HRESULT CloseAll();
  HRESULT SaveAll();
  HRESULT get_Count(LONG* count);
  HRESULT CurrentPCDocument(IDispatch** document);
};
const zo::DispatchTable& DispatchTableOf(CDocumentsAuto*);

}  // namespace textdesk
