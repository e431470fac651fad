#pragma once
// Brings the drawing made by the IFC import into the working drawing: attaches it as an
// external reference on the "@IFC" layer, copies its storey table, and detaches such
// references again. No state of its own; main thread only.
#include "corvex/framework/CorvexExport.h"

#include <halcore/CFilePath.h>

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <utility>

class AcDbDatabase;
class qenGeschossManager;

class CORVEX_API linkIfcHelper {
public:
    // Detaches the external reference of every block reference in the model space of database
    // whose block comes from one; true when at least one detach succeeded.
    static bool detachAllXRefs(AcDbDatabase* database);
    // Replaces the working drawing's storey table by a copy of the linked drawing's and takes
    // its ground-floor height. The old table stays when the linked table is empty or an entry
    // cannot be copied (a report says so). With reloaded set a report tells that the table was
    // replaced. Nothing without a report container in the working drawing.
    static void importStoreysFromLink(const AcDbDatabase* linkedDatabase, int reloaded);
    // Attaches drawing to the working drawing and adds a reference to it, scaled by the working
    // drawing's ZEICHNUNGSEINHEIT (1 when missing), on the "@IFC" layer, to database's model
    // space: (the external-reference block, the success text); (null, "Could not attach XRef.")
    // when the attach fails; (null, "") when the model space cannot be opened.
    static std::pair<AcDbObjectId, CString> linkDWGFromImportedIfcFile(AcDbDatabase* database,
                                                                       const CFilePath& drawing);

    // Copies every entry of the source's storey table into a new table of the target, which
    // replaces the old one only when every entry was copied; false (the old table untouched)
    // for a source without entries or a failed copy.
    static bool copyStoreyDictionary(const AcDbDatabase* sourceDatabase, AcDbDatabase* targetDatabase,
                                     qenGeschossManager* storeyManager);
};
