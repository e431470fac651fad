#pragma once
// The attribute manager: the one source of the typed attributes of every drawing object. All
// operations are static; the process-wide state (attribute cache, modifier registry, IFC GUID
// and classification tables, the outside module's binding) is kept on the host's main thread
// and not locked.
//
// Type keys: every object the attribute system shows belongs to a type ("DUCT_RECT", a class
// name, a block name, "<module type>#<identifier>" of the outside module). Each type has a type
// object in the drawing, an empty dictionary under its key in the named-object dictionary's
// "AttribTypes"; type-wide attribute data live in its object variables.
//
// Attribute map: per object a map key -> qenCadAttDef that unites the stored attributes of the
// object and its type (object variables "QEN_ATTR_DATA" and "FmAttribs", tree texts of one leaf
// per attribute, see readLeafData), the built-in attributes (handle, layer, block attributes,
// layer-key parts, view scale), the object's own attributes, type and room information, the
// data-exchange id, IFC GUID and classification, and the outside module's analysis parameters.
// It is built on first request and cached until the object changes: a transient reactor
// (qenCadAttReactor) on every object whose map was built drops the entry, and so do
// clearDataCacheFor and writeNodeData. A reference or pointer into a map stays valid until the
// object's entry is dropped or rebuilt.
//
// Live data: a changed value of certain keys changes the object itself (its layer and layer
// parts, block attributes, room label, view scale); modules register modifiers that change
// their own objects for a class and key.
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <halcore/qenUnits.h>
#include <mfc/CArray.h>
#include <mfc/CString.h>

#include <map>
#include <vector>

class AcDbEntity;
class CLeaf;
// The analysis record of the outside module (<garvold/Garvold.h>).
class qenAttribute;

// The attribute map of one object, ordered by ordinal comparison of the keys.
using qenCadAttDefMap = std::map<CString, qenCadAttDef>;

// What a modifier answers: every object changed, or not all of them.
enum enModRetVal : int {
    eModAllChanged = 0,
    eModNotAllChanged = 1,
};

// Changes the objects for a new value of the key.
using qenCadAttModifyFn = enModRetVal (*)(const AcArray<AcDbObjectId>& objects, const CString& key,
                                          const CString& value);

class CORVEX_API qenCadAttMan {
public:
    qenCadAttMan() = delete;

    // The set's position from 1 ("Eigene") to 17 ("QENTAR old"); 0 for any other name (names
    // compared exactly).
    static int getPsetOrder(const CString& name);

    // ---- type keys and type information ----

    // The type object of the object, "AttribTypes" and the type object created when missing;
    // null when the object has no type (attribute definitions, objects that do not open,
    // entities no rule and no outside module classifies) or the dictionaries cannot be written.
    static AcDbObjectId getTypeObjectIdFromEnt(AcDbObjectId object);
    // The type key; empty without type object.
    static CString getTypeKeyFromEnt(const AcDbObjectId& object);
    // Fills the texts whose pointers are not null: group, subgroup, type name, trade code ("HT",
    // "VE", ...), and the two classification keys. Texts the object's type does not give are left
    // as they were.
    static void getTypeInfoFromEnt(AcDbObjectId object, CString* typeKey, CString* group, CString* subgroup,
                                   CString* typeName, CString* tradeCode, CString* classKey1, CString* classKey2);

    // ---- the attribute map ----

    // The cached map of the object, built when missing. For viewports and model-space viewport
    // records the view scale and drawing unit are recomputed at every call.
    static qenCadAttDefMap& getCadAttributeDefMap(AcDbObjectId object);
    // The definitions of a freshly rebuilt map in key order (empty keys left out; with fmOnly
    // only type 1), "QEN_DATA_EXCHANGE_ID" first.
    static std::vector<qenCadAttDef> getVectorOfCadAttDefs(AcDbObjectId object, bool ignored, bool fmOnly);
    // The definition in the cached map (rebuilt first without useCache); null when absent.
    static qenCadAttDef* getPointer2AttDef(AcDbObjectId object, CString key, bool ignored, bool useCache);
    // One stored attribute of a node-data leaf, ten values separated by ':':
    //   key[;alias...] : value : unit : : : read-only : saved value : property set : type-wide :
    //   edit-has-impact
    // The value turns "&r", "&n" and U+00AE into CR, LF and ':', and "&" + U+00AE into U+00AE
    // (how writeNodeData keeps that character of a value); a missing unit is 1000001;
    // old property-set names are mapped to the current ones. The key comes back with its aliases
    // joined by ':' (a successor of an obsolete key in front), aliases gets ";alias" per further
    // part. False for a leaf named "group", an empty key, a key with ".fmt", an obsolete key
    // without successor.
    static bool readLeafData(const CLeaf* leaf, CString& key, CString& aliases, CString& value, CString& savedValue,
                             CString& pset, enUnit& unit, bool& typeWide, bool& ignored, bool& editHasImpact);
    // Appends one definition per analysis record of the outside module (type 3 when builtIn,
    // else 2); a number that does not convert drops its record. True.
    static bool readRohrnetzAttribute(std::vector<qenCadAttDef>& definitions, const CArray<qenAttribute>& records,
                                      bool builtIn);
    // Writes the stored attributes of the cached map into the object variables of the object and
    // of its type object, drops the object's cache entry and marks the object changed. True.
    static bool writeNodeData(AcDbObjectId object);
    // "QEN_DATA_EXCHANGE_ID", and its value displayed and resolved.
    static CString getDxIdKeyFromEnt(AcDbObjectId object);
    static CString getDxIdValueFromEnt(AcDbObjectId object);

    // ---- values ----

    // The definition's value from the cached map; empty when the key is absent.
    static CString getStrValue(AcDbObjectId object, CString key, bool display, bool resolve);
    // The resolved, unformatted value read as a number; the fallback when it is empty or absent.
    static double getDblValue(AcDbObjectId object, CString key, const double& fallback);
    static int getIntValue(AcDbObjectId object, CString key, int fallback);
    // The definition's unit label; empty when the key is absent.
    static CString getUnitLabel(AcDbObjectId object, CString key);
    static CString getUnitLabel(AcDbEntity* entity, CString key);
    // True also when the key is absent.
    static bool isReadOnly(AcDbObjectId object, CString key);

    // setVectorOfCadAttDefs with that one definition.
    static bool setAttDef(AcDbObjectId object, const qenCadAttDef& definition);
    // Puts the definitions into the cached map (a key "a:b:c" under a with copies under b and c),
    // writes live data to the object and, when a definition is removed or not live data, the node
    // data (writeNodeData's answer); otherwise drops the cache entry and answers true.
    static bool setVectorOfCadAttDefs(AcDbObjectId object, std::vector<qenCadAttDef>& definitions);
    // Sets the value of the key on every object: objects whose class has a modifier for the key
    // go to their modifiers (each distinct modifier called once with all of them; a warning when
    // one answers not all changed), the others get the value set in a fresh map. True.
    static bool changeValueInIdArray(AcArray<AcDbObjectId> objects, const CString& key, const CString& value);
    // Registers the modifier for every class and key of the ';'-separated lists, replacing
    // earlier registrations.
    static void addFnToModifyIdArray(const CString& classNames, const CString& keys, qenCadAttModifyFn modifier);
    static void removeFnToModifyIdArray(const CString& className, const CString& key);
    // Whether a change of the key is written to the object itself.
    static bool isLiveDataModifyable(const AcDbObjectId& object, const CString& key);
    // Writes the definition's value to the object (under the document lock) and clears its
    // modified flag; false when the change could not be made.
    static bool modifyLiveData(const AcDbObjectId& object, const qenCadAttDef& definition);
    // The allowed values of the key common to the objects, as items "<first||second>".
    static CString getSetOfOptions(const CString& key, const AcArray<AcDbObjectId>& objects);
    // Drops the object's cached map, unless clearing is suppressed at the moment.
    static void clearDataCacheFor(AcDbObjectId object);

private:
    friend struct qenCadAttBuilder;

    // The definitions a building-services object offers itself (its virtual getCadAttDefs),
    // appended; nothing for other objects.
    static void appendOwnDefinitions(const AcDbObjectId& object, std::vector<qenCadAttDef>& definitions);
};
