#pragma once
// The pipe module's classification callbacks: trade, class, type, sub-type and IFC entity, type
// and predefined type of the pipe parts (by class) and of the base library's net components of
// the piping and fixing trades (by their classification codes); and the codes of tag and key
// texts. Keys and IFC texts are untranslated, trade, class and part types translated.
#include "pelmor/app/PelmorExport.h"

#include <mfc/CMap.h>
#include <mfc/CString.h>
#include <mfc/CTypedPtrList.h>
#include <mfc/CList.h>

class AcDbEntity;

// True when the module answers for the entity; a null output is skipped.
PELMOR_API bool classifyPipePart(const AcDbEntity* entity, CString* trade, CString* partGroup, CString* partType,
                                 CString* subType, CString* ifcEntity, CString* ifcType, CString* ifcPredefinedType);
// "3D_PIPING" (group kind 3) or "3D_BEFESTIGUNG" (6); the codes of the keys, falling back to the
// class and type keys, then the class key alone. False (codes -1) when no row matches.
PELMOR_API bool classifyPipePartTags(const CString& tag, const CString& classKey, const CString& typeKey,
                                     const CString& subTypeKey, int& groupKind, int& classCode, int& typeCode,
                                     int& subTypeCode);

// The module-wide containers of the connection engine, built empty at load (block size 10):
// the classification's codes-to-row and keys-to-codes maps (filled on first use) and the
// transition-chain search's map and list.
CMapStringToString& pipeClassificationRows();
CMapStringToString& pipeClassificationCodes();
CMapPtrToPtr& pipeTransitionChainMap();
CTypedPtrList<CPtrList, void*>& pipeTransitionChainList();
