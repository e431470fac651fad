#pragma once
// The steps the pipe parts' parts-set switches, attribute values and parts lists share: the
// input check, the connection-type tests of a new record, the reference kind and insulation
// taken at the joining connection, moving the joined end onto the reference, the choice list of
// level values, opening the part's catalogue objects and the walk over its articles.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/base/qenPipePartsListText.h"

#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcDbObjectPointer.h>
#include <mfc/CString.h>

#include <vector>

class QenAnschluss;
class qenDbPipeBaseDataDict;
class qenDbPipeBaseObject;
struct qenPartsSetChangeOptions;

class PELMOR_API qenPipeCatalogSteps {
public:
    // No reference object, or no reference connection although take DN, take insulation
    // thickness, take pressure, take reference kind (or, when asked, take insulation record and a
    // placement mode) needs one.
    static bool lacksInput(const qenPartsSetChangeOptions& options, const qenDbBaseObject* reference,
                           const QenAnschluss* referenceConnection, bool placementNeedsIt, bool recordNeedsIt);

    // The record kept when the dictionary's type of record end (connection k, ends assigned by
    // switched) fits the reference connection's, kept with switched inverted when only the other
    // end's fits, else null with "Verbindungstyp der Bauteile unpassend."; k other than 0 or 1
    // and no reference connection test nothing.
    static AcDbObjectId fitRecordEnds(const qenDbPipeBaseDataDict& dict, AcDbObjectId recordId, int k,
                                      const QenAnschluss* referenceConnection, int& switched, CString& message);
    // The record kept when the dictionary's type of connection (0 A, 1 E; other: no test) fits
    // the reference connection's, else null with the message above.
    static AcDbObjectId fitConnectionType(const qenDbPipeBaseDataDict& dict, AcDbObjectId recordId, int connection,
                                          const QenAnschluss* referenceConnection, CString& message);

    // The reference kind of the reference connection's owner (a connected object) at its
    // connection joined to the part's connection index, seen in that connection's frame; false
    // without owner or connection.
    static bool referenceKind(const qenDbPipeBaseObject& part, const QenAnschluss& referenceConnection, int index,
                              enBezugType& kind);

    // The insulation at the reference connection's owner, at its connection theirs (looking
    // through valves); false when none is found or the connection has no owner.
    static bool insulationAt(const QenAnschluss& referenceConnection, int theirs, double& thickness, CString& text);
    // With take insulation record, or while the part has none, the reference object's record.
    static void takeInsulationRecord(qenDbPipeBaseObject& part, const qenPartsSetChangeOptions& options,
                                     const qenDbBaseObject* reference);

    // Moves the part by the reference connection's position minus the point (placement mode not
    // 0), or sideways so that the point lies on the reference connection's axis.
    static void moveOnto(qenDbPipeBaseObject& part, const qenPartsSetChangeOptions& options,
                         const QenAnschluss& referenceConnection, const AcGePoint3d& point);

    // base followed by "<1!s||2!s>" of each value formatted with the format.
    static CString levelChoices(const CString& base, const CString& format, const std::vector<double>& levels);

    // The part's parts set, dictionary (its material-database file made sure of) and record, open
    // for read; false (what opened stays open until the holder goes) when one does not open.
    template <class Dict, class Record>
    struct Catalogue {
        AcDbObjectPointer<qenPartsSet> set;
        AcDbObjectPointer<Dict> dict;
        AcDbObjectPointer<Record> record;

        bool open(const qenDbBaseObject& part)
        {
            if (set.open(part.getPartsSetId(), AcDb::kForRead) != Acad::eOk ||
                dict.open(part.getPartDictId(), AcDb::kForRead) != Acad::eOk)
                return false;
            qenPartsSetsManager::ensureMmdFileLoaded(dict.object());
            return record.open(part.getPartRecId(), AcDb::kForRead) == Acad::eOk;
        }
    };

    // Calls fill(data, article, i) for every article: the root for the first, a new child of the
    // root for each further one.
    template <class Fill>
    static void forEachArticle(qenBauteildaten& root, const std::vector<qenPipeArticle>& articles, Fill&& fill)
    {
        for (std::size_t i = 0; i < articles.size(); ++i) {
            qenBauteildaten* data = &root;
            if (i > 0) {
                data = new qenBauteildaten();
                root.addChild(data);
            }
            fill(*data, articles[i], i);
        }
    }
};
