#pragma once
// The flat list of drawing objects that may carry architecture data, with the transform that
// places each in the working drawing: model space of the working drawing (origin flag 1; a block
// reference is one entry with its block transform, its contents are not expanded), then model
// space of every resolved external reference attached there (origin flag 0, the entry's
// transform T made R x T with the reference's block transform R: T first, then R). And the
// room labels among them, less the rooms to skip ("GM_SKIP_ROOMS": names separated by ",",
// trimmed; the comparison is case-sensitive).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <mfc/CString.h>

#include <cstddef>
#include <functional>
#include <vector>

class AcDbDatabase;
class AcDbEntity;

class CORVEX_API EntIdInfoCollector {
public:
    struct entIdInfo {
        AcDbObjectId objectId;
        int origin = 1;  // 1 the working drawing, 0 an external reference
        AcGeMatrix3d transform;
    };
    using entIdInfos = std::vector<entIdInfo>;
    // Maps one opened entity (null allowed) to its entries.
    using Callback = std::function<entIdInfos(const AcDbEntity*)>;

    // The plain pass, then the external-reference pass, each in model-space order.
    static entIdInfos collectEntIdInfos();
    // Appends the callback's entries for each live entity of the database's model space.
    static void collectFromModelSpace(AcDbDatabase* database, const Callback& callback, entIdInfos& entries);
    static entIdInfos plainEntries(const AcDbEntity* entity);
    static entIdInfos externalReferenceEntries(const AcDbEntity* entity);
    // How the entry's drawing is placed in the working drawing: its transform without the block
    // transform that a block reference's entry carries for its contents.
    static AcGeMatrix3d drawingTransform(const entIdInfo& entry);

    static std::vector<CString> roomNamesToSkip();
    // The entries whose room data (read as from a room label) has a GUID and a room name that is
    // not to be skipped; copies, in order.
    static entIdInfos collectRoomLabels(const entIdInfos& entries);
};

// Hash and equality of entries (id, origin and transform), for sets and maps of entries.
CORVEX_API std::size_t hashEntIdInfo(const EntIdInfoCollector::entIdInfo& entry);
CORVEX_API bool cmpEntIdInfo(const EntIdInfoCollector::entIdInfo& a, const EntIdInfoCollector::entIdInfo& b);
