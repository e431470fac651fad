/*
 * Carries the unread tail of a record through a memory filer uninterpreted; both directions refuse
 * any other filer before touching the items.
 */
#include "corvex/framework/qenKeptRecord.h"

#include <acad/AcDbDwgMemoryFiler.h>

Acad::ErrorStatus qenKeptRecord::read(AcDbDwgFiler* filer)
{
    auto* stream = AcDbDwgMemoryFiler::cast(filer);
    if (stream == nullptr)
        return Acad::eNotApplicable;
    // Replaces what an earlier read kept, whatever status follows.
    m_items = stream->takeRemainingItems();
    return stream->filerStatus();
}

Acad::ErrorStatus qenKeptRecord::write(AcDbDwgFiler* filer) const
{
    auto* stream = AcDbDwgMemoryFiler::cast(filer);
    if (stream == nullptr)
        return Acad::eNotApplicable;
    stream->appendItems(m_items);
    return stream->filerStatus();
}
