// Reading DXF items into objects: the items an object of a chosen class writes, changed by the
// input (values replaced, items removed, inserted or repeated), are read into a new object of the
// class; an object that takes them writes DXF and DWG again. Ids in items are only ever null or
// ids of the drawing (items carry ids as pointers, which no file can set).
#include "fuzz/FuzzTarget.h"

#include <acad/AcDb2dPolyline.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>
#include <acad/AcDbXrecord.h>

#include <memory>
#include <vector>

namespace {

// Lets a new object of the class picked by the first byte write its DXF items, edits that list
// with the remaining bytes, and feeds it to a second new object. The written chain is cut into
// single nodes held in a vector, so removing or inserting is a plain vector operation, and is
// linked again before the reading filer gets it. One drawing lives for the whole process and
// supplies the filers' database and the ids that items may carry. An object that refuses its items
// is a normal end.
AcRxClass* classAt(std::uint8_t n)
{
    static const std::vector<AcRxClass*> classes = {
        AcDbLine::desc(),      AcDbCircle::desc(),       AcDbArc::desc(),         AcDbEllipse::desc(),
        AcDbText::desc(),      AcDbMText::desc(),        AcDbPoint::desc(),       AcDbPolyline::desc(),
        AcDb2dPolyline::desc(), AcDb3dPolyline::desc(),  AcDbBlockReference::desc(), AcDbAttribute::desc(),
        AcDbAttributeDefinition::desc(), AcDbHatch::desc(), AcDbFace::desc(),     AcDbDictionary::desc(),
        AcDbXrecord::desc(),
    };
    // The remainder keeps every byte in range: with 17 classes, 20 gives index 3, AcDbEllipse.
    // Reordering the list changes what a stored input means.
    return classes[n % classes.size()];
}

struct Drawing {
    AcDbDatabase db{true, true};
    std::vector<AcDbObjectId> ids;
    Drawing()
    {
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        // The null id is in the list too, so an id item can also be made to point at nothing.
        ids = {AcDbObjectId::kNull, db.layerZero(), db.continuousLinetype(), db.currentSpaceId(),
               db.namedObjectsDictionaryId(), db.textstyle()};
    }
};

Drawing& drawing()
{
    // Built on the first call and reused by later inputs.
    static Drawing d;
    return d;
}

void setValue(resbuf* rb, qenfuzz::Bytes& in)
{
    // The item's group code alone decides which union member is written and how many input bytes
    // are used; a kind not listed takes none.
    switch (acutResbufKind(rb->restype)) {
    case AcResbufKind::kInt16: rb->resval.rint = in.value<std::int16_t>(); break;
    case AcResbufKind::kInt32: rb->resval.rlong = in.value<std::int32_t>(); break;
    case AcResbufKind::kInt64: rb->resval.mnInt64 = in.value<std::int64_t>(); break;
    case AcResbufKind::kReal: rb->resval.rreal = in.value<double>(); break;
    case AcResbufKind::kPoint:
        for (double& c : rb->resval.rpoint)
            c = in.value<double>();
        break;
    case AcResbufKind::kString: {
        // The old text is freed here, so rstring must be null or an owned string on entry.
        std::free(rb->resval.rstring);
        rb->resval.rstring = acutNewString(in.text().c_str());
        break;
    }
    case AcResbufKind::kName:
    case AcResbufKind::kHandle: {
        const std::vector<AcDbObjectId>& ids = drawing().ids;
        // With six ids, a byte of 8 gives index 2, the continuous linetype.
        rb->resval.rlname[0] = ids[in.byte() % ids.size()].asOldId();
        rb->resval.rlname[1] = 0;
        break;
    }
    default: break;
    }
}

resbuf* copyOf(const resbuf* rb)
{
    resbuf single = *rb;
    // Duplication follows rbnext, so the link is cut in a local copy to get one item and not the
    // rest of a chain.
    single.rbnext = nullptr;
    return acutDuplicateRbChain(&single);
}

}  // namespace

QEN_FUZZ_TARGET(dxf_in)
{
    Drawing& d = drawing();
    qenfuzz::Bytes in(data, size);
    AcRxClass* cls = classAt(in.byte());
    std::unique_ptr<AcDbObject> sample(AcDbObject::cast(cls->create()));
    if (!sample)
        return 0;
    AcDbDxfMemoryFiler out(AcDb::kBagFiler, &d.db);
    sample->dxfOutFields(&out);
    resbuf* chain = out.items();
    std::vector<resbuf*> items;
    for (resbuf* rb = chain; rb;) {
        // The successor is saved before the link is cleared, or the rest of the chain would be
        // lost.
        resbuf* next = rb->rbnext;
        rb->rbnext = nullptr;
        items.push_back(rb);
        rb = next;
    }
    for (int edits = 0; !in.atEnd() && edits < 64; ++edits) {
        const std::uint8_t op = in.byte();
        // Only an insertion may also land behind the last item: with five items it picks 0 to 5,
        // the other edits 0 to 4. An empty list uses no byte for the position.
        const std::size_t at = items.empty() ? 0 : in.byte() % (items.size() + (op % 4 == 2 ? 1 : 0));
        switch (op % 4) {
        case 0:
            if (at < items.size())
                setValue(items[at], in);
            break;
        case 1:
            if (at < items.size()) {
                // acutRelRb frees a whole chain; the cleared links limit it to this one node.
                acutRelRb(items[at]);
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
            }
            break;
        case 2: {
            resbuf* rb = acutNewRb(in.value<std::int16_t>());
            if (!rb)
                break;
            // setValue frees the previous string, so a new string item has to start with null.
            if (acutResbufKind(rb->restype) == AcResbufKind::kString)
                rb->resval.rstring = nullptr;
            setValue(rb, in);
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(at, items.size())), rb);
            break;
        }
        case 3:
            if (at < items.size())
                if (resbuf* copy = copyOf(items[at]))
                    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), copy);
            break;
        }
    }
    // Writing the bound as i + 1 keeps an empty list from wrapping below zero. The last node keeps
    // its null link, which ends the chain.
    for (std::size_t i = 0; i + 1 < items.size(); ++i)
        items[i]->rbnext = items[i + 1];
    chain = items.empty() ? nullptr : items.front();
    AcDbDxfMemoryFiler filer(AcDb::kBagFiler, &d.db);
    filer.setItems(chain);
    // This frees the nodes that items still points to, so neither items nor chain may be used from
    // here on.
    acutRelRb(chain);
    std::unique_ptr<AcDbObject> read(AcDbObject::cast(cls->create()));
    if (read->dxfInFields(&filer) == Acad::eOk) {
        AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, &d.db);
        read->dxfOutFields(&dxf);
        AcDbDwgMemoryFiler dwg(AcDb::kCopyFiler, &d.db);
        read->dwgOutFields(&dwg);
        // The cast gives null for the dictionary and the xrecord, which are not entities and have
        // no extents.
        if (AcDbEntity* entity = AcDbEntity::cast(read.get())) {
            AcDbExtents extents;
            entity->getGeomExtents(extents);
        }
    }
    return 0;
}
