#pragma once
// The layer naming manager: turns layer-part records into layer names and layers by the drawing's
// layer key (qenLayerKey), decides colour, linetype and line weight of new objects and layers,
// shows and hides the layers of a part in a viewport, and mirrors the active layer parts into the
// drawing's current settings. All operations are static; the one instance has no data. Nothing
// reports to the user: records that do not open leave their part absent, layers that cannot be
// found or made give the null id.
//
// Layer parts are passed to getLayername as pointers to record ids: a null pointer means the
// active record of the part's manager, a pointer to the null id that the part is absent.
//
// Process-wide state (main thread only): the linetype file (initialize), the layer-creation flag
// (activateLayerCreation, off at start), the ignore-storey flag, the underlay layers noted by
// beforeEnsureVisibility.
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenEntPropsContainer.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;

class CORVEX_API qenFrameworkManager {
public:
    qenFrameworkManager(const qenFrameworkManager&) = delete;
    qenFrameworkManager& operator=(const qenFrameworkManager&) = delete;

    static qenFrameworkManager* instance();
    // Sets the file medium linetypes are loaded from; makes sure the instance exists.
    static void initialize(const CString& linetypeFile);
    // setLayerFromActSettings does nothing while this is off.
    static void activateLayerCreation(bool on);

    // The layer-key rules (see qenLayerKey).
    static bool getLayermask(CString& mask, VarSaveType saveType, AcDbDatabase* db, bool applyStoreyRule);
    static CString composeLayername(const CString& storey, const CString& plant, const CString& trade,
                                    const CString& planType, const CString& component, const CString& medium,
                                    bool wildcard, AcDbDatabase* db);
    static bool deComposeLayername(const CString& layerName, CString& storey, CString& plant, CString& trade,
                                   CString& planType, CString& component, CString& medium, AcDbDatabase* db);
    static void setIgnoreStoreyInLayerName(bool ignore);
    static bool ignoreStoreyInLayerName();

    // Empties ids, then adds every layer of the database (the working database when null) whose
    // name matches the wildcard pattern: the part of the name up to and including the first "|"
    // (the external-reference prefix) is cut, layer "0" and names longer than the pattern are
    // skipped, a shorter name is padded with "_" to the pattern's length before it is matched.
    // The array stays empty when the layer table cannot be opened.
    static void getAllMatchingLayers(AcDbObjectIdArray& ids, const CString& pattern, AcDbDatabase* db);
    // The same ids as a returned array.
    static AcDbObjectIdArray getMatchingLayers(const CString& pattern, AcDbDatabase* db);
    // Whether a layer name matches the pattern by the rule of getAllMatchingLayers.
    static bool layerNameMatches(const wchar_t* layerName, const CString& pattern);

    // Splits the layer name by the database's layer key into the records of its storey, plant,
    // trade, plan type, component and medium parts (null for a part without record). False, all
    // six null, when the name does not fit the layer key.
    static bool getObjectIds(const CString& layerName, AcDbObjectId& storey, AcDbObjectId& plant,
                             AcDbObjectId& trade, AcDbObjectId& planType, AcDbObjectId& component,
                             AcDbObjectId& medium, AcDbDatabase* db);
    // The colour of the medium record the layer name designates through the layer key; false,
    // colour unchanged, when the name does not fit or names no medium that opens.
    static bool getMediumColor(const CString& layerName, AcCmColor& color, AcDbDatabase* db);
    // The layer name the layer key composes from six records. With wildcard the pattern of
    // matching names; with create a missing layer is added (properties of determineProps).
    static CString getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant, const AcDbObjectId* trade,
                                const AcDbObjectId* planType, const AcDbObjectId* component,
                                const AcDbObjectId* medium, bool create, bool wildcard, AcDbDatabase* db);
    // The same from six layer keys, each looked up in its manager. With create a key without
    // record takes the active record and a missing layer is added; without it such a part is
    // absent.
    static CString getLayername(const CString& storey, const CString& plant, const CString& trade,
                                const CString& planType, const CString& component, const CString& medium,
                                bool create, AcDbDatabase* db);

    // The layer of that component (dictionary key) with every other part active, created when
    // missing; null when there is no such component.
    static AcDbObjectId getLayerIdFor(const CString& component, AcDbDatabase* db);
    // The layer of the entity's layer parts with the component replaced (an empty key keeps the
    // entity's), created when missing. A device of trade "L" without medium takes the active
    // medium. An entity that does not open or whose layer does not fit the layer key gets the
    // component's layer; null without component.
    static AcDbObjectId getLayerIdFor(AcDbObjectId entityId, const CString& component);

    // Colour, line weight and linetype of a component on a medium (see qenLayerKey).
    static void determineProps(AcDbObjectId componentId, AcDbObjectId mediumId, AcCmColor& color,
                               AcDb::LineWeight& lineWeight, AcDbObjectId& linetypeId);

    // Properties of a new object; every form answers true. Layer management on: colour and line
    // weight by layer, a null linetype and the layer of getLayerIdFor. Off: the current layer and
    // the properties of determineProps (the active medium unless one is given).
    static bool getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                  AcDb::LineWeight& lineWeight, AcDbObjectId entityId, const CString& component);
    // The given medium (dictionary key) is active while the layer is found.
    static bool getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                  AcDb::LineWeight& lineWeight, const CString& component, const CString& medium,
                                  AcDbDatabase* db);
    static bool getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                  AcDb::LineWeight& lineWeight, const CString& component, AcDbDatabase* db);
    static bool getEntityPropsFor(qenEntPropsContainer& props, AcDbObjectId entityId, const CString& component);
    static bool getEntityPropsFor(qenEntPropsContainer& props, const CString& component, const CString& medium,
                                  AcDbDatabase* db);
    static bool getEntityPropsFor(qenEntPropsContainer& props, const CString& component, AcDbDatabase* db);

    // Prepares hiding: without the flag and without external references of the database the
    // layers of the underlay component "UNTERLAG" are noted, and the layer utilities note the
    // layers of external-reference insertions (flag 0); hiding spares the noted layers.
    static void beforeEnsureVisibility(bool flag, AcDbDatabase* db);
    // 1 all visible, 2 all hidden, 3 mixed, 4 no layer (or, for part texts, layer management
    // off), 5 the viewport's display configuration locks the visibility of the pattern. Layers
    // the configuration locks do not count.
    static int determineLayerVisibility(const CString& storey, const CString& plant, const CString& trade,
                                        const CString& planType, const CString& component, const CString& medium,
                                        AcDbDatabase* db, AcDbObjectId viewportId);
    static int determineLayerVisibility(const CString& pattern, AcDbDatabase* db, AcDbObjectId viewportId);
    // Shows or hides the matching layers in the viewport (freezeAll passed to the layer
    // utilities); showing leaves out the layers the viewport's configuration locks, hiding the
    // noted layers. The form with part texts does nothing while layer management is off.
    static void ensureLayerVisibility(bool show, const CString& storey, const CString& plant, const CString& trade,
                                      const CString& planType, const CString& component, const CString& medium,
                                      AcDbDatabase* db, AcDbObjectId viewportId, bool freezeAll);
    static void ensureLayerVisibility(bool show, const CString& pattern, AcDbDatabase* db, AcDbObjectId viewportId,
                                      bool freezeAll);
    // The last visibility change needs a regeneration.
    static bool needRegen();

    // Makes the records of a fitting name the active ones and remembers the medium as the last
    // of its trade ("<trade>_LASTSELECTED_MEDIUM_KZL"); false when the name does not fit.
    static bool setActSettingsFromLayername(const CString& layerName);
    // Current properties from the active records: with layer management on their layer becomes
    // current (created when missing) and true; off, the current linetype, colour and line weight
    // follow the property rule and false. False while layer creation is off.
    static bool setLayerFromActSettings();

private:
    qenFrameworkManager() = default;
};
