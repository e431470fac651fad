// Result-buffer chains through DWG filers.
#include <acad/AcDbDwgFiler.h>

#include <cstdlib>
#include <cstring>

#include "DbInternal.h"

namespace {

bool inRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

}  // namespace

Acad::ErrorStatus writeRbChain(AcDbDwgFiler* filer, const resbuf* chain) {
  std::uint32_t count = 0;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) ++count;
  filer->writeUInt32(count);
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    const int code = rb->restype;
    filer->writeInt16(rb->restype);
    switch (acutResbufKind(code)) {
      case AcResbufKind::kInt16: filer->writeInt16(rb->resval.rint); break;
      case AcResbufKind::kInt32: filer->writeInt32(rb->resval.rlong); break;
      case AcResbufKind::kInt64: filer->writeInt64(rb->resval.mnInt64); break;
      case AcResbufKind::kReal: filer->writeDouble(rb->resval.rreal); break;
      case AcResbufKind::kPoint:
        filer->writePoint3d(AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]));
        break;
      case AcResbufKind::kString: filer->writeString(rb->resval.rstring ? rb->resval.rstring : L""); break;
      case AcResbufKind::kBinary: filer->writeBChunk(rb->resval.rbinary); break;
      case AcResbufKind::kHandle:
      case AcResbufKind::kName: {
        AcDbObjectId id;
        id.setFromOldId(static_cast<std::intptr_t>(rb->resval.rlname[0]));
        if (inRange(code, 330, 339)) filer->writeSoftPointerId(id);
        else if (inRange(code, 340, 349) || inRange(code, 390, 399) || inRange(code, 480, 481)) filer->writeHardPointerId(id);
        else if (inRange(code, 350, 359)) filer->writeSoftOwnershipId(id);
        else if (inRange(code, 360, 369)) filer->writeHardOwnershipId(id);
        else {
          filer->writeInt64(rb->resval.rlname[0]);
          filer->writeInt64(rb->resval.rlname[1]);
        }
        break;
      }
      case AcResbufKind::kNone:
      case AcResbufKind::kUnknown: break;
    }
  }
  return filer->filerStatus();
}

Acad::ErrorStatus readRbChain(AcDbDwgFiler* filer, RbChain& chain) {
  chain = RbChain();
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  resbuf** tail = &chain.head;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    std::int16_t code = 0;
    filer->readInt16(&code);
    resbuf* rb = acutNewRb(code);
    if (!rb) return Acad::eOutOfMemory;
    *tail = rb;
    tail = &rb->rbnext;
    switch (acutResbufKind(code)) {
      case AcResbufKind::kInt16: filer->readInt16(&rb->resval.rint); break;
      case AcResbufKind::kInt32: filer->readInt32(&rb->resval.rlong); break;
      case AcResbufKind::kInt64: filer->readInt64(&rb->resval.mnInt64); break;
      case AcResbufKind::kReal: filer->readDouble(&rb->resval.rreal); break;
      case AcResbufKind::kPoint: {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        rb->resval.rpoint[0] = p.x;
        rb->resval.rpoint[1] = p.y;
        rb->resval.rpoint[2] = p.z;
        break;
      }
      case AcResbufKind::kString:
        if (const Acad::ErrorStatus es = filer->readString(&rb->resval.rstring); es != Acad::eOk) return es;
        break;
      case AcResbufKind::kBinary: filer->readBChunk(&rb->resval.rbinary); break;
      case AcResbufKind::kHandle:
      case AcResbufKind::kName: {
        AcDbObjectId id;
        if (inRange(code, 330, 339)) {
          AcDbSoftPointerId x;
          filer->readSoftPointerId(&x);
          id = x;
        } else if (inRange(code, 340, 349) || inRange(code, 390, 399) || inRange(code, 480, 481)) {
          AcDbHardPointerId x;
          filer->readHardPointerId(&x);
          id = x;
        } else if (inRange(code, 350, 359)) {
          AcDbSoftOwnershipId x;
          filer->readSoftOwnershipId(&x);
          id = x;
        } else if (inRange(code, 360, 369)) {
          AcDbHardOwnershipId x;
          filer->readHardOwnershipId(&x);
          id = x;
        } else {
          filer->readInt64(&rb->resval.rlname[0]);
          filer->readInt64(&rb->resval.rlname[1]);
          break;
        }
        rb->resval.rlname[0] = id.asOldId();
        break;
      }
      case AcResbufKind::kNone: break;
      case AcResbufKind::kUnknown: return Acad::eFilerError;
    }
  }
  return filer->filerStatus();
}
