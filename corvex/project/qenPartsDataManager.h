#pragma once
// The process-wide index of the manufacturers' parts-data files: every family ("dictionary
// node" below a type node of a "*.partsData?" file in a manufacturer's "MMD\" folder) by its
// text ID, with its data type name and file path. A lookup that misses rescans every file;
// a later file replaces an ID met earlier. Names compare exactly ("ordner" is a type node).
//
// Layout read: root > "Bauteile" > top group > ("Ordner" >)* type node > dictionary node
// with a leaf "ID".
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CNode;

class CORVEX_API qenPartsDataManager {
public:
    // A new copy of the dictionary node with that ID (the caller deletes it), with its data
    // type name and file path; null when no parts-data file holds the ID.
    static CNode* findDictNodeById(CString& dataTypeName, CString& filePath, const CString& id);
    // Empties the index, so that the next lookup reads the files again.
    static void resetIndex();
    // A new copy of the dictionary node with that ID in the loaded tree (the caller deletes it),
    // or null; the out texts hold the top group and type node of the find, or those visited last.
    static CNode* findDictNodeFromRoot(CString& topGroup, CString& typeName, const CString& id, const CNode* root);

    // A deep copy of a node (leaves and children in order).
    static CNode* copyNode(const CNode& node);
};
