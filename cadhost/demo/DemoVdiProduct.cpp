#include "DemoVdiProduct.h"

#include "corvex/vdientities/qenDbVdiAnschluss.h"
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <string>
#include <vector>

namespace demo {

namespace {

CArray<qenVdiValueParam> values(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> list)
{
    CArray<qenVdiValueParam> params;
    for (const auto& v : list)
        params.Add(qenVdiValueParam{v.first, v.second});
    return params;
}

qenDbVdiEntity* product(qenVdi::enType type, const CArray<qenVdiValueParam>& params, const wchar_t* x,
                        const wchar_t* y, const wchar_t* z)
{
    auto* e = new qenDbVdiEntity();
    e->createVdiObject(type, AcArray<AcDbObjectId>());
    e->setObjValues(params);
    e->setLocalCoordSystem(x, y, z, L"1", L"0", L"0", L"0", L"1", L"0");
    e->setColorIndex(4);
    return e;
}

// What a drawing keeps of the VDI entities: the 970 records of every product and connection.
std::vector<std::wstring> records(AcDbDatabase* db, int& entities)
{
    entities = 0;
    std::vector<std::wstring> lines;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return lines;
    CStringList geometry, colours;
    qenDbVdiEntity::EntityNumbers numbers;
    qenDbVdiEntity::ColourNumbers colourNumbers;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbVdiEntity> e(id, AcDb::kForRead);
        if (e.openStatus() == Acad::eOk) {
            e->getVdiStrings(2, geometry, colours, 1, numbers, colourNumbers);
            ++entities;
        }
        AcDbObjectPointer<qenDbVdiAnschluss> c(id, AcDb::kForRead);
        if (c.openStatus() == Acad::eOk) {
            c->getVdiStrings(geometry, 1);
            ++entities;
        }
    }
    for (POSITION p = geometry.GetHeadPosition(); p != nullptr;)
        lines.emplace_back(geometry.GetNext(p).GetString());
    return lines;
}

}  // namespace

Acad::ErrorStatus addVdiProduct(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    qenDbVdiEntity* body = product(
        qenVdi::eQUAD, values({{L"Länge (x)", L"400"}, {L"Breite (y)", L"300"}, {L"Höhe (z)", L"200"}}), L"-1000",
        L"-1000", L"0");
    body->setDisplayName(L"Gehäuse");
    AcDbObjectId bodyId, holeId;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(bodyId, body); es != Acad::eOk) {
        delete body;
        return es;
    }
    qenDbVdiEntity* hole =
        product(qenVdi::eZYLI, values({{L"Länge (x)", L"400"}, {L"Radius", L"60"}}), L"-1000", L"-850", L"100");
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(holeId, hole); es != Acad::eOk) {
        delete hole;
        body->close();
        return es;
    }
    hole->close();
    const bool adopted = body->addChild(holeId, qenVdi::eChildNegative);
    body->close();
    if (!adopted)
        return Acad::eInvalidInput;

    auto* connection = qenDbVdiAnschluss::create(AcGePoint3d(-600, -850, 100), AcGeVector3d::kXAxis,
                                                 AcGeVector3d::kYAxis);
    connection->setObjValues(values({{L"Nr", L"1"}, {L"Fkt.", L"A"}, {L"Form", L"LRUF"}, {L"MinD", L"120"}}));
    connection->setColorIndex(4);
    AcDbObjectId connectionId;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(connectionId, connection); es != Acad::eOk) {
        delete connection;
        return es;
    }
    connection->close();
    (void)db;
    return Acad::eOk;
}

int compareVdiProducts(AcDbDatabase* saved, AcDbDatabase* read)
{
    int entities = 0, readEntities = 0;
    const std::vector<std::wstring> before = records(saved, entities);
    return before == records(read, readEntities) && entities == readEntities ? entities : -1;
}

}  // namespace demo
