#pragma once

#include "binder/Lua.h"

namespace quarnel {

// The `pb` module: protocol-buffer messages as Lua tables, from message types
// loaded at run time.
//   pb.load(descriptorSetBytes) -> true | false, message   (a FileDescriptorSet)
//   pb.encode(typeName, table)  -> bytes
//   pb.decode(typeName, bytes)  -> table
//   pb.clear()                  -- forgets every loaded type
//   pb.type(name)               -> name, "message" | "enum"   (nil when unknown)
//   pb.types()                  -> array of message type names
// Enumerations cross as value names; 64-bit integers as numbers while they
// are exact in a double, else as decimal strings; bytes as strings. Fields
// of a table that the message does not have are ignored.
int OpenProtobuf(lua_State* L);

}  // namespace quarnel
