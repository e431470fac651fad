#pragma once
// Helpers shared by the parts of the attribute manager; internal, main thread only.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/project/qenLayerParts.h"

#include <mfc/CString.h>

#include <memory>

class AcDbDatabase;
class QENTARVARS;
class qenBaseLayerPartManager;

namespace qenCadAttDetail {

// What the live-data test needs to know of an object, found once per object.
struct ObjectFacts {
    CString className;
    bool roomLabel = false;
};
ObjectFacts factsOf(const AcDbObjectId& object);
bool isLiveData(const ObjectFacts& facts, const CString& key);

// One of the six room keys whose values live in a room label.
bool isRoomKey(const CString& key);

// The manager of a layer-part key ("QEN_STOREY", "QEN_SYSTEM", "QEN_TRADE", "QEN_SECTION",
// "QEN_COMPONENT", "QEN_MEDIUM") and, when asked, the part it stands for; null for other keys.
qenBaseLayerPartManager* layerPartManagerOf(const CString& key, FrameworkHelpers::ELayerPart* part = nullptr);

// The modifier registered for the class and key; null without one.
qenCadAttModifyFn findModifier(const CString& className, const CString& key);

// The drawing variables of the database: the process-wide store for the working database, else
// a store bound to db kept in own.
QENTARVARS* varsFor(AcDbDatabase* db, std::unique_ptr<QENTARVARS>& own);

// The translated text (the source text without translation module).
CString tr(const wchar_t* text);

// The name of a type object in "AttribTypes"; empty when it does not open.
CString typeKeyOf(const AcDbObjectId& typeObject);

// The texts getTypeInfoFromEnt fills (null: not asked for).
struct TypeInfo {
    CString* typeKey;
    CString* group;
    CString* subgroup;
    CString* typeName;
    CString* tradeCode;
    CString* classKey1;
    CString* classKey2;
};
// getTypeInfoFromEnt with what the caller knows already: whether the object is a room label and,
// when not null, its type object.
void typeInfoOf(const AcDbObjectId& object, bool roomLabel, const AcDbObjectId* typeObject, const TypeInfo& info);

// The object's map as a rebuild gives it: the cached one while nothing it was built from has
// changed (the databases' change stamps), else built anew. Valid until the entry is dropped.
qenCadAttDefMap& freshMap(const AcDbObjectId& object);

// The definitions of view scale and drawing unit of a viewport or model-space viewport record;
// false for other objects.
bool viewDefinitions(const AcDbObjectId& object, std::vector<qenCadAttDef>& definitions);

}  // namespace qenCadAttDetail
