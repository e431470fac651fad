/*
 * Thin static front to the transition search. Each find runs a fresh
 * qenPipeUebergangsVerbindungenImp, so ways do not carry over between calls, while the cached item
 * lists do until resetStaticData drops them. A side is given either as an object with a connection
 * index or as a bare connection, and the slots of the form not used are passed as null and 0. For
 * an object the search reads the connection itself and also takes layer, insulation and depth from
 * it.
 */
#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"

// No object can supply a parts set here, so a null partsSet1 falls back to the current set in the
// drawing variables.
int qenPipeUebergangsVerbindungen::find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection,
                                        int& resultIndex, CString& message, const double& unit,
                                        const QenAnschluss* connection1, const QenAnschluss* connection2,
                                        AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, enTLFitMode lengthFit,
                                        enTeFitMode endFit, int force)
{
    qenPipeUebergangsVerbindungenImp search;
    return search.find(result, resultConnection, resultIndex, message, unit, nullptr, 0, connection1, nullptr, 0,
                       connection2, partsSet1, partsSet2, lengthFit, endFit, force);
}

// The parts set of object 2 fills whichever of the two ids is null, and the ids filled this way
// are seen by the caller.
int qenPipeUebergangsVerbindungen::find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection,
                                        int& resultIndex, CString& message, const double& unit,
                                        const QenAnschluss* connection1, const qenDbConnectedObject* object2,
                                        int index2, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
                                        enTLFitMode lengthFit, enTeFitMode endFit, int force)
{
    qenPipeUebergangsVerbindungenImp search;
    return search.find(result, resultConnection, resultIndex, message, unit, nullptr, 0, connection1, object2,
                       index2, nullptr, partsSet1, partsSet2, lengthFit, endFit, force);
}

// A null partsSet2 stays null for the caller; the search then uses set 1 for both.
int qenPipeUebergangsVerbindungen::find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection,
                                        int& resultIndex, CString& message, const double& unit,
                                        const qenDbConnectedObject* object1, int index1,
                                        const QenAnschluss* connection2, AcDbObjectId& partsSet1,
                                        AcDbObjectId& partsSet2, enTLFitMode lengthFit, enTeFitMode endFit, int force)
{
    qenPipeUebergangsVerbindungenImp search;
    return search.find(result, resultConnection, resultIndex, message, unit, object1, index1, nullptr, nullptr, 0,
                       connection2, partsSet1, partsSet2, lengthFit, endFit, force);
}

// Where both objects supply a layer or an insulation name, that of object 2 is used.
int qenPipeUebergangsVerbindungen::find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection,
                                        int& resultIndex, CString& message, const double& unit,
                                        const qenDbConnectedObject* object1, int index1,
                                        const qenDbConnectedObject* object2, int index2, AcDbObjectId& partsSet1,
                                        AcDbObjectId& partsSet2, enTLFitMode lengthFit, enTeFitMode endFit, int force)
{
    qenPipeUebergangsVerbindungenImp search;
    return search.find(result, resultConnection, resultIndex, message, unit, object1, index1, nullptr, object2,
                       index2, nullptr, partsSet1, partsSet2, lengthFit, endFit, force);
}

// Ways hold bare pointers to cached items, so this must not run while a search is under way.
void qenPipeUebergangsVerbindungen::resetStaticData() { qenPipeSetItemsCache::instance().reset(); }
