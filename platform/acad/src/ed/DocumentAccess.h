#pragma once
// The editor's access to a document's command state.
#include <acad/AcApDocument.h>

struct AcApDocumentAccess {
    static std::vector<std::wstring>& commands(AcApDocument& doc) { return doc.m_commands; }
};
