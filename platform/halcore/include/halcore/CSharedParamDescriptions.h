#pragma once
// Description, unit, unit format and unit precision of the shared parameters, by parameter key
// (keys compared exactly), with obsolete keys and their successors.
//
// The table is a tree file (<halcore/TreeItems.h>), named by the setting QEN_SHARED_PARAMS
// and read on first use, or given with Load:
//   SharedParamDescriptions {
//       Params {
//           QEN_3D_WEIGHT=Gewicht [kg]|Gewicht des Bauteils:1004:0:2
//       }                    description:unit:unit format:unit precision (numbers may be missing: 0)
//       Obsolete {
//           QEN_WEIGHT=QEN_3D_WEIGHT     obsolete key = its successor
//       }
//   }
// A description holds a short part and, after '|', a long part; a trailing "[...]" of the
// short part is its unit note (see extractDescriptionPart). A ':' in a description is written
// "\:".
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <map>

class HALCORE_API CSharedParamDescriptions {
public:
    struct ParamInfo {
        CString description;
        int unit = 0;
        int unitFormat = 0;
        int unitPrecision = 0;
    };

    // Replaces the table by the file's; false (the table then empty) when it cannot be read.
    static bool Load(const CString& path);
    // Empties the table; the next query reads QEN_SHARED_PARAMS again.
    static void Reset();

    // The description of key. With bFollowSuccessor an obsolete key answers its successor's
    // (when the key has none of its own); with bFullText the whole text, else its short part
    // without the unit note. Empty when unknown.
    static CString getDescription(const CString& key, bool bFollowSuccessor, bool bFullText);
    // The information of key (an obsolete key's successor's when it has none of its own); false
    // when unknown, info then unchanged.
    static bool getParamInfo(const CString& key, ParamInfo& info);
    // A part of a description text: bShortPart the part before '|', else the part after it (the
    // whole text when there is no '|'); bWithoutUnitNote drops a trailing "[...]" and the blanks
    // before it.
    static CString extractDescriptionPart(const CString& text, bool bShortPart, bool bWithoutUnitNote);

    static bool isObsolete(const CString& key);
    // The successor of an obsolete key, following chains (at most 16 steps); empty for others.
    static CString getSuccessor(const CString& key);

private:
    struct Table {
        bool loaded = false;
        std::map<CString, ParamInfo> params;
        std::map<CString, CString> successors;
    };
    static Table& table();
    static const ParamInfo* find(const CString& key);
};
