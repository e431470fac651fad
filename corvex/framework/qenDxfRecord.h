#pragma once
// The DXF record of Corvex's classes; the head functions serve the trade modules too. Each
// class level files only its own head: the subclass marker and, except for a bag filer, group 90
// with its record version. DXF files get nothing from these records: writing to a DXF file filer
// answers status 1 with nothing written, reading from one sets the filer error 52 "dxfNotSupported".
//
// The readers below take the items that follow a head in order, each with the group code the
// record expects. For reading items in order without looking at their codes see QenDxfItems.h.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObject.h>
#include <acad/AcadErrorStatus.h>

#include <cstdint>
#include <string>

namespace qenDxfRecord {

// The head of one class level: the marker of className and the version group.
CORVEX_API Acad::ErrorStatus writeHead(AcDbDxfFiler* filer, const wchar_t* className, int version);

// The marker of className is required (52 when missing); an optional group 90 gives the version
// (the current one without it; a version outside 1 to the current one answers 301).
CORVEX_API Acad::ErrorStatus readHead(AcDbDxfFiler* filer, const wchar_t* className, int currentVersion,
                           std::int32_t& version);

// The whole record of a class that files nothing else through DXF: the host object's fields, then
// the head of className. version is set only when the record was read.
Acad::ErrorStatus writeObject(const AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                              int version);
Acad::ErrorStatus readObject(AcDbObject& object, AcDbDxfFiler* filer, const wchar_t* className,
                             int currentVersion, int& version);

// The record of a derived class level: the base level's DXF fields (base(filer)), then the head
// of className. Refused for DXF files as above; version is set only when the head was read.
template <class Base>
Acad::ErrorStatus writeLevel(AcDbDxfFiler* filer, Base&& base, const wchar_t* className, int version)
{
    if (filer->filerType() == AcDb::kFileFiler)
        return Acad::eNotImplementedYet;
    Acad::ErrorStatus es = base(filer);
    if (es != Acad::eOk || (es = writeHead(filer, className, version)) != Acad::eOk)
        return es;
    return filer->filerStatus();
}

template <class Base>
Acad::ErrorStatus readLevel(AcDbDxfFiler* filer, Base&& base, const wchar_t* className, int currentVersion,
                            std::int32_t& version)
{
    if (filer->filerType() == AcDb::kFileFiler) {
        filer->setError(Acad::eBadDxfSequence, L"dxfNotSupported");
        return Acad::eBadDxfSequence;
    }
    Acad::ErrorStatus es = base(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t read = 0;
    if ((es = readHead(filer, className, currentVersion, read)) != Acad::eOk)
        return es;
    version = read;
    return filer->filerStatus();
}

// The next item, which must carry the group code: eBadDxfSequence (the item pushed back) for
// another code, the filer's status at the end of the items. readInt accepts only integer groups.
Acad::ErrorStatus readInt(AcDbDxfFiler* filer, short code, std::int32_t& value);
CORVEX_API Acad::ErrorStatus readDouble(AcDbDxfFiler* filer, short code, double& value);
Acad::ErrorStatus readString(AcDbDxfFiler* filer, short code, std::wstring& value);
// Passes over an item of that group code.
Acad::ErrorStatus skipItem(AcDbDxfFiler* filer, short code);

}  // namespace qenDxfRecord
