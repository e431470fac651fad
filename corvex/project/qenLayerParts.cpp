/*
 * Holds the layer keys of one layer name and joins them into a single text.
 */
#include "corvex/project/qenLayerParts.h"

#include <halcore/CQenSubStr.h>

namespace FrameworkHelpers {

qenLayerParts::qenLayerParts(const CString& storey, const CString& plant, const CString& trade,
                             const CString& planType, const CString& component, const CString& medium)
    : m_texts{storey, plant, trade, planType, component, medium}
{
}

CString qenLayerParts::ToString() const
{
    CQenSubStr joined;
    joined.AddInit(L':');
    // Empty parts keep their place: "E1", "", "?x", "P", "K", "M" becomes "E1:::P:K:M".
    for (const CString& text : m_texts)
        joined.Add(!text.IsEmpty() && text[0] == L'?' ? CString() : text);
    return joined.AddEnd();
}

}  // namespace FrameworkHelpers
