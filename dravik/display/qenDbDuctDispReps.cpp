#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctAxisDispRep, QenDbDispRep, L"QENDBDUCTAXISDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctBezugDispRep, QenDbDispRep, L"QENDBDUCTBEZUGDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctBodyDispRep, QenDbDispRep, L"QENDBDUCTBODYDISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctDirectionDispRep, QenDbDispRep, L"QENDBDUCTDIRECTIONDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctInnenlebenDispRep, QenDbDispRep, L"QENDBDUCTINNENLEBENDISPREP",
                          dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctIsoDispRep, QenDbDispRep, L"QENDBDUCTISODISPREP", dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbDuctLineDispRep, QenDbDispRep, L"QENDBDUCTLINEDISPREP", dravikAppDescription())
