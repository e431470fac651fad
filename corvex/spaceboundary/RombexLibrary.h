/*
 * Lets callers reach the engine through constant function pointers that carry the names and
 * signatures of the C functions. One macro writes every declaration, so name and type cannot drift
 * apart. Code inside RBX writes lib::rombex_create() and the call goes through the pointer. Since
 * an unbound function answers 0 or null, a caller cannot tell a missing library from a real zero
 * by the result alone.
 */
#pragma once
// The space-boundary analysis library Rombex ("Rombex_140x64.so") as Corvex binds it: each
// function of <rombex/Rombex.h> under the same name, bound by name at its first call through the
// module's delayed imports. When the library or a function cannot be bound (reported once by the
// delay-load hook), every call answers 0, null or an all-zero record.
#include "corvex/framework/CorvexExport.h"

#include <rombex/Rombex.h>

namespace RBX::lib {

// The library's file name.
inline constexpr const char* kFileName = "Rombex_140x64.so";

// The type is taken from the function declared in Rombex.h, so a changed signature there changes
// the pointer here and shows up at compile time in the callers. RBX_IMPORT(rombex_destroy) becomes
// "extern CORVEX_API decltype(&::rombex_destroy) const rombex_destroy;". The extern is needed
// because a const at namespace scope would otherwise be private to each source file, and the
// leading :: picks the global function, not the pointer of the same name.
#define RBX_IMPORT(name) extern CORVEX_API decltype(&::name) const name;
// A name can stand in this list only if Rombex.h declares it. Calls must use the lib:: name: the
// global name of the same spelling is the header's own function and goes past the pointer.
RBX_IMPORT(rombex_getVersion)
RBX_IMPORT(rombex_create)
RBX_IMPORT(rombex_destroy)
RBX_IMPORT(rombex_deep_copy)
RBX_IMPORT(rombex_addVertex)
RBX_IMPORT(rombex_addCutoutUsingId)
RBX_IMPORT(rombex_addFaceUsingId)
RBX_IMPORT(rombex_addBoundaryUsingId)
RBX_IMPORT(rombex_addSpaceUsingId)
RBX_IMPORT(rombex_addFacePropertySegmentCategory)
RBX_IMPORT(rombex_addBoundaryPropertyNormal)
RBX_IMPORT(rombex_addBoundaryPropertyLayerThicknesses)
RBX_IMPORT(rombex_addBoundaryPropertyLayersMaterialsIds)
RBX_IMPORT(rombex_addSpacePropertyGuid)
RBX_IMPORT(rombex_addSpacePropertyComponentType)
RBX_IMPORT(rombex_addSpacePropertyHeatedCategory)
RBX_IMPORT(rombex_addContainerPropertyGroundSoilHeight)
RBX_IMPORT(rombex_analyzeRoomsAndComponents)
RBX_IMPORT(rombex_getTotalNumberOfSpaces)
RBX_IMPORT(rombex_getTotalNumberOfBoundaries)
RBX_IMPORT(rombex_getTotalNumberOfFaces)
RBX_IMPORT(rombex_getSpacesIndices)
RBX_IMPORT(rombex_getRombexIndices)
RBX_IMPORT(rombex_getBoundaryFacesIndices)
RBX_IMPORT(rombex_getFaceVerticesIndices)
RBX_IMPORT(rombex_getFaceCutoutsIndices)
RBX_IMPORT(rombex_getCutoutVerticesIndices)
RBX_IMPORT(rombex_getVertexCoordinateX)
RBX_IMPORT(rombex_getVertexCoordinateY)
RBX_IMPORT(rombex_getVertexCoordinateZ)
RBX_IMPORT(rombex_getFacePropertyRoomSegmentCategory)
RBX_IMPORT(rombex_getFacePropertyGroundSoilCategory)
RBX_IMPORT(rombex_getFacePropertyBarrierComponentCategory)
RBX_IMPORT(rombex_getFacePropertyZoneCategory)
RBX_IMPORT(rombex_getFacePropertyLayersCompositionsHash)
RBX_IMPORT(rombex_getFacePropertySegmentCategory)
RBX_IMPORT(rombex_getSpacePropertyComponentType)
RBX_IMPORT(rombex_getSpacePropertyHeatedCategory)
RBX_IMPORT(rombex_getContainerPropertyMaxHeight)
RBX_IMPORT(rombex_getContainerPropertyMaxLength)
RBX_IMPORT(rombex_getContainerPropertyMaxWidth)
RBX_IMPORT(rombex_getContainerPropertyOuterArea)
RBX_IMPORT(rombex_getContainerPropertyOuterVolume)
RBX_IMPORT(rombex_getContainerPropertyGroundSoilHeight)
RBX_IMPORT(rombex_getFacePropertySignedDistanceToGroundSoil)
RBX_IMPORT(rombex_getSpacePropertySignedDistanceToGroundSoil)
RBX_IMPORT(rombex_getFacePropertyNormal)
RBX_IMPORT(rombex_getBoundaryPropertyNormal)
RBX_IMPORT(rombex_getSpacePropertyGuid)
RBX_IMPORT(rombex_getFacePropertyLayersMaterialsIds)
RBX_IMPORT(rombex_getBoundaryPropertyLayersMaterialsIds)
RBX_IMPORT(rombex_getFacePropertyLayersThicknesses)
RBX_IMPORT(rombex_getBoundaryPropertyLayerThicknesses)
RBX_IMPORT(rombex_getSpacePropertyVolumeVariants)
RBX_IMPORT(rombex_getSpacePropertyFloorAreaVariants)
RBX_IMPORT(rombex_getFacePropertyAreaVariants)
RBX_IMPORT(rombex_getFacePropertyRoomAndComponentIds)
RBX_IMPORT(rombex_getFacePropertyAreaGeometryFacesIds)
RBX_IMPORT(rombex_serialiseJSONFileFormat)
RBX_IMPORT(rombex_readFromJSONFileFormatString)
#undef RBX_IMPORT

}  // namespace RBX::lib
