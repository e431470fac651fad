#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantAxisDispRep, QenDbDispRep, L"QENDBVARIANTAXISDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantBezugDispRep, QenDbDispRep, L"QENDBVARIANTBEZUGDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantBodyDispRep, QenDbDispRep, L"QENDBVARIANTBODYDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantDirectionDispRep, QenDbDispRep, L"QENDBVARIANTDIRECTIONDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantInsideDispRep, QenDbDispRep, L"QENDBVARIANTINSIDEDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantIsoDispRep, QenDbDispRep, L"QENDBVARIANTISODISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbVariantLineDispRep, QenDbDispRep, L"QENDBVARIANTLINEDISPREP", dravikAppDescription())
