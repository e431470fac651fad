#pragma once
// The transfer record of one draw call: the manager makes one per call and hands the same record
// to preDraw, draw and postDraw of every representation, so that they can pass data on.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcRxObject.h>

class CORVEX_API QenDispRepTData : public AcRxObject {
public:
    QenDispRepTData() = default;
    ~QenDispRepTData() override;
    QenDispRepTData(const QenDispRepTData&) = delete;
    QenDispRepTData& operator=(const QenDispRepTData&) = delete;

    // Free for the representations of the call (not owned; null at first).
    void* m_pData = nullptr;
};
