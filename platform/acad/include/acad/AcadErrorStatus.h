#pragma once
// Status of the host's operations. Each value is listed once, with the condition that yields it.
#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

// X(name, value): the one list the enum and acadErrorStatusText are made from.
#define ACAD_ERROR_STATUS_LIST(X)                                                                    \
    X(eOk, 0)                      /* done */                                                        \
    X(eNotImplementedYet, 1)       /* DXF output to a file filer refused; grip/stretch not served;   \
                                      a drawing written by a newer release */                        \
    X(eNotApplicable, 2)           /* the operation does not apply to this object or state */        \
    X(eInvalidInput, 3)            /* bad argument: size not above 0, index out of range, ... */     \
    X(eAmbiguousInput, 4)          /* the input allows more than one reading */                      \
    X(eAmbiguousOutput, 5)         /* the result is not unique */                                    \
    X(eOutOfMemory, 6)             /* allocation failed */                                           \
    X(eBufferTooSmall, 7)          /* the caller's buffer cannot hold the answer */                  \
    X(eInvalidOpenState, 8)        /* the object is not open in a mode that allows this */           \
    X(eHandleExists, 10)           /* a handle to be assigned is taken */                            \
    X(eNullHandle, 11)             /* the handle is null */                                          \
    X(eBrokenHandle, 12)           /* the handle text cannot be read */                              \
    X(eUnknownHandle, 13)          /* no object has this handle */                                   \
    X(eHandleInUse, 14)            /* the new object's handle is in use: adding may be retried */    \
    X(eNullObjectPointer, 15)      /* a null object pointer was passed */                            \
    X(eNullObjectId, 16)           /* a null object id was passed or opened */                       \
    X(eContainerNotEmpty, 18)      /* the container still holds entries */                          \
    X(eNullEntityPointer, 20)      /* a null entity pointer was passed */                            \
    X(eIllegalEntityType, 21)      /* setPropertiesFrom with an object of the wrong kind */          \
    X(eKeyNotFound, 22)            /* no dictionary entry or symbol-table record of that name */     \
    X(eDuplicateKey, 23)           /* the key is already in the container */                         \
    X(eInvalidIndex, 24)           /* the index is outside the container */                          \
    X(eAlreadyInDb, 26)            /* the object already belongs to a database */                    \
    X(eNegativeValueNotAllowed, 29) /* a value below 0 where none is allowed */                      \
    X(eInvalidExtents, 30)         /* extents cannot be computed (a block that does not open) */     \
    X(eInvalidSymbolTableName, 32) /* a name that a symbol table does not accept */                  \
    X(eInvalidKey, 33)             /* a key that a dictionary does not accept */                     \
    X(eWrongObjectType, 34)        /* an entity of the wrong class */                                \
    X(eWrongDatabase, 35)          /* the objects belong to different databases */                   \
    X(eObjectToBeDeleted, 36)      /* the object is being deleted */                                 \
    X(eInvalidDwgVersion, 37)      /* a drawing-file version this host does not write */             \
    X(eAnonymousEntry, 38)         /* an anonymous entry where a name is needed */                   \
    X(eIllegalReplacement, 39)     /* the replacement object does not fit */                         \
    X(eEndOfObject, 40)            /* a filer read past the end of the object's data */              \
    X(eEndOfFile, 41)              /* a file ended early */                                          \
    X(eNotOpenForRead, 44)         /* the object is not open for reading */                          \
    X(eNotOpenForWrite, 45)        /* the object is not open for writing */                          \
    X(eNotThatKindOfClass, 46)     /* an id or object of the wrong class */                          \
    X(eBadDxfSequence, 52)         /* DXF input refused ("dxfNotSupported") or subclass marker       \
                                      missing */                                                     \
    X(eFilerError, 53)             /* a filer item of the wrong type or a damaged stream */          \
    X(eFileNotFound, 60)           /* the file does not exist */                                     \
    X(eFileAccessErr, 61)          /* the file cannot be read or written */                          \
    X(eFileExists, 62)             /* the file exists where it must not */                           \
    X(eBadDwgHeader, 63)           /* the file is not a drawing of this host or it is damaged */     \
    X(eNoDatabase, 70)             /* there is no database to work on */                             \
    X(eNotInDatabase, 71)          /* the object belongs to no database */                           \
    X(eNoDocument, 72)             /* there is no document for the database */                       \
    X(eWasErased, 81)              /* the object or record was erased */                             \
    X(ePermanentlyErased, 82)      /* the erased object is gone for good */                          \
    X(eWasOpenForWrite, 83)        /* already open for writing (counts as success for upgrades) */   \
    X(eWasOpenForRead, 84)         /* open for reading where it must be closed */                    \
    X(eWasNotifying, 85)           /* the object is sending notifications */                         \
    X(eWasOpenForNotify, 86)       /* the object is open for notification */                         \
    X(eOnLockedLayer, 87)          /* the entity lies on a locked layer: not writable */             \
    X(eMustOpenThruOwner, 88)      /* the object opens only through its owner */                     \
    X(eAtMaxReaders, 90)           /* no further reader is allowed */                                \
    X(eIsWriteProtected, 91)       /* the database is write-protected */                             \
    X(eNotAnEntity, 93)            /* the object is not an entity */                                 \
    X(eHadMultipleReaders, 94)     /* upgradeOpen while several readers had the object open */       \
    X(eWasNotOpenForWrite, 95)     /* downgrade or write access without write mode */                \
    X(eFixedAllErrors, 120)        /* audit: every error found was fixed */                          \
    X(eLeftErrorsUnfixed, 122)     /* audit: errors were left unfixed */                             \
    X(eUnrecoverableErrors, 123)   /* audit: the object cannot be recovered */                       \
    X(eOldRecordLayout, 132)       /* a base record older than its current layout */                 \
    X(eCannotScaleNonUniformly, 136) /* transformation refused: non-uniform scale */                 \
    X(eNonCoplanarGeometry, 152)   /* regions are not coplanar */                                    \
    X(eMakeMeProxy, 301)           /* a record version the class does not read (object becomes a     \
                                      proxy), or a part record of a missing class */                 \
    X(eLockViolation, 320)         /* the document of the object is not locked for writing */        \
    X(eCreateFailed, 337)          /* a class factory yielded no object */                           \
    X(eNotRegistered, 404)         /* unregistering what was never registered */                     \
    X(eNotHandled, 431)            /* a grip, snap or draw request nobody handled */                 \
    X(eFileSharingViolation, 433)  /* the drawing file is probably in use */

namespace Acad {

// Fixed type: a status number the table does not name is still a status (its text says so).
enum ErrorStatus : int {
#define ACAD_ERROR_STATUS_ENUM(name, value) name = value,
    ACAD_ERROR_STATUS_LIST(ACAD_ERROR_STATUS_ENUM)
#undef ACAD_ERROR_STATUS_ENUM
};

}  // namespace Acad

// The status's name ("eOk", "eKeyNotFound"); "eUnknownErrorStatus" for a value not in the list.
ACAD_API const wchar_t* acadErrorStatusText(Acad::ErrorStatus status);
