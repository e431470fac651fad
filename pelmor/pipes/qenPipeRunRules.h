#pragma once
// The catalogue rules of the two pipe runs, the straight pipe (qenDbRohr.h) and the flexible pipe
// (qenDbFlexRohr.h), on the straight-pipe parts dictionary and record: the parts-set switch,
// parts-list data, attribute definitions and the selectable nominal widths. Each pipe describes
// itself by a qenPipeRun; the flexible pipe gives its developed length as the length, its ends'
// extents for the heights and leaves out the material and slope entries.
#include "pelmor/app/PelmorExport.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenDbBaseObject.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <functional>
#include <vector>

class QenAnschluss;
class qenBauteildaten;
class qenDbPipeBaseObject;
struct qenPartsSetChangeOptions;

// What the rules read of one pipe run (lengths in millimetres).
struct qenPipeRun {
    const qenDbPipeBaseObject* part = nullptr;
    const QenAnschluss* start = nullptr;
    const QenAnschluss* end = nullptr;
    // The straight distance of a straight pipe, the developed length of a flexible one.
    double length = 0.0;
    // Between the axis points next to the two connections.
    double axisLength = 0.0;
    double dn = 0.0;
    double diameter = 0.0;
    double wall = 0.0;
    double insulation = 0.0;
    // The material and slope entries (straight pipes).
    bool straight = true;
    // The extents the height attributes read (drawing units); none: the ends' heights.
    bool hasHeightExtents = false;
    AcDbExtents heightExtents;
};

// The pipe's own steps of the parts-set switch.
struct qenPipeRunSwitch {
    // Write access and the changed mark.
    std::function<void()> beginChange;
    std::function<void(int)> setSwitchedRecordUsage;
    // Moves end 0 or 1 onto the point along the run; true when the pipe took it.
    std::function<bool(int, const AcGePoint3d&)> moveEndOnto;
    // The pipe's radius (millimetres).
    std::function<double()> radius;
};

class PELMOR_API qenPipeRunRules {
public:
    // The weld-gap drawing variable "3DP_SCHWEISSSPALT", 0 without one.
    static double weldGap();

    // The length of the parts list (millimetres): the run's length with the insertion depths of a
    // record whose outer diameter is its socket diameter, less the weld gap at each welded end.
    static double listLength(const qenPipeRun& run, double gap);

    // The parts-list data of the run (the caller owns it; empty when the catalogue does not open).
    static qenBauteildaten* bauteilDaten(const qenPipeRun& run, enBtDataGetBits parts);

    // The attribute definitions after the base object's.
    static void cadAttDefs(const qenPipeRun& run, std::vector<qenCadAttDef>& definitions);

    // For "QEN_3D_NOMINAL_DIAMETER" the base values followed by the DN choices of the dictionary.
    static CString possibleValues(const CString& values, const CString& attributeKey, AcDbObjectId dictId);

    // The switch after startPartsSetChange: record by DN and connection types, reference kind,
    // record, pressure, insulation and the placement onto the reference connection.
    static int changePartsSet(qenDbPipeBaseObject& pipe, const qenPipeRunSwitch& steps,
                              const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                              QenAnschluss* referenceConnection, CString& message, double pressure,
                              AcDbObjectId targetDictId);
};
