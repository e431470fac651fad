// The parts set's queries over its groups' dictionaries: by ID, group, pressure, sub-type and
// level count, and the pressures and data categories they offer.
#include "corvex/project/qenPartsSet.h"

#include "corvex/project/qenPartsDataDict.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The tolerance lets a MaxPn just below the pressure pass as equal: for pressure 16, both 25 and
// 15.99999999995 reach it, 10 does not.
bool reaches(const qenPartsDataDict& dict, double pressure)
{
    const double maxPn = dict.maxPressure();
    return maxPn > pressure || std::fabs(maxPn - pressure) <= qenPartsSet::kPressureTolerance;
}

// Calls visit(id, dict) for every dictionary of the named group (all groups for an empty name)
// that opens for read, in order; stops when visit answers false.
template <typename Visit>
void forEachDict(const std::vector<partsSetGroup>& groups, const CString& groupName, bool emptyMeansAll, Visit&& visit)
{
    for (const partsSetGroup& group : groups) {
        // An empty name means all groups only when emptyMeansAll is set; otherwise it matches just
        // groups whose own name is empty.
        if (!(emptyMeansAll && groupName.IsEmpty()) && group.groupName != groupName)
            continue;
        for (const AcDbObjectId& id : group.dictIds) {
            qenPartsDataDict* dict = nullptr;
            if (acdbOpenObject(dict, id, AcDb::kForRead) != Acad::eOk)
                continue;
            // The dictionary is closed right after the visit, so a visitor may keep the id but not
            // the reference.
            const bool goOn = visit(id, *dict);
            dict->close();
            if (!goOn)
                return;
        }
    }
}

}  // namespace

// The visitor answers false as soon as an id is found, which ends the walk at the first match. An
// empty group1 matches dictionaries without a Group1.
AcDbObjectId qenPartsSet::getDataDictId(const CString& groupName, double pressure, const CString& group1) const
{
    assertReadEnabled();
    AcDbObjectId found;
    forEachDict(m_groups, groupName, false, [&](AcDbObjectId id, const qenPartsDataDict& dict) {
        if (dict.getStrGroup1() == group1 && reaches(dict, pressure))
            found = id;
        return found.isNull();
    });
    return found;
}

template <typename Accept>
int qenPartsSet::collectDicts(const CString& groupName, bool emptyMeansAll, std::vector<AcDbObjectId>& ids,
                              Accept&& accept) const
{
    assertReadEnabled();
    ids.clear();
    std::vector<CString> seen;
    forEachDict(m_groups, groupName, emptyMeansAll, [&](AcDbObjectId id, const qenPartsDataDict& dict) {
        // Tested before Group1 is noted, so a refused dictionary does not block a later one. With
        // two dictionaries of Group1 "A" and MaxPn 10 and 16, pressure 16 lists the second and
        // pressure 10 only the first.
        if (!accept(dict))
            return true;
        const CString group1 = dict.getStrGroup1();
        // Dictionaries without a Group1 are not compared with each other; each accepted one is
        // listed.
        if (!group1.IsEmpty()) {
            if (std::find(seen.begin(), seen.end(), group1) != seen.end())
                return true;
            seen.push_back(group1);
        }
        ids.push_back(id);
        return true;
    });
    return static_cast<int>(ids.size());
}

// Tests the upper limit only: a dictionary whose MinPn lies above the pressure is still listed.
int qenPartsSet::getDataDicts(const CString& groupName, double pressure, std::vector<AcDbObjectId>& ids) const
{
    return getDataDicts(groupName, pressure, false, ids);
}

int qenPartsSet::getDataDicts(const CString& groupName, double pressure, bool minTest,
                              std::vector<AcDbObjectId>& ids) const
{
    return collectDicts(groupName, true, ids, [&](const qenPartsDataDict& dict) {
        if (!reaches(dict, pressure))
            return false;
        // With MinPn 20 and MaxPn 40, pressure 16 is refused here although the maximum reaches it;
        // pressure 20 passes. Pressure 0 skips the test, as nearly any positive minimum would
        // otherwise fail it.
        if (minTest && pressure > 0.0) {
            const double minPn = dict.minPressure();
            return minPn < pressure || std::fabs(minPn - pressure) <= kPressureTolerance;
        }
        return true;
    });
}

// Unlike the variants without a sub-type, an empty group name does not stand for all groups here.
int qenPartsSet::getDataDicts(const CString& groupName, const CString& subType, double pressure,
                              std::vector<AcDbObjectId>& ids) const
{
    return collectDicts(groupName, false, ids, [&](const qenPartsDataDict& dict) {
        return dict.subTypeString() == subType && reaches(dict, pressure);
    });
}

int qenPartsSet::getDataDicts(const CString& groupName, const CString& subType, double pressure, int levelCount,
                              std::vector<AcDbObjectId>& ids) const
{
    return collectDicts(groupName, false, ids, [&](const qenPartsDataDict& dict) {
        return dict.subTypeString() == subType && reaches(dict, pressure) && dict.getLeveldataCount() == levelCount;
    });
}

// Each step empties the list before filling it, so the result comes from one step and never mixes
// two. For an empty group name the last step searches all groups, while the first two look only at
// groups with an empty name.
int qenPartsSet::getDataDictsWidening(const CString& groupName, const CString& subType, double pressure,
                                      int levelCount, std::vector<AcDbObjectId>& ids) const
{
    if (getDataDicts(groupName, subType, pressure, levelCount, ids) > 0)
        return static_cast<int>(ids.size());
    if (getDataDicts(groupName, subType, pressure, ids) > 0)
        return static_cast<int>(ids.size());
    return getDataDicts(groupName, pressure, ids);
}

// The list is not emptied, so calls for several groups add up in it, and the whole list is sorted
// each time. Starting from {10}, dictionaries with 0 to 16 and 10 to 25 give {10, 16, 25}. Equal
// means exactly equal here, without the tolerance.
void qenPartsSet::getDictPnArray(const CString& groupName, std::vector<double>& values) const
{
    assertReadEnabled();
    if (groupName.IsEmpty())
        return;
    auto addOnce = [&](double value) {
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    };
    forEachDict(m_groups, groupName, false, [&](AcDbObjectId, const qenPartsDataDict& dict) {
        addOnce(dict.maxPressure());
        if (dict.minPressure() > 0.0)
            addOnce(dict.minPressure());
        return true;
    });
    std::sort(values.begin(), values.end());
}

// When no dictionary of the group opens, minPn stays DBL_MAX and maxPn 0, so a caller must expect
// a minimum above the maximum. A MinPn of 0 counts here, though getDictPnArray leaves it out.
void qenPartsSet::getMinMaxPn(const CString& groupName, double& minPn, double& maxPn) const
{
    assertReadEnabled();
    if (groupName.IsEmpty())
        return;
    minPn = DBL_MAX;
    maxPn = 0.0;
    forEachDict(m_groups, groupName, false, [&](AcDbObjectId, const qenPartsDataDict& dict) {
        minPn = std::min(minPn, dict.minPressure());
        maxPn = std::max(maxPn, dict.maxPressure());
        return true;
    });
}

double qenPartsSet::getMaxPn(const CString& groupName) const
{
    // Set beforehand because getMinMaxPn leaves both untouched for an empty name; the answer is
    // then 0.
    double minPn = DBL_MAX, maxPn = 0.0;
    getMinMaxPn(groupName, minPn, maxPn);
    return maxPn;
}

// Looks at the listed ids without opening the dictionaries, and abandoned groups do not count.
bool qenPartsSet::isValidSet() const
{
    assertReadEnabled();
    return !m_groups.empty() && std::any_of(m_groups.begin(), m_groups.end(),
                                            [](const partsSetGroup& g) { return !g.dictIds.empty(); });
}

void qenPartsSet::dataCategories(std::vector<int>& categories) const
{
    assertReadEnabled();
    categories.clear();
    // The empty name together with true visits the dictionaries of all current groups.
    forEachDict(m_groups, CString(), true, [&](AcDbObjectId, const qenPartsDataDict& dict) {
        const int category = dict.getDataCategory();
        if (std::find(categories.begin(), categories.end(), category) == categories.end())
            categories.push_back(category);
        return true;
    });
}

// The flag is not part of the DWG record written by dwgOutFields, so a set newly loaded from a
// drawing starts as not accepted.
bool qenPartsSet::dataCategoriesAccepted() const { return m_dataCategoriesAccepted != 0; }

void qenPartsSet::setDataCategoriesAccepted() { m_dataCategoriesAccepted = 1; }
