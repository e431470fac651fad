#pragma once
// Drawing files and attachment-part groups shared by products and attachment parts
// (not exported).
#include <mfc/CList.h>
#include <mfc/CString.h>
#include <mfc/CTypedPtrList.h>

#include <vector>

class qenCatalogAnbauteil;
class qenCatalogItem;

namespace mureno::detail {

enum class DrawingView { threeD, front, left, right, back, top };

// The drawing of a view under the root folder; empty when the root folder or the drawing base
// name is empty.
CString drawingPath(const CString& rootDir, const CString& dwgBaseName, DrawingView view);

// The attachment-part children of item, appended in child order.
void appendAnbauteilChildren(const qenCatalogItem* item, std::vector<qenCatalogAnbauteil*>& out);
// The next group of candidates after group (see qenCatalogProduct::getAnbauteile).
int nextAnbauteilGroup(const std::vector<qenCatalogAnbauteil*>& candidates,
                       CTypedPtrList<CPtrList, qenCatalogAnbauteil*>& list, int& group);

}  // namespace mureno::detail
