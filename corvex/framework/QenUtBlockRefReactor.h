#pragma once
// The persistent reactor of connected block references: one per drawing, under
// "QenUtBlockRefReactorDictEintrag" in the named-object dictionary, attached to every block
// reference a connected block-reference wrapper has seen. A modified reference is recorded as
// modified for the current command in the state of its own database. No fields of its own.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>

class CORVEX_API QenUtBlockRefReactor : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(QenUtBlockRefReactor);

    QenUtBlockRefReactor();
    ~QenUtBlockRefReactor() override;

    // The reactor of the database's named-object dictionary; with create it is made when
    // missing. Null without a database or when the entry is of another class.
    static AcDbObjectId reactorIdOf(AcDbDatabase* db, bool create);

    void modified(const AcDbObject* dbObj) override;
};
