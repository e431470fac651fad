#include "corvex/display/QenDispRepTData.h"

QenDispRepTData::~QenDispRepTData() = default;
