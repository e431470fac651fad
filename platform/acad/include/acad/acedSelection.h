#pragma once
// Selection sets of entity names, and helpers for entity names (ads_name).
// A selection set keeps its members in the order they were added, each once. Its name is valid
// until acedSSFree; every function answers RTERROR for a name that is no live selection set.
#include <acad/resbuf.h>

#include <cstdint>

// Adds ename to the set sname and answers sname in result. With sname null a new set is made
// (holding ename, or empty when ename is null or nil). RTERROR when ename is the name of a
// selection set.
ACAD_API int acedSSAdd(const ads_name ename, const ads_name sname, ads_name result);
// Removes ename from the set; RTERROR when it is not a member.
ACAD_API int acedSSDel(const ads_name ename, const ads_name ss);
// Releases the set.
ACAD_API int acedSSFree(const ads_name sname);
// The number of members.
ACAD_API int acedSSLength(const ads_name sname, std::int32_t* len);
// The member at index i (from 0); RTERROR for an index outside the set.
ACAD_API int acedSSName(const ads_name ss, std::int32_t i, ads_name entres);
// RTNORM when ename is a member of the set, RTERROR otherwise.
ACAD_API int acedSSMemb(const ads_name ename, const ads_name ss);

inline void ads_name_clear(ads_name name)
{
    name[0] = name[1] = 0;
}

inline void ads_name_set(const ads_name from, ads_name to)
{
    to[0] = from[0];
    to[1] = from[1];
}

inline bool ads_name_equal(const ads_name a, const ads_name b)
{
    return a[0] == b[0] && a[1] == b[1];
}

inline bool ads_name_nil(const ads_name name)
{
    return name[0] == 0 && name[1] == 0;
}
