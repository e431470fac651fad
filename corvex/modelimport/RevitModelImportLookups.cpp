// Lookups and conversions the trades' import functions share.
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/modelimport/RevitModelImport.h"

#include <acad/AcGeTol.h>

using namespace RvtImportData;

namespace {

// Connectors and connections match within these tolerances.
AcGeTol mappingTolerance()
{
    AcGeTol tol;
    // This value governs the comparison of positions, the next one that of directions;
    // mapConnectors uses one object for both.
    tol.setEqualPoint(25.0);
    tol.setEqualVector(0.087);
    return tol;
}

}  // namespace

AcDbObjectId RevitModelImport::getPartsSetId(std::wstring name, enConnectorShape shape, const RvtPartsSetMap& partsSets)
{
    // Name and shape form the key together, so a set stored for round connectors is not found for
    // rectangular ones of the same name. The name is a copy of our own and can be moved into the
    // key.
    const auto it = partsSets.find(PartsSetKey{std::move(name), shape});
    return it != partsSets.end() ? it->second.setId : AcDbObjectId::kNull;
}

std::wstring RevitModelImport::getPartsSetName(std::wstring name, enConnectorShape shape, const RvtPartsSetMap& partsSets)
{
    const auto it = partsSets.find(PartsSetKey{std::move(name), shape});
    // An empty result means that the name and shape have no entry, or that the entry's display
    // name is itself empty.
    if (it == partsSets.end())
        return std::wstring();
    const CString& display = it->second.displayName;
    return std::wstring(display.GetString(), static_cast<std::size_t>(display.GetLength()));
}

double RevitModelImport::getSysPn(std::wstring name, enConnectorShape shape, const RvtSystemPressureMap& systemPressures)
{
    // A missing entry yields 0.0, which a caller cannot tell from a stored pressure of 0.
    const auto it = systemPressures.find(PartsSetKey{std::move(name), shape});
    return it != systemPressures.end() ? it->second : 0.0;
}

bool RevitModelImport::convertToQenAnschluss(AcArray<QenAnschluss>& connections,
                                             const std::vector<RvtImportConnectorData>& connectors)
{
    if (connectors.empty())
        return false;
    // Appends to whatever the array already holds. Each connector adds exactly one connection, so
    // with an array that came in empty, connection i belongs to connector i.
    for (const RvtImportConnectorData& connector : connectors) {
        QenAnschluss connection;
        // The type follows from the shape alone; unlike connectionEntity for the device blocks,
        // the connector's domain is not looked at.
        switch (connector.shape) {
        case eShapeRound:
            connection.setPosition(connector.position);
            connection.setVerbindungsTyp(KanalflanschRund);
            connection.setDn(connector.diameter);
            connection.setDurchmesser(connector.diameter);
            connection.setCoords(connector.xAxis, connector.yAxis);
            break;
        case eShapeOval:
        case eShapeRectangular:
            connection.setPosition(connector.position);
            connection.setVerbindungsTyp(connector.shape == eShapeOval ? KanalflanschOval : KanalflanschRechteckig);
            connection.setBreite(connector.width);
            connection.setHoehe(connector.height);
            connection.setCoords(connector.xAxis, connector.yAxis);
            break;
        // An unknown shape still adds a connection, left as constructed, which keeps the indices
        // of both lists in step.
        default:
            break;
        }
        connections.append(connection);
    }
    return connections.length() > 0;
}

void RevitModelImport::mapConnectors(RvtMappedConnectorMap& map, AcDbObjectId objectId,
                                     std::vector<RvtImportConnectorData> connectors, bool checkPosition)
{
    qenDbConnectedObject* object = nullptr;
    // The open fails for an object of another class or one still open for write, and the map then
    // stays as it was. Callers must close the object first.
    if (acdbOpenObject(object, objectId, AcDb::kForRead) != Acad::eOk)
        return;
    const AcGeTol tol = mappingTolerance();
    const int count = object->getAnschlussCount(false);
    for (int i = 0; i < count; ++i) {
        const QenAnschluss* connection = object->getAnschluss(i);
        if (connection == nullptr)
            continue;
        const AcGeVector3d normal = connection->getNormal();
        // For each connection the first fitting connector wins, so the order of the list matters.
        // A connector is not used up by a match and may fit another connection as well.
        for (const RvtImportConnectorData& connector : connectors) {
            if (!connector.zAxis.isCodirectionalTo(normal, tol))
                continue;
            // Without checkPosition the direction alone decides.
            if (checkPosition && !connector.position.isEqualTo(connection->getPosition(), tol))
                continue;
            // The key is the connector's position from the package, not the connection's, which
            // may differ from it within the tolerance. The index i is the one getAnschluss
            // expects.
            map.emplace(connector.position, RvtImportMappedConnector{objectId, i});
            break;
        }
    }
    object->close();
}

int RevitModelImport::isTransitionAtFitting(RvtImportFittingData fitting, const std::vector<RvtImportFittingData>& fittings)
{
    if (fitting.connectors.empty())
        return -1;
    const int first = fitting.connectors[0].id;
    const bool hasSecond = fitting.connectors.size() > 1;
    const int second = hasSecond ? fitting.connectors[1].id : 0;
    // The order of the list decides when both ids occur: with connector ids 7 and 9 and fittings
    // listed as 9, 7, the result is 1. Connectors beyond the second are not considered, and -1
    // means neither id was found.
    for (const RvtImportFittingData& other : fittings) {
        if (other.id == first)
            return 0;
        if (hasSecond && other.id == second)
            return 1;
    }
    return -1;
}
