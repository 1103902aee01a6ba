#include "addin/doctemplate.h"

IMPLEMENT_DYNAMIC(CZeltBaseDocTemplate, CMultiDocTemplate)

CZeltBaseDocTemplate::CZeltBaseDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                           CRuntimeClass* pViewClass, LPCSTR lpszName)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_strTemplateName(lpszName ? lpszName : "") {}

CZeltBaseDocTemplate::~CZeltBaseDocTemplate() = default;
