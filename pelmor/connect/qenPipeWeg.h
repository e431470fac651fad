#pragma once
// Ways of the transition-chain search: a way item is one catalogue part in one orientation
// (owned by the item list that made it); a way is one candidate chain of items from the first
// connection, with its length (mm), eccentric sum and the lengths of its pipe pieces.
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/eVerbindungsTyp.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <vector>

struct PELMOR_API qenPipeWegItem {
    AcDbObjectId recordId;
    int reversed = 0;
    double dnIn = 0.0, dnOut = 0.0;
    double pressureMin = 0.0, pressureMax = 0.0;
    eVerbindungsTyp typeIn = KeinVerbindungsTyp, typeOut = KeinVerbindungsTyp;
    double length = 0.0;
    double depthIn = 0.0, depthOut = 0.0;
    double eccentricOffset = 0.0;
    int isPipe = 0;
    CString text;
    // Position in its item list (the search's index of first positions uses it).
    int listIndex = 0;
};

class PELMOR_API qenPipeWeg {
public:
    qenPipeWeg() = default;
    // Copies length, eccentric sum, has-pipe and both lists; valid and complete start clear.
    qenPipeWeg(const qenPipeWeg& other);
    qenPipeWeg& operator=(const qenPipeWeg&) = delete;

    // Appends the item (valid set); a pipe piece before it grows by the item's entering depth; a
    // pipe item gets max(10, depth out of the previous item, or startDepth when it is first).
    void addItem(const qenPipeWegItem* item, double startDepth);
    // Grows the last pipe piece to the required length; true when within unit of it already.
    bool adjustToLength(double required, double unit);
    // The end depth taken into a last pipe piece (one still at 10 grows by max(depth - 10, 0)).
    void finishAtEnd(double endDepth);

    int itemCount() const { return static_cast<int>(items.size()); }
    // Position of the item's first occurrence; -1 when absent.
    int firstPositionOf(const qenPipeWegItem* item) const;

    double length = 0.0;
    double eccentricSum = 0.0;
    int hasPipe = 0;
    std::vector<const qenPipeWegItem*> items;
    std::vector<double> pipeLengths;
    int valid = 0;
    int complete = 0;
};
