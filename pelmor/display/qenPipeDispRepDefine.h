/*
 * Two macros supply the member definitions of pipe display representation classes, one expansion
 * per class. The first ties a class to the entity class it reports. The second builds on a body
 * class: its filers let the body file its own data first and then handle one more version number,
 * kept in m_flatVersion. The class must already declare what the macro defines, and it may be
 * expanded in one source file only, or the linker finds its members twice.
 */
#pragma once
// Definition macros of the pipe representation classes declared with qenPipeDispRep.h's macros:
// class registration members, constructors and getEntityClass, and the flat body's own record.
// For the representation sources of the parts only.
#include "pelmor/app/PelmorModule.h"
#include "pelmor/display/qenPipeDispRep.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

// ENTITY must be a complete type where the macro is expanded, so that source has to include the
// part's header. getEntityClass asks for the descriptor on each call and keeps no copy.
#define PELMOR_PIPE_DISP_REP_BODY(NAME, DXF, APP, ENTITY)                                          \
    QEN_RX_DXF_DEFINE_MEMBERS(NAME, QenDbDispRep, DXF, APP)                                        \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    AcRxClass* NAME::getEntityClass() const { return ENTITY::desc(); }

// No getEntityClass is defined here; the one inherited from BODY answers for the flat class too.
// DWG data carries no tags, so the reader takes the body's fields and then the version, in the
// order the writer put them. A failed body read returns before m_flatVersion is touched, and a
// version other than kVersion gives eMakeMeProxy, which makes AutoCAD keep the object as a proxy.
#define PELMOR_PIPE_FLAT_DISP_REP_BODY(NAME, BODY, DXF)                                            \
    QEN_RX_DXF_DEFINE_MEMBERS(NAME, BODY, DXF, pelmorAppDescription())                             \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    Acad::ErrorStatus NAME::dwgOutFields(AcDbDwgFiler* filer) const                                \
    {                                                                                              \
        const Acad::ErrorStatus es = BODY::dwgOutFields(filer);                                    \
        if (es != Acad::eOk)                                                                       \
            return es;                                                                             \
        filer->writeInt32(kVersion);                                                               \
        return filer->filerStatus();                                                               \
    }                                                                                              \
    Acad::ErrorStatus NAME::dwgInFields(AcDbDwgFiler* filer)                                       \
    {                                                                                              \
        Acad::ErrorStatus es = BODY::dwgInFields(filer);                                           \
        if (es != Acad::eOk || (es = filer->readInt32(&m_flatVersion)) != Acad::eOk)               \
            return es;                                                                             \
        return m_flatVersion == kVersion ? filer->filerStatus() : Acad::eMakeMeProxy;              \
    }                                                                                              \
    Acad::ErrorStatus NAME::dxfOutFields(AcDbDxfFiler* filer) const                                \
    {                                                                                              \
        return qenDxfRecord::writeLevel(                                                           \
            filer, [this](AcDbDxfFiler* f) { return BODY::dxfOutFields(f); }, L## #NAME, kVersion); \
    }                                                                                              \
    Acad::ErrorStatus NAME::dxfInFields(AcDbDxfFiler* filer)                                       \
    {                                                                                              \
        return qenDxfRecord::readLevel(                                                            \
            filer, [this](AcDbDxfFiler* f) { return BODY::dxfInFields(f); }, L## #NAME, kVersion,  \
            m_flatVersion);                                                                        \
    }
