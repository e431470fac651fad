/*
 * Describes a cable-tray part to the classification by asking the part itself whether it is a
 * fitting and of which kind. An entity that is null or of another class gives false and leaves all
 * outputs untouched. Callers may pass null for each text they do not need.
 */
#include "tressa/app/CableTrayClassification.h"

#include "tressa/app/TressaModule.h"
#include "tressa/tray/qenDbCableTray.h"

// The unnamed parameter, the sub type, is not written even when the answer is true.
bool tressaTypeInfoFromEnt(const AcDbEntity* entity, CString* trade, CString* partGroup, CString* partType,
                           CString*, CString* ifcEntity, CString* ifcType, CString* ifcPredefinedType)
{
    const qenDbCableTray* tray = entity != nullptr ? qenDbCableTray::cast(entity) : nullptr;
    if (tray == nullptr)
        return false;
    const bool fitting = tray->isFormteil() != 0;
    if (trade != nullptr)
        *trade = tressaTranslate(L"Elektrotrassierung");
    if (partGroup != nullptr)
        *partGroup = tressaTranslate(L"Elektrokanal");
    if (partType != nullptr)
        *partType = tray->bauteilTypString(tray->getBauteilTyp());
    if (ifcEntity != nullptr)
        *ifcEntity = fitting ? L"ifcFlowFitting" : L"ifcFlowSegment";
    if (ifcType != nullptr)
        *ifcType = fitting ? L"ifcCableCarrierFittingType" : L"ifcCableCarrierSegmentType";
    // The first question answered with yes decides, so the order counts for a fitting that would
    // fit several; one that fits none is ".NOTDEFINED.".
    if (ifcPredefinedType != nullptr) {
        if (!fitting)
            *ifcPredefinedType = L".CABLETRAYSEGMENT.";
        else if (tray->isRichtungsaenderung())
            *ifcPredefinedType = L".BEND.";
        else if (tray->isAbzweig())
            *ifcPredefinedType = L".TEE.";
        else if (tray->isDoppelabzweig())
            *ifcPredefinedType = L".CROSS.";
        else if (tray->isUebergang())
            *ifcPredefinedType = L".REDUCER.";
        else
            *ifcPredefinedType = L".NOTDEFINED.";
    }
    return true;
}

bool tressaTypeInfoFromTags(const CString&, const CString&, const CString&, const CString&, int&, int&, int&, int&)
{
    return false;
}
