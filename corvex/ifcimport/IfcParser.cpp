/*
 * Reads an IFC file or text into a file model and then links its records. Each pass walks one
 * index array of relation instance numbers and writes what the relation says into the records it
 * names, so later code can go from an object to its parts, openings, materials or types without
 * searching relations. Cancelling is tested before the first pass and before every relation; it
 * sets status, which stops the remaining passes and makes the parse return null. The returned
 * project belongs to the model held by the parser.
 */
#include "corvex/ifcimport/IfcParser.h"

#include "corvex/ifcimport/IfcCancelCheck.h"
#include "corvex/ifcimport/IfcElementRecords.h"
#include "corvex/ifcimport/IfcMaterialRecords.h"
#include "corvex/ifcimport/IfcRelationRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSpatialRecords.h"
#include "corvex/ifcimport/IfcStyleRecords.h"
#include "corvex/ifcimport/IfcTypeRecords.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"

#include <exception>

namespace {

// Walks the instance numbers of one index array: the cancel test before each, then the record
// narrowed to R (numbers that do not give one go to skipped, when given, else are passed over).
template <class R, class Cancel, class F, class Skip>
bool walk(IfcFileModel& model, IfcFileModel::RelationIndex array, Cancel&& cancelled, F&& apply, Skip&& skipped)
{
    // The result is false only after a cancel, and the relations handled before it stay applied.
    // Asking the model for the instance is what creates the record, so a pass has an effect even
    // when apply does nothing.
    for (const int id : model.relationIds(array)) {
        if (cancelled())
            return false;
        if (auto* relation = dynamic_cast<R*>(model.getInstance(id)))
            apply(*relation);
        else
            skipped(id);
    }
    return true;
}

constexpr auto kNothing = [](int) {};

}  // namespace

IfcParser::IfcParser()
{
    static const std::pair<int, const wchar_t*> kNames[] = {
        {kIfcMaterial, L"IFCMATERIAL()"},
        {kIfcMaterialList, L"IFCMATERIALLIST()"},
        {kIfcMaterialLayer, L"IFCMATERIALLAYER()"},
        {kIfcMaterialLayerSet, L"IFCMATERIALLAYERSET()"},
        {kIfcMaterialLayerSetUsage, L"IFCMATERIALLAYERSETUSAGE()"},
        {kIfcSite, L"IFCSITE()"},
        {kIfcSpace, L"IFCSPACE()"},
        {kIfcWall, L"IFCWALL()"},
        {kIfcDoor, L"IFCDOOR()"},
        {kIfcWindow, L"IFCWINDOW()"},
        {kIfcOpeningElement, L"IFCOPENINGELEMENT()"},
        {kIfcRoof, L"IFCROOF()"},
        {kIfcSlab, L"IFCSLAB()"},
        {kIfcCovering, L"IFCCOVERING()"},
        {kIfcFooting, L"IFCFOOTING()"},
        {kIfcColumn, L"IFCCOLUMN()"},
        {kIfcCurtainWall, L"IFCCURTAINWALL()"},
        {kIfcBeam, L"IFCBEAM()"},
        {kIfcMember, L"IFCMEMBER()"},
        {kIfcPlate, L"IFCPLATE()"},
        {kIfcStair, L"IFCSTAIR()"},
        {kIfcRailing, L"IFCRAILING()"},
        {kIfcBuildingElementProxy, L"IFCBUILDINGELEMENTPROXY()"},
        {kIfcBuildingElementPart, L"IFCBUILDINGELEMENTPART()"},
        {kIfcFace, L"IFCFACE()"},
    };
    for (const auto& [kind, name] : kNames)
        kindNames.emplace(kind, CString(name));
    requestedKinds.reserve(8);
}

IfcParser::~IfcParser() = default;

// The requested kinds are added to those already held. A new model replaces the previous one and
// deletes its records, so pointers from an earlier parse must not be used afterwards. A failed
// read or a standard exception while reading gives null.
IfcProject* IfcParser::parse(const CString& filePath, const std::vector<enIfcInstance>& kinds)
{
    requestedKinds.insert(requestedKinds.end(), kinds.begin(), kinds.end());
    try {
        m_model = std::make_unique<IfcFileModel>();
        if (!m_model->readFile(filePath))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return linkAndFinish();
}

// Same course as parse, with the text handed over by move instead of being read from a path.
IfcProject* IfcParser::parseText(std::wstring text, const std::vector<enIfcInstance>& kinds)
{
    requestedKinds.insert(requestedKinds.end(), kinds.begin(), kinds.end());
    try {
        m_model = std::make_unique<IfcFileModel>();
        if (!m_model->readText(std::move(text)))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return linkAndFinish();
}

// Overwrites status on every call, so it holds the answer of the latest test: 1 for cancelled, 0
// otherwise.
bool IfcParser::cancelled()
{
    status = IfcCancelCheck::checkCancel(errorText) ? 1 : 0;
    return status != 0;
}

IfcProject* IfcParser::linkAndFinish()
{
    if (cancelled())
        return nullptr;
    // Aggregation comes before containment, and both may append to containedElements. An object's
    // aggregated parts therefore precede its contained elements in that list.
    bool (IfcParser::*const passes[])() = {
        &IfcParser::aggregatesPass,         &IfcParser::containmentPass,       &IfcParser::fillsPass,
        &IfcParser::voidsPass,              &IfcParser::materialPropertiesPass, &IfcParser::propertyDefinitionsPass,
        &IfcParser::groupAssignmentsPass,   &IfcParser::typeDefinitionsPass,   &IfcParser::spaceBoundariesPass,
        &IfcParser::materialAssociationsPass, &IfcParser::styledItemsPass};
    for (const auto pass : passes) {
        (this->*pass)();
        // Looking at status is enough here, because a walk ends early only after cancelled() has
        // set it to 1.
        if (status != 0)
            return nullptr;
    }
    // Null when the project number does not lead to an IfcProject record.
    return dynamic_cast<IfcProject*>(m_model->getInstance(m_model->projectId()));
}

bool IfcParser::aggregatesPass()
{
    return walk<IfcRelAggregatesArguments>(
        *m_model, IfcFileModel::kAggregates, [this] { return cancelled(); },
        [](IfcRelAggregatesArguments& r) {
            if (r.RelatingObject == nullptr)
                return;
            // The range test relies on the spatial kinds lying together in enIfcInstance, from
            // kIfcProject to kIfcSpace. A kind inserted between them would be treated as spatial.
            // A storey aggregated under a building thus goes to decomposedBy, while parts of an
            // object outside the range go to containedElements.
            const int kind = r.RelatingObject->kind;
            std::vector<IfcObject*>& into =
                kind >= kIfcProject && kind <= kIfcSpace ? r.RelatingObject->decomposedBy : r.RelatingObject->containedElements;
            into.insert(into.end(), r.RelatedObjects.begin(), r.RelatedObjects.end());
        },
        [](int id) {
            IfcWorkflowLogger::GetInstance().Write(L"WARNING", "IfcParser", __LINE__,
                                                   L"No aggregation parsed for IfcRelAggregates-Instance #%d; skipped.",
                                                   id);
        });
}

// Appends to the list that aggregation may have started, and does not look for duplicates.
bool IfcParser::containmentPass()
{
    return walk<IfcRelContainedInSpatialStructure>(
        *m_model, IfcFileModel::kContainment, [this] { return cancelled(); },
        [](IfcRelContainedInSpatialStructure& r) {
            if (r.RelatingStructure == nullptr || r.RelatedElements.empty())
                return;
            auto& into = r.RelatingStructure->containedElements;
            into.insert(into.end(), r.RelatedElements.begin(), r.RelatedElements.end());
        },
        kNothing);
}

// The callback is empty because the walk's request for each record is all that is needed. Removing
// the pass as idle would lose that link for relations not requested elsewhere.
bool IfcParser::fillsPass()
{
    // Parsing the relation links the opening and its filling.
    return walk<IfcRelFillsElement>(
        *m_model, IfcFileModel::kFills, [this] { return cancelled(); }, [](IfcRelFillsElement&) {}, kNothing);
}

bool IfcParser::voidsPass()
{
    return walk<IfcRelVoidsElement>(
        *m_model, IfcFileModel::kVoids, [this] { return cancelled(); },
        [](IfcRelVoidsElement& r) {
            // The cast gives null both for a missing element and for one that is not a building
            // element, so both cases are logged and left without openings. A missing opening is
            // passed over without a message.
            auto* element = dynamic_cast<IfcBuildingElementArguments*>(r.RelatingBuildingElement);
            if (element == nullptr) {
                IfcWorkflowLogger::GetInstance().Write(
                    L"WARNING", "IfcParser", __LINE__,
                    L"No relating building element parsed for IfcRelVoidsElement-Instance with GUID: %s. Might be "
                    L"irrelevant (e.g. Furniture).",
                    r.GlobalId);
                return;
            }
            if (r.RelatedOpeningElement != nullptr)
                element->openings.push_back(r.RelatedOpeningElement);
        },
        kNothing);
}

// Collects the properties of all property records of a material into one list, in index order.
// Only their numbers are kept; the material handlers look the records up again when they search
// for a thermal value by name.
bool IfcParser::materialPropertiesPass()
{
    return walk<IfcMaterialProperties>(
        *m_model, IfcFileModel::kMaterialProperties, [this] { return cancelled(); },
        [](IfcMaterialProperties& r) {
            if (r.Material == nullptr)
                return;
            for (const IfcProperty* property : r.Properties)
                r.Material->propertyIds.push_back(property->id);
        },
        kNothing);
}

// Stores the number of the relation, not of the property set, so a reader has to go through the
// relation to reach the properties.
bool IfcParser::propertyDefinitionsPass()
{
    return walk<IfcRelDefinesByProperties>(
        *m_model, IfcFileModel::kPropertyDefinitions, [this] { return cancelled(); },
        [](IfcRelDefinesByProperties& r) {
            for (IfcObject* object : r.RelatedObjects)
                object->propertyRelationIds.push_back(r.id);
        },
        kNothing);
}

// An object assigned to several groups gets one number per relation, in index order.
bool IfcParser::groupAssignmentsPass()
{
    return walk<IfcRelAssignsToGroup>(
        *m_model, IfcFileModel::kGroupAssignments, [this] { return cancelled(); },
        [](IfcRelAssignsToGroup& r) {
            if (r.RelatingGroup == nullptr)
                return;
            for (IfcObject* object : r.RelatedObjects)
                object->groupIds.push_back(r.RelatingGroup->id);
        },
        kNothing);
}

bool IfcParser::typeDefinitionsPass()
{
    return walk<IfcRelDefinesByType>(
        *m_model, IfcFileModel::kTypeDefinitions, [this] { return cancelled(); },
        [](IfcRelDefinesByType& r) {
            if (r.RelatingType == nullptr)
                return;
            // typeIds exists only from IfcProduct down, so related objects that are not products
            // are passed over.
            for (IfcObject* object : r.RelatedObjects)
                if (auto* product = dynamic_cast<IfcProduct*>(object))
                    product->typeIds.push_back(r.RelatingType->id);
        },
        kNothing);
}

// The link is kept on the space only. An element that bounds the same space through two relations
// appears twice in its list.
bool IfcParser::spaceBoundariesPass()
{
    return walk<IfcRelSpaceBoundary>(
        *m_model, IfcFileModel::kSpaceBoundaries, [this] { return cancelled(); },
        [](IfcRelSpaceBoundary& r) {
            if (r.RelatingSpace != nullptr && r.RelatedBuildingElement != nullptr)
                r.RelatingSpace->boundaryElements.push_back(r.RelatedBuildingElement);
        },
        kNothing);
}

// The stored number may belong to any of the material kinds, such as a single material, a list or
// a layer set usage, so a reader must check the kind of the record. Related objects that are not
// products, type objects for example, get nothing from this pass.
bool IfcParser::materialAssociationsPass()
{
    return walk<IfcRelAssociatesMaterial>(
        *m_model, IfcFileModel::kMaterialAssociations, [this] { return cancelled(); },
        [](IfcRelAssociatesMaterial& r) {
            if (r.RelatingMaterial == nullptr)
                return;
            for (IfcRoot* object : r.RelatedObjects)
                if (auto* product = dynamic_cast<IfcProduct*>(object))
                    product->materialIds.push_back(r.RelatingMaterial->id);
        },
        kNothing);
}

bool IfcParser::styledItemsPass()
{
    return walk<IfcStyledItem>(
        *m_model, IfcFileModel::kStyledItems, [this] { return cancelled(); },
        [](IfcStyledItem& r) {
            // An item holds a single style number, so when several styled items name it, the last
            // one in index order wins.
            if (r.Item != nullptr)
                r.Item->styleId = r.id;
        },
        kNothing);
}

// Gives the north direction in plan, or the zero vector when the project is null or no context
// supplies one. Callers have to test for zero before taking an angle, and should not count on unit
// length.
AcGeVector2d IfcParser::trueNorthOf(const IfcProject* project)
{
    AcGeVector2d north(0.0, 0.0);
    if (project == nullptr)
        return north;
    // The loop does not stop at the first hit: the last "Model" context that supplies a direction
    // decides. One that has neither a true north nor a 3D placement leaves the earlier result in
    // place.
    for (const IfcRepresentationContext* context : project->RepresentationContexts) {
        const auto* geometric = dynamic_cast<const IfcGeometricRepresentationContext*>(context);
        if (geometric == nullptr || geometric->ContextType != L"Model")
            continue;
        if (geometric->TrueNorth != nullptr) {
            north.set(geometric->TrueNorth->direction.x, geometric->TrueNorth->direction.y);
        } else if (const auto* wcs = dynamic_cast<const IfcAxis2Placement3D*>(geometric->WorldCoordinateSystem)) {
            AcGePoint3d origin;
            AcGeVector3d x, y, z;
            wcs->matrix.getCoordSystem(origin, x, y, z);
            // Without an explicit true north, the Y axis of the world coordinate system stands in.
            // An unrotated system gives (0, 1), and one turned 90 degrees counterclockwise about Z
            // gives (-1, 0).
            north.set(y.x, y.y);
        }
    }
    return north;
}
