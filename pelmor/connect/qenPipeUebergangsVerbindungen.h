#pragma once
// The transition-chain search for the command modules: chains of gaskets, flanges, reducers,
// screw transitions and pipe pieces between two connections that do not fit each other. Each
// find creates the parts (not database-resident; the caller owns what is appended to result),
// copies the chain's open end into resultConnection (when given) with its index on the last
// part, and answers 1, or 0 with the reason in message.
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"

class PELMOR_API qenPipeUebergangsVerbindungen {
public:
    static int find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection, int& resultIndex,
                    CString& message, const double& unit, const QenAnschluss* connection1,
                    const QenAnschluss* connection2, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
                    enTLFitMode lengthFit, enTeFitMode endFit, int force);
    static int find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection, int& resultIndex,
                    CString& message, const double& unit, const QenAnschluss* connection1,
                    const qenDbConnectedObject* object2, int index2, AcDbObjectId& partsSet1,
                    AcDbObjectId& partsSet2, enTLFitMode lengthFit, enTeFitMode endFit, int force);
    static int find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection, int& resultIndex,
                    CString& message, const double& unit, const qenDbConnectedObject* object1, int index1,
                    const QenAnschluss* connection2, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
                    enTLFitMode lengthFit, enTeFitMode endFit, int force);
    static int find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection, int& resultIndex,
                    CString& message, const double& unit, const qenDbConnectedObject* object1, int index1,
                    const qenDbConnectedObject* object2, int index2, AcDbObjectId& partsSet1,
                    AcDbObjectId& partsSet2, enTLFitMode lengthFit, enTeFitMode endFit, int force);
    // Drops every cached item list; the next search builds them anew.
    static void resetStaticData();
};
