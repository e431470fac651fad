#pragma once
// The drawing's layer key (the text variable CRVX_LAYERMASKE): literal text with one placeholder
// per layer part, "<<" + the part's letter repeated to the part's width + ">>", e.g.
// "<<GGG>>_<<KKKK>>_<<MM>>". Layer names are composed from the layer keys of six layer-part
// records (storey E, plant A, trade G, plan type P, component K, medium M) by that text and
// decomposed back by it.
//
// Reserved part texts: "$OHNE$" (the dictionary key of the no-medium record; "*" in a pattern),
// "@name" (a special layer: the whole layer name is name) and "§..." (the current layer).
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenLayerParts.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;
class qenBaseLayerPartManager;

namespace FrameworkHelpers {

// 'E' 0, 'A' 1, 'G' 2, 'P' 3, 'K' 4, 'M' 5; -1 for any other letter.
CORVEX_API int LayerPartCharToEnum(wchar_t letter);
// The part's letter; character 0 outside 0 to 5.
CORVEX_API wchar_t LayerPartEnumToChar(int part);
// The part's manager; null outside 0 to 5.
CORVEX_API qenBaseLayerPartManager* GetLayerPartMgr(int part);
// Layer management is on (LAYERVERWALTUNG, default off).
CORVEX_API bool IsLayerMgrActive();
// The layer key of the database with the storey rule; empty when it cannot be read.
CORVEX_API CString GetLayerMask(AcDbDatabase* db);

}  // namespace FrameworkHelpers

class CORVEX_API qenLayerKey {
public:
    qenLayerKey() = delete;

    // Reads the layer key of the database (through a store bound to it when it is not the working
    // database). With applyStoreyRule and the ignore-storey flag set, the storey placeholder and
    // one "_" beside it are removed. False (mask unchanged) when the variable cannot be read.
    static bool getLayermask(CString& mask, VarSaveType saveType, AcDbDatabase* db, bool applyStoreyRule);

    // The layer name (or, with wildcard, the pattern of matching layer names) of the six part
    // texts. For the working database with layer management off: its current layer's name.
    static CString composeLayername(const CString& storey, const CString& plant, const CString& trade,
                                    const CString& planType, const CString& component, const CString& medium,
                                    bool wildcard, AcDbDatabase* db);
    // Splits a layer name into the six part texts; false when it does not fit the layer key.
    static bool deComposeLayername(const CString& layerName, CString& storey, CString& plant, CString& trade,
                                   CString& planType, CString& component, CString& medium, AcDbDatabase* db);

    // The same rules by a layer key given as text (read already, the storey rule not applied
    // again); the database only serves the record lookups. Composing by a given key never
    // answers the current layer.
    static CString composeByMask(const CString& mask, const FrameworkHelpers::qenLayerParts& parts, bool wildcard,
                                 AcDbDatabase* db);
    static bool decomposeByMask(const CString& mask, const CString& layerName, FrameworkHelpers::qenLayerParts& parts,
                                AcDbDatabase* db);
    static bool getObjectIdsByMask(const CString& mask, const CString& layerName, FrameworkHelpers::qenLayerPartIds& ids,
                                   AcDbDatabase* db);
    static bool getObjectIdsByMask(const CString& mask, const CString& layerName, AcDbObjectId& storey,
                                   AcDbObjectId& plant, AcDbObjectId& trade, AcDbObjectId& planType,
                                   AcDbObjectId& component, AcDbObjectId& medium, AcDbDatabase* db);
    // The storey rule applied to a layer key text (see getLayermask).
    static CString applyStoreyRule(const CString& mask);

    // The records whose layer keys are the parts of the name (null for a part without record;
    // an empty part text finds a record only for the medium). All null and false when the name
    // does not fit.
    static bool getObjectIds(const CString& layerName, AcDbObjectId& storey, AcDbObjectId& plant,
                             AcDbObjectId& trade, AcDbObjectId& planType, AcDbObjectId& component,
                             AcDbObjectId& medium, AcDbDatabase* db);

    // The layer name composed from six records: a null pointer takes the manager's active record,
    // a pointer to the null id leaves the part out. With wildcard the no-medium record composes
    // as "$OHNE$". With create a missing layer is added with the properties of determineProps.
    static CString getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant, const AcDbObjectId* trade,
                                const AcDbObjectId* planType, const AcDbObjectId* component,
                                const AcDbObjectId* medium, bool create, bool wildcard, AcDbDatabase* db);
    // The part texts getLayername composes from six record pointers (in the order E, A, G, P, K,
    // M), with the component and medium records they stand for (the active ones for null
    // pointers).
    static FrameworkHelpers::qenLayerParts partKeys(const AcDbObjectId* const (&records)[FrameworkHelpers::kLayerPartCount],
                                                    bool wildcard, AcDbDatabase* db, AcDbObjectId& componentId,
                                                    AcDbObjectId& mediumId);
    // Adds the layer when the database lacks it, with colour, line weight and linetype of
    // determineProps; an empty name adds nothing.
    static void ensureLayer(const CString& name, AcDbObjectId componentId, AcDbObjectId mediumId, AcDbDatabase* db);

    // Colour, line weight and linetype of a component on a medium: the component's colour and
    // weight unless by layer or by block, then the medium's; the medium's linetype (loaded from
    // the linetype file when missing), "Continuous" for the component "TEXTE". Without a medium
    // the linetype is left as it was.
    static void determineProps(AcDbObjectId componentId, AcDbObjectId mediumId, AcCmColor& color,
                               AcDb::LineWeight& lineWeight, AcDbObjectId& linetypeId);

    // Leave the storey out of layer names (process-wide, off at start).
    static void setIgnoreStoreyInLayerName(bool ignore);
    static bool ignoreStoreyInLayerName();

    // The file medium linetypes are loaded from (process-wide, empty at start: nothing loaded).
    static void setLinetypeFile(const CString& path);
    static CString linetypeFile();
};
