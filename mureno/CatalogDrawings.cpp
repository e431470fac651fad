/*
 * Builds the drawing file name for a view and hands out attachment parts one group at a time.
 * Parts gathered by appendAnbauteilChildren can serve as the candidates of nextAnbauteilGroup,
 * whose group argument carries the position from call to call.
 */
#include "mureno/CatalogDrawings.h"

#include "mureno/qenCatalogAnbauteil.h"

#include <climits>

namespace mureno::detail {

CString drawingPath(const CString& rootDir, const CString& dwgBaseName, DrawingView view)
{
    if (rootDir.IsEmpty() || dwgBaseName.IsEmpty())
        return CString();
    switch (view) {
    case DrawingView::threeD: return rootDir + L"3D\\" + dwgBaseName;
    case DrawingView::front: return rootDir + L"Vorne\\V_" + dwgBaseName;
    case DrawingView::left: return rootDir + L"Links\\L_" + dwgBaseName;
    case DrawingView::right: return rootDir + L"Rechts\\R_" + dwgBaseName;
    case DrawingView::back: return rootDir + L"Hinten\\H_" + dwgBaseName;
    case DrawingView::top: return rootDir + L"Oben\\O_" + dwgBaseName;
    }
    return CString();
}

void appendAnbauteilChildren(const qenCatalogItem* item, std::vector<qenCatalogAnbauteil*>& out)
{
    if (!item)
        return;
    const CRuntimeClass* cls = qenCatalogAnbauteil::GetThisClass();
    for (qenCatalogItem* child = item->getFirstTypedChild(cls); child; child = child->getNextTypedSiblingItem(cls))
        out.push_back(static_cast<qenCatalogAnbauteil*>(child));
}

// With parts in groups 2, 7 and 2 and group starting at 0, the calls yield group 2 with two parts,
// then group 7 with one, then 0 with an empty list and group moved to 8.
int nextAnbauteilGroup(const std::vector<qenCatalogAnbauteil*>& candidates,
                       CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group)
{
    list.RemoveAll();
    if (candidates.empty())
        return 0;
    // The smallest group above the one handed out last, so that every group is reached in turn
    // however far apart their numbers lie.
    long next = LONG_MAX;
    for (const qenCatalogAnbauteil* part : candidates)
        if (part->getGrpIndex() > group && part->getGrpIndex() < next)
            next = part->getGrpIndex();
    if (next == LONG_MAX) {
        // Keeps the increment from overflowing.
        if (group < INT_MAX)
            ++group;
        return 0;
    }
    group = static_cast<int>(next);
    for (qenCatalogAnbauteil* part : candidates)
        if (part->getGrpIndex() == group)
            list.AddTail(part);
    return list.IsEmpty() ? 0 : 1;
}

}  // namespace mureno::detail
