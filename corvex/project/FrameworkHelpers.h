#pragma once
// Free functions over the layer key (qenLayerKey) that convert between layer names, layer parts,
// dictionary keys and layer keys, and that make layers from dictionary keys. The part letters,
// managers and the layer key itself are in qenLayerKey.h. Functions without database argument
// work in the working drawing. Nothing here reports to the user: parts, keys and records that
// do not exist give the neutral value (empty text, null id, false, empty optional).
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenLayerParts.h"

#include <acad/AcDbObjectId.h>
#include <acad/resbuf.h>
#include <mfc/CString.h>

#include <optional>

class AcDbDatabase;

namespace FrameworkHelpers {

// The working drawing's layer key (drawing store, storey rule) has a placeholder of the part.
CORVEX_API bool IsLayerPartInLayerMask(int part);
// Width of the letter's placeholder in the working drawing's layer key; 0 when absent.
CORVEX_API int GetMaxLayerKeyLength(wchar_t letter);

CORVEX_API CString ComposeLayerName(const qenLayerParts& parts, bool wildcard, AcDbDatabase* db);
// The pattern in which only that part holds the text; empty for a part outside 0 to 5.
CORVEX_API CString ComposeWildcardString(const CString& text, int part, AcDbDatabase* db);
// The pattern of trade, component and medium given by dictionary keys (an empty key leaves the
// part empty; a null medium stands for any medium, "$OHNE$").
CORVEX_API CString ComposeLayerMaskFor(const wchar_t* trade, const wchar_t* component, const wchar_t* medium,
                                       AcDbDatabase* db);
// A selection filter of the layers ComposeLayerMaskFor matches: -4 "<OR", one group 8 per layer
// name, -4 "OR>"; null when none matches. The caller releases it (acutRelRb).
CORVEX_API resbuf* ComposeLayerFilterAsResbuf(const wchar_t* trade, const wchar_t* component, const wchar_t* medium,
                                              AcDbDatabase* db);

// The parts of the name; empty when it does not fit the layer key.
CORVEX_API std::optional<qenLayerParts> DecomposeLayerName(const CString& layerName, AcDbDatabase* db);
// The record of that part of the name: null when the name does not fit, the part's text is empty
// (except for the medium) or no record has that layer key.
CORVEX_API AcDbObjectId DecomposeLayerPart(const CString& layerName, int part, AcDbDatabase* db);
// The dictionary key of that record; false and an empty key without it.
CORVEX_API bool DecomposeLayerPartDKey(const CString& layerName, int part, CString& dictKey, AcDbDatabase* db);

CORVEX_API CString DKeyToLKey(const CString& dictKey, int part);
CORVEX_API CString LKeyToDKey(const CString& layerKey, int part);

// The layer of six parts given by dictionary keys (null: the active record; a key without
// record: the part is absent), created when missing and create is set: linetype "CONTINUOUS"
// and the colour index of the property rule, then its line weight and linetype. Null when
// missing and not created.
CORVEX_API AcDbObjectId GetLayerId(const wchar_t* storey, const wchar_t* plant, const wchar_t* trade,
                                   const wchar_t* planType, const wchar_t* component, const wchar_t* medium,
                                   bool create, AcDbDatabase* db);
// The same with storey, plant and plan type active, in the working drawing.
CORVEX_API AcDbObjectId GetLayerId(const wchar_t* trade, const wchar_t* component, const wchar_t* medium, bool create);
// The layer name of trade, component and medium (a null medium: the no-medium record), the
// other parts active; a key without record takes the active record.
CORVEX_API CString GetLayerNameFor(const wchar_t* trade, const wchar_t* component, const wchar_t* medium,
                                   bool create);
// Replaces the component of a name that fits the layer key and has one (layer management on
// only); other names stay as they are.
CORVEX_API void SetComponentInLayerName(CString& layerName, const wchar_t* component, bool create);
CORVEX_API CString SetComponentInLayer(const CString& layerName, const wchar_t* component, bool create);

}  // namespace FrameworkHelpers
