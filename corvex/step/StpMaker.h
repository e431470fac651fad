#pragma once
// The STEP export driver: writes drawing objects as faceted boundary representations into one
// ISO 10303-21 file. The caller creates a maker, registers it (StpGiWrapper::setStpMakerPtr;
// the destructor withdraws a registration of its own) and calls createStpFile with the ids;
// the file is chosen in a save dialog, its header comes from "Basis\Support\base.stp" below the
// installation folder. Every object draws itself into the STEP capture family; its faces become
// vertices, loops, faces, a closed shell and a faceted B-rep behind a representation map and a
// mapped item, styled in its colour; block contents are written once per run and placed by
// mapped items (a block placed by a transform that is not rigid is written into the object's
// own shells, transformed). Vertices whose "%f %f %f" agree are one CARTESIAN_POINT for the run.
// A missing template, a drawing unit without length prefix and a file that cannot be written
// are told to the user; then nothing (or nothing new) is written.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcSharedItemTable.h"

#include <acad/AcArray.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class AcDbBlockTableRecord;
class AcGiDrawable;
class StpGenerator;
class StpGraphicalRepresentationDirect;

class CORVEX_API StpMaker {
public:
    // A shell written for a drawable of a block, with the colour it is styled in.
    using ShellList = std::vector<std::pair<int, int>>;

    StpMaker();
    ~StpMaker();
    StpMaker(const StpMaker&) = delete;
    StpMaker& operator=(const StpMaker&) = delete;

    void createStpFile(const AcArray<AcDbObjectId>& objectIds);
    // Starts a run's file from the template: false (lastError set) when it cannot be used.
    bool startFile(const CString& templatePath);
    // The CARTESIAN_POINTs of the representation's faces not yet written.
    void writeUniqueVerticesToStp(const StpGraphicalRepresentationDirect& representation);

    StpGenerator* getCurStpFilePtr() const { return currentFile.get(); }
    void setCurStpFilePtr(StpGenerator* file);
    StpGraphicalRepresentationDirect* getCurGraphRepDirectPtr() const { return currentRepresentation; }
    void setCurGraphRepDirectPtr(StpGraphicalRepresentationDirect* rep) { currentRepresentation = rep; }

    StpGraphicalRepresentationDirect* currentRepresentation = nullptr;
    std::unique_ptr<StpGenerator> currentFile;
    // The keys of the block definitions being exported, innermost last, with the index of the
    // entity being exported in each.
    std::vector<CString> blockKeys;
    std::vector<int> blockEntityIndex;
    // Per block key and entity index, the shells written for the entity.
    std::map<CString, ShellList> blockShells;
    // Vertex key -> CARTESIAN_POINT; block key -> REPRESENTATION_MAP.
    ifcSharedItemTable keyNumbers;
    // Block definitions being walked, against a block that holds itself.
    std::vector<AcDbObjectId> blocksInExport;
    CString lastError;
};

// One drawable's representation items (MAPPED_ITEM numbers); nothing for connection objects
// and "Aecb..." classes.
CORVEX_API std::vector<int> exportDrawable(AcGiDrawable* drawable);
// A block definition drawn into the current representation; false when handled, true when it is
// "AVE_GLOBAL", "AVE_RENDER" or "RM_SDB" (any case) or holds itself.
CORVEX_API bool exportBlockInstance(AcDbBlockTableRecord* block);
// The object's FACETED_BREP_SHAPE_REPRESENTATION; -1 when it cannot be opened or yields nothing.
CORVEX_API int exportEntityShape(const AcDbObjectId& objectId);
CORVEX_API int writeShapeDefinition(const AcDbObjectId& objectId, int shapeRepresentation);
// The CLOSED_SHELL of the pending faces (deleted afterwards); -1 when none are pending.
CORVEX_API int closeShell(StpGraphicalRepresentationDirect& representation);
CORVEX_API int writeStyledItem(int colour, int item);
