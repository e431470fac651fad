#pragma once
// The "buildingStructure" tree text of an analysis (BuildingSerialiser): the building properties
// of the room partition, its room segments (faces of analysed rooms with a component or several
// opposite them, categories 10, 30 and 1000) with their barriers, zones and component types, the
// true north, materials and component types of every drawing of the result, the rooms of the
// room labels and the storeys of the working drawing.
//
// Layer compositions of faces without a component type of their own become composed component
// types ("ComposedComponentType_%d", the composition's hash as id): one drawing variable of the
// linked IFC drawing each, its name listed in "IFCMATERIALUSAGE_DEFINITIONS".
#include "corvex/spaceboundary/BuildingSerialiser.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <map>
#include <set>

class RombexAnalyseResult;
struct RombexObject;

class CORVEX_API IfcSerialisation {
public:
    // The tree of the result into text; nothing for a null result.
    void start(RombexAnalyseResult* result, CString& text);

private:
    void roomSegments(BuildingSerialiser& serialiser, RombexObject* partition);
    void drawingData(BuildingSerialiser& serialiser);
    void rooms(BuildingSerialiser& serialiser);
    static void floors(BuildingSerialiser& serialiser);

    CString barrierType(RombexObject* partition, int face);
    AcDbObjectId barrierObject(int category, const std::vector<int>& components);
    AcDbObjectId fillingOf(const AcDbObjectId& opening);
    int componentTypeId(RombexObject* partition, int face, int category, const CString& barrierType);
    int composedComponentType(RombexObject* partition, int face, const CString& barrierType);
    BuildingSerialiser::RoomValues roomValuesOf(RombexObject* partition, int space, const CString& guid);
    CString attribute(const AcDbObjectId& id, const wchar_t* name);

    std::set<int> m_composedIds;
    std::map<CString, BuildingSerialiser::RoomValues> m_roomValues;
    RombexAnalyseResult* m_result = nullptr;
};
