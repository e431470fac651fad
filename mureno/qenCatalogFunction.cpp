/*
 * Stores the function name and icon path of a command entry, either read from a catalogue node or
 * set directly by code that builds the entry itself. The base class reads the common item data
 * first.
 */
#include "mureno/qenCatalogFunction.h"

#include "mureno/CatalogPath.h"

#include <halcore/CNode.h>

IMPLEMENT_DYNCREATE(qenCatalogFunction, qenCatalogItem)

struct qenCatalogFunction::Data {
    CString functionName;
    CString iconPath;
};

qenCatalogFunction::qenCatalogFunction() : m_fn(std::make_unique<Data>()) {}

qenCatalogFunction::~qenCatalogFunction() = default;

int qenCatalogFunction::setFromNode(CNode* node, const CString& rootDir)
{
    qenCatalogItem::setFromNode(node, rootDir);
    if (!node)
        return 1;
    for (POSITION pos = node->GetFirstLeafPos(); pos;) {
        const CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf->GetName() == L"FUNCTION")
            m_fn->functionName = leaf->GetOnlyValue(L':');
        else if (leaf->GetName() == L"ICON")
            m_fn->iconPath = mureno::detail::joinInside(rootDir, L"BMP\\" + leaf->GetOnlyValue(L':'));
    }
    return 1;
}

CString qenCatalogFunction::getFunctionName() const { return m_fn->functionName; }
void qenCatalogFunction::setFunctionName(const CString& name) { m_fn->functionName = name; }
CString qenCatalogFunction::getIconBmpPathName() const { return m_fn->iconPath; }
// Stores the path as given: unlike the "ICON" leaf, it gets neither the "BMP\" folder nor the
// catalogue folder in front.
void qenCatalogFunction::setIconBmpPathName(const CString& path) { m_fn->iconPath = path; }
