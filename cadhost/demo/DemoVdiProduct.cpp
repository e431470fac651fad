/*
 * Places a small VDI product with a connection in a drawing and compares such entities in two
 * databases through the text records they produce. Lengths are scaled by kUnit and turned into
 * text first, as the entities take their values and frames as strings. The housing has to be in
 * the space before the cylinder is made its child, because the child is handed over by id. The
 * comparison rests on records(), which gathers lines in the order of the space, so that order
 * counts as well.
 */
#include "DemoVdiProduct.h"
#include "DemoLayout.h"

#include "corvex/vdientities/qenDbVdiAnschluss.h"
#include "corvex/vdientities/qenDbVdiEntity.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/Format.h>

#include <string>
#include <vector>

namespace demo {

namespace {

// A length as the VDI values write it: plain, without trailing zeros.
std::wstring number(double value)
{
    // Four decimals at most: 12.5 becomes 12.5000 and then 12.5, while 400 becomes 400.0000, then
    // 400. with its point, then 400.
    std::wstring text = qenmfc::format(L"%.4f", value);
    // The loop stops at the decimal point, so zeros of the whole number are kept; the point itself
    // is removed afterwards.
    while (text.ends_with(L"0"))
        text.pop_back();
    if (text.ends_with(L"."))
        text.pop_back();
    // A tiny negative value such as -0.00001 is rounded to -0.0000 and cut down to -0, which is
    // written as 0.
    return text == L"-0" ? L"0" : text;
}

CArray<qenVdiValueParam> values(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> list)
{
    CArray<qenVdiValueParam> params;
    for (const auto& v : list)
        params.Add(qenVdiValueParam{v.first, v.second});
    return params;
}

// The caller owns the result until it has been appended to a space. The frame is the given origin
// with the x axis 1,0,0 and the y axis 0,1,0.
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
    // The lists and number tables are shared by the whole pass over the space, not started afresh
    // for each entity. Only the geometry lines are returned; the colours are collected because the
    // call asks for a list.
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
    // A housing of 400 x 300 x 200 mm at the drawing's scale, like the ducts.
    const AcGeVector3d at = areaOffset(Area::kVdi);
    // x, y and z give positions including the area offset; size gives a bare length without it.
    const auto x = [&](double mm) { return number(at.x + mm * kUnit); };
    const auto y = [&](double mm) { return number(at.y + mm * kUnit); };
    const auto z = [&](double mm) { return number(at.z + mm * kUnit); };
    const auto size = [](double mm) { return number(mm * kUnit); };
    qenDbVdiEntity* body = product(
        qenVdi::eQUAD,
        values({{L"Länge (x)", size(400).c_str()}, {L"Breite (y)", size(300).c_str()}, {L"Höhe (z)", size(200).c_str()}}),
        x(0).c_str(), y(0).c_str(), z(0).c_str());
    body->setDisplayName(L"Gehäuse");
    AcDbObjectId bodyId, holeId;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(bodyId, body); es != Acad::eOk) {
        delete body;
        return es;
    }
    // Placed at half the width and half the height, 150 of 300 and 100 of 200, and as long as the
    // housing.
    qenDbVdiEntity* hole = product(qenVdi::eZYLI, values({{L"Länge (x)", size(400).c_str()}, {L"Radius", size(60).c_str()}}),
                                   x(0).c_str(), y(150).c_str(), z(100).c_str());
    // The cylinder is not yet in the database here and is deleted, whereas the housing already is
    // and may only be closed.
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(holeId, hole); es != Acad::eOk) {
        delete hole;
        body->close();
        return es;
    }
    hole->close();
    // The answer is kept until the housing is closed, so a refusal does not leave it open.
    const bool adopted = body->addChild(holeId, qenVdi::eChildNegative);
    body->close();
    if (!adopted)
        return Acad::eInvalidInput;

    // Sits at the far end of the cylinder, x = 400, on the same centre; its MinD of 120 is twice
    // the radius of 60.
    auto* connection = qenDbVdiAnschluss::create(AcGePoint3d(at.x + 400 * kUnit, at.y + 150 * kUnit, at.z + 100 * kUnit),
                                                 AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    connection->setObjValues(
        values({{L"Nr", L"1"}, {L"Fkt.", L"A"}, {L"Form", L"LRUF"}, {L"MinD", size(120).c_str()}}));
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
    // The left side of && is evaluated first, which fills readEntities before it is compared.
    return before == records(read, readEntities) && entities == readEntities ? entities : -1;
}

}  // namespace demo
