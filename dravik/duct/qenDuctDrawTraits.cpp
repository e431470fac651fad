#include "dravik/duct/qenDuctDrawTraits.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

AcDbObjectId qenDuctGlobalMaterial(const QenStreamAcad& stream)
{
    return stream.m_pDb != nullptr ? stream.m_pDb->globalMaterial() : AcDbObjectId::kNull;
}

void qenDuctSetMaterial(QenStreamAcad& stream, const AcDbObjectId& material)
{
    if (AcGiCommonDraw* draw = stream.commonDraw())
        draw->subEntityTraits().setMaterial(material);
}
