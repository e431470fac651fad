#pragma once
// The way items of one parts set for one search condition (parts set 1 and 2, system pressure,
// eccentric flag), and the process-wide cache of such lists, newest first. Lists are keyed by
// their drawing too and dropped when it goes, so that ids of a closed drawing never answer for
// a new one at the same address. Host main thread only; not reentrant.
#include "pelmor/connect/qenPipeWeg.h"

#include <acad/AcDbDatabaseReactor.h>

#include <memory>
#include <vector>

class AcDbDatabase;

class PELMOR_API qenPipeSetItemsList {
public:
    struct Key {
        const AcDbDatabase* db = nullptr;
        AcDbObjectId partsSet1, partsSet2;
        double systemPressure = 0.0;
        bool eccentric = false;
        bool operator==(const Key& other) const;
    };

    explicit qenPipeSetItemsList(const Key& key) : m_key(key) {}
    qenPipeSetItemsList(const qenPipeSetItemsList&) = delete;
    qenPipeSetItemsList& operator=(const qenPipeSetItemsList&) = delete;

    const Key& key() const { return m_key; }
    const std::vector<qenPipeWegItem*>& items() const { return m_order; }
    int count() const { return static_cast<int>(m_order.size()); }

    // Takes the item (the list owns it) at the end.
    qenPipeWegItem* append(std::unique_ptr<qenPipeWegItem> item);
    // Appends the forward item of the record and, unless both ends are alike, the reversed one.
    void appendRecord(const AcDbObjectId& recordId, const CString& name, double dnA, double dnB,
                      eVerbindungsTyp typeA, eVerbindungsTyp typeB, double pressureMin, double pressureMax,
                      double length, double depthA, double depthB, double eccentric, int isPipe);
    // Fills the list from the groups of the open parts set 1 (see qenPipeSetItemsCache::find).
    void build(class qenPartsSet* set);
    // Moves the flange items of the dictionary in front of the first flange item, in order.
    void orderFlangesFirst(const AcDbObjectId& flangeDictId);

    // Items whose DN in is dn and type in is a valid partner of type (partners in table order),
    // pressure ranges overlapping when both types depend on PN; ordered by |DN out - target|.
    std::vector<const qenPipeWegItem*> collectCandidates(double dn, eVerbindungsTyp type, double pressureMin,
                                                         double pressureMax, double targetDn) const;

private:
    void renumber();

    Key m_key;
    std::vector<std::unique_ptr<qenPipeWegItem>> m_items;
    std::vector<qenPipeWegItem*> m_order;
};

// Two ranges overlap (tolerance 1e-10): c or d in [a, b], or a in [c, d].
PELMOR_API bool qenPipeRangesOverlap(double a, double b, double c, double d);

class PELMOR_API qenPipeSetItemsCache : public AcDbDatabaseReactor {
public:
    static qenPipeSetItemsCache& instance();
    ~qenPipeSetItemsCache() override;

    // The list of the key (parts set 1 opened for read): the cached one, else one built and put
    // at the head; the flange order follows the last-used flange dictionary each time. When the
    // set does not open, the cached list (or null).
    qenPipeSetItemsList* find(const qenPipeSetItemsList::Key& key);
    // A list made elsewhere (tests, benchmarks) put at the head.
    qenPipeSetItemsList* adopt(std::unique_ptr<qenPipeSetItemsList> list);
    void reset();
    int count() const { return static_cast<int>(m_lists.size()); }

    void goodbye(const AcDbDatabase* db) override;

private:
    qenPipeSetItemsCache() = default;
    qenPipeSetItemsList* lookup(const qenPipeSetItemsList::Key& key) const;
    void watch(const AcDbDatabase* db);

    std::vector<std::unique_ptr<qenPipeSetItemsList>> m_lists;  // newest first
    std::vector<const AcDbDatabase*> m_watched;
};
