#pragma once

#include "net/FrameBytes.h"

namespace quarnel::net {

// One queued network event: a Protocal code and its data (a frame body for
// Message; empty otherwise). Empty data reaches the scripts as nil.
struct NetworkEvent {
    int code = 0;
    FrameBytes data;
};

}  // namespace quarnel::net
