#pragma once
// Drawings of the space-boundary tests, shaped as the IFC import leaves them: box solids in model
// space with their "IFC_ENTITY" and "IFC_GUID" attributes and object variables ("normal",
// "RELATED_OBJECT_HANDLES", ...), room labels whose room data carries a space's GUID, and
// readers of the engine objects (through Corvex's bindings of the analysis library).
#include "LayerPartTestSupport.h"
#include "RoomLabelSupport.h"
#include "SolidTestSupport.h"

#include "corvex/spaceboundary/BoundaryExporterImpl.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbRegion.h>

#include <string>
#include <vector>

class SpaceBoundaryTest : public LayerPartTest {
protected:
    // A box solid with corners lo and hi (not in a database).
    static AcDb3dSolid* boxSolid(const AcGePoint3d& lo, const AcGePoint3d& hi)
    {
        return testBoxSolid(lo, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
    }

    AcDbObjectId box(const AcGePoint3d& lo, const AcGePoint3d& hi) { return addToModelSpace(boxSolid(lo, hi)); }

    // The attributes the IFC import writes: "IFC_ENTITY" ("IFCWALL(" ...) and "IFC_GUID".
    static void setIfc(const AcDbObjectId& id, const wchar_t* entity, const wchar_t* guid)
    {
        for (auto [key, value] : {std::pair{L"IFC_ENTITY", entity}, std::pair{L"IFC_GUID", guid}}) {
            if (value == nullptr)
                continue;
            EXPECT_TRUE(qenCadAttMan::setAttDef(
                id, qenCadAttDef(key, CString(value), 1000001, false, false, eQenCadAttFmAttribs, 0, false, CString(),
                                 false)));
        }
    }

    static void setVar(const AcDbObjectId& id, const wchar_t* name, const CString& text)
    {
        EXPECT_NE(GetQeNtarVarsPtr()->make_set(name, text, eVarSaveObject, id), 0) << name;
    }

    AcDbObjectId ifcBox(const wchar_t* entity, const wchar_t* guid, const AcGePoint3d& lo, const AcGePoint3d& hi)
    {
        const AcDbObjectId id = box(lo, hi);
        setIfc(id, entity, guid);
        return id;
    }

    // A room label whose room data names the space's GUID.
    AcDbObjectId label(const wchar_t* room, const wchar_t* guid, int roomType = 36)
    {
        // Block names are alike regardless of case; the label count keeps them apart.
        CString blockName;
        blockName.Format(L"RAUM_%d", ++m_labels);
        const AcDbObjectId ref = addRoomLabel(db, {L"RNAME", L"RNR"}, blockName);
        CRoomData data;
        data.m_roomName = room;
        data.m_ifcGuid = guid;
        data.m_roomType = roomType;
        EXPECT_TRUE(data.WriteToBlockRef(ref));
        return ref;
    }

    // An IFC space box with its label.
    AcDbObjectId space(const wchar_t* guid, const AcGePoint3d& lo, const AcGePoint3d& hi, const wchar_t* room = nullptr)
    {
        const AcDbObjectId id = ifcBox(L"IFCSPACE()", guid, lo, hi);
        label(room ? room : guid, guid);
        return id;
    }

    static CString handleOf(const AcDbObjectId& id) { return handleStringFromObjId(id, false); }

    // The engine's readers.
    static int spaces(const RBX::RombexWrapper& o) { return RBX::lib::rombex_getTotalNumberOfSpaces(o.get()); }
    static int boundaries(const RBX::RombexWrapper& o) { return RBX::lib::rombex_getTotalNumberOfBoundaries(o.get()); }
    static int faces(const RBX::RombexWrapper& o) { return RBX::lib::rombex_getTotalNumberOfFaces(o.get()); }
    static std::vector<int> list(const RombexIndexList& l)
    {
        return l.count > 0 ? std::vector<int>(l.indices, l.indices + l.count) : std::vector<int>();
    }
    static std::string guidOf(const RBX::RombexWrapper& o, int s)
    {
        const RombexText t = RBX::lib::rombex_getSpacePropertyGuid(o.get(), s);
        return t.chars ? std::string(t.chars, static_cast<std::size_t>(t.length)) : std::string();
    }
    static int componentType(const RBX::RombexWrapper& o, int s)
    {
        const RombexOptionalInt t = RBX::lib::rombex_getSpacePropertyComponentType(o.get(), s);
        return t.valid ? t.value : -99;
    }
    // The caller's segment categories of the faces, in face order.
    static std::vector<int> segmentCategories(const RBX::RombexWrapper& o)
    {
        std::vector<int> out;
        for (int f = 0; f < faces(o); ++f) {
            const RombexOptionalInt c = RBX::lib::rombex_getFacePropertySegmentCategory(o.get(), f);
            out.push_back(c.valid ? c.value : -99);
        }
        return out;
    }
    // The face's outward normal from its first three vertices.
    static AcGeVector3d faceNormal(const RBX::RombexWrapper& o, int f)
    {
        const std::vector<int> v = list(RBX::lib::rombex_getFaceVerticesIndices(o.get(), f));
        auto p = [&](int i) {
            return AcGePoint3d(RBX::lib::rombex_getVertexCoordinateX(o.get(), v[i]),
                               RBX::lib::rombex_getVertexCoordinateY(o.get(), v[i]),
                               RBX::lib::rombex_getVertexCoordinateZ(o.get(), v[i]));
        };
        return (p(1) - p(0)).crossProduct(p(2) - p(1)).normal();
    }
    // Face ids in face order, read back from the JSON of the object.
    static std::string json(const RBX::RombexWrapper& o)
    {
        const RombexJson j = RBX::lib::rombex_serialiseJSONFileFormat(o.get());
        return j.text ? std::string(j.text, static_cast<std::size_t>(j.length)) : std::string();
    }

private:
    int m_labels = 0;
};
