#pragma once
// Surface-heating systems of the manufacturers, read from the tables of the loaded material
// databases (<vorimo/CMatManager.h>):
//
//   <CODE>\FHK                 manufacturer table (top level): row 0 the manufacturer name,
//                              row 1 the catalogue information
//     <system>                 one table per system below it, with
//       Systemplatten          the system panels, one per row (or "SystemSets", the sets)
//       Rohrdaten              the pipes, one per row: "name;outer diameter;wall thickness" (mm)
//
// A system key is "<CODE>:<system>:<panel row>:<pipe row>" (rows from 0).
#include <nuvrel/NuvrelExport.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>

class CMatTable;

class NUVREL_API qenFhkMmdSysUtil {
public:
    // Resolves a system key. True when the manufacturer table, the system table and both rows
    // exist; then also: kind 1 for a panel system ("Systemplatten"), 2 for a set system
    // ("SystemSets"); flags 0; panelCount the rows of the panel or set table; the pipe table with
    // its row count; variant 0; the pipe's name, outer diameter and wall thickness. False leaves
    // every output null, 0 or empty.
    static bool setFromFhkSystemKeyForRohrverlegung(const CString& key, CMatTable*& manufacturerTable,
                                                    CMatTable*& systemTable, int& kind, int& systemRow,
                                                    int& pipeRow, int& flags, int& panelCount,
                                                    CMatTable*& pipeTable, unsigned int& pipeCount, int& variant,
                                                    CString& pipeName, double& outerDiameter,
                                                    double& wallThickness);
    // The manufacturers with surface-heating systems, in load order: names, manufacturer tables
    // and catalogue information (the lists are emptied first). A non-empty filter keeps the
    // manufacturer of that code only (ignoring case). Answers the count.
    static int getFhkSystemHerstellerList(CStringArray& names, CArray<CMatTable*, CMatTable*>& tables,
                                          CStringArray& infos, const CString& filter);
};
