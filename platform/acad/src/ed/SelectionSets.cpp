/*
 * Keeps selection sets in one process-wide table, each a list of entity names. Callers hold only a
 * name made of serial number and tag, and each call resolves it through find, which refuses names
 * of freed sets and of other kinds. Members keep the order in which they were added, and each
 * occurs once.
 */
#include <acad/acedSelection.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// A selection set's name is (serial number, tag); serial numbers are never reused, so a freed
// name stays invalid.
constexpr std::int64_t kSelectionSetTag = 0x5353'4E41'4D45;  // "SSNAME"

using EntityName = std::pair<std::int64_t, std::int64_t>;

class SelectionSets {
public:
    std::vector<EntityName>* find(const ads_name name)
    {
        if (name == nullptr || name[1] != kSelectionSetTag)
            return nullptr;
        auto it = m_sets.find(name[0]);
        return it == m_sets.end() ? nullptr : &it->second;
    }
    std::int64_t create()
    {
        // Incremented before use, so the first set gets serial 1.
        m_sets.emplace(++m_lastSerial, std::vector<EntityName>());
        return m_lastSerial;
    }
    bool free(const ads_name name) { return find(name) != nullptr && m_sets.erase(name[0]) == 1; }

private:
    // Map nodes do not move, so a pointer from find stays valid until its own set is freed.
    std::map<std::int64_t, std::vector<EntityName>> m_sets;
    std::int64_t m_lastSerial = 0;
};

SelectionSets& sets()
{
    static SelectionSets s;
    return s;
}

// An entity name carries its object's id as a pointer value; only its shape can be checked here
// without following it.
bool isEntityName(const ads_name ename)
{
    return ename != nullptr && !ads_name_nil(ename) && ename[1] != kSelectionSetTag;
}

}  // namespace

int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result)
{
    if (result == nullptr)
        return RTERROR;
    // A null or nil entity is allowed and means that nothing is added, which is how an empty set
    // is created.
    const bool withEntity = ename != nullptr && !ads_name_nil(ename);
    // The tag exposes a selection set passed as an entity. This is checked before a set is
    // created, so a refused call leaves none behind.
    if (withEntity && !isEntityName(ename))
        return RTERROR;
    std::vector<EntityName>* set = nullptr;
    std::int64_t serial = 0;
    if (sname == nullptr || ads_name_nil(sname)) {
        serial = sets().create();
        ads_name fresh = {serial, kSelectionSetTag};
        set = sets().find(fresh);
    } else {
        set = sets().find(sname);
        if (set == nullptr)
            return RTERROR;
        serial = sname[0];
    }
    if (withEntity) {
        const EntityName member{ename[0], ename[1]};
        // Adding a member again changes nothing and still succeeds.
        if (std::find(set->begin(), set->end(), member) == set->end())
            set->push_back(member);
    }
    // Written last, after the inputs have been read, so result may be the same array as ename or
    // sname.
    result[0] = serial;
    result[1] = kSelectionSetTag;
    return RTNORM;
}

int acedSSDel(const ads_name ename, const ads_name ss)
{
    std::vector<EntityName>* set = sets().find(ss);
    if (set == nullptr || ename == nullptr)
        return RTERROR;
    auto it = std::find(set->begin(), set->end(), EntityName{ename[0], ename[1]});
    if (it == set->end())
        return RTERROR;
    // Later members move down by one: after deleting index 0, the former index 1 is found at 0. A
    // loop that deletes by index must not advance after a deletion.
    set->erase(it);
    return RTNORM;
}

int acedSSFree(const ads_name sname)
{
    return sets().free(sname) ? RTNORM : RTERROR;
}

int acedSSLength(const ads_name sname, std::int32_t* len)
{
    const std::vector<EntityName>* set = sets().find(sname);
    if (set == nullptr || len == nullptr)
        return RTERROR;
    *len = static_cast<std::int32_t>(set->size());
    return RTNORM;
}

int acedSSName(const ads_name ss, std::int32_t i, ads_name entres)
{
    const std::vector<EntityName>* set = sets().find(ss);
    // Valid indexes run from 0 to length - 1, so a loop can also stop at the first RTERROR.
    if (set == nullptr || entres == nullptr || i < 0 || static_cast<std::size_t>(i) >= set->size())
        return RTERROR;
    entres[0] = (*set)[i].first;
    entres[1] = (*set)[i].second;
    return RTNORM;
}

int acedSSMemb(const ads_name ename, const ads_name ss)
{
    const std::vector<EntityName>* set = sets().find(ss);
    if (set == nullptr || ename == nullptr)
        return RTERROR;
    // RTERROR stands both for an entity that is not a member and for an invalid set.
    return std::find(set->begin(), set->end(), EntityName{ename[0], ename[1]}) != set->end() ? RTNORM
                                                                                              : RTERROR;
}
