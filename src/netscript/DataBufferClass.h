#pragma once

#include "binder/ClassBuilder.h"
#include "net/DataBuffer.h"

namespace quarnel::netscript {

// Quarnel.DataBuffer with its in-memory constructors and every read and
// write; a host adds what only it offers (file buffers, encodings) on the
// builder returned.
binding::ClassBuilder<net::DataBuffer> DefineDataBuffer(binding::Binder& binder);

}  // namespace quarnel::netscript
