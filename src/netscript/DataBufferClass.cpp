/*
 * Describes net::DataBuffer to the script binder as the class Quarnel.DataBuffer. Most entries
 * bind a member function directly; small lambdas step in where the script's argument or result
 * needs another C++ type, such as text for a 64-bit integer. The builder is handed back, so a
 * caller can add entries of its own.
 */
#include "netscript/DataBufferClass.h"

#include "platform/core/Error.h"

#include <charconv>
#include <optional>

namespace quarnel::netscript {
namespace {

using binding::Bytes;
using net::DataBuffer;

// ReadInt64 hands out decimal text; writing it back takes the same text.
std::int64_t ParseInt64(const std::string& text) {
    // from_chars takes a leading "-" but no "+" and no spaces. The whole text must be used up:
    // "12x" stops at the "x" and is refused, and so is 9223372036854775808, one above the largest
    // value. Text is needed because a Lua number is a double, exact for whole numbers only up to
    // 2^53.
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw platform::ArgumentError("not a 64-bit integer: " + text);
    }
    return value;
}

}  // namespace

binding::ClassBuilder<DataBuffer> DefineDataBuffer(binding::Binder& binder) {
    using D = DataBuffer;
    auto builder = binding::Define<DataBuffer>(binder, binding::ClassKind::Class, "Quarnel", "DataBuffer");
    builder
        .NewWith([](std::optional<Bytes> data) {
            // The constructor's argument is optional: with bytes the buffer starts from them,
            // without it the default constructor runs. An empty byte array still counts as given.
            return data ? std::make_shared<DataBuffer>(*data) : std::make_shared<DataBuffer>();
        })
        .ReadOnly("length", [](D& b) { return static_cast<double>(b.length()); })
        .Method("Close", &D::Close)
        .Method("WriteBoolean", &D::WriteBoolean)
        .Method("WriteByte", &D::WriteByte)
        .Method("WriteUInt16", &D::WriteUInt16)
        .Method("WriteUInt32", &D::WriteUInt32)
        .Method("WriteInt32", &D::WriteInt32)
        .Method("WriteInt64", &D::WriteInt64)
        .Method("WriteInt64", [](D& b, std::string text) { b.WriteInt64(ParseInt64(text)); })
        .Method("WriteFloat", &D::WriteFloat)
        .Method("WriteDouble", &D::WriteDouble)
        .Method("WriteString", [](D& b, std::string text) { b.WriteString(text); })
        .Method("WriteBytes", [](D& b, Bytes bytes) { b.WriteBytes(bytes); })
        .Method("WriteBuffer", [](D& b, Bytes bytes) { b.WriteBuffer(bytes); })
        .Method("ReadBoolean", &D::ReadBoolean)
        .Method("ReadByte", &D::ReadByte)
        .Method("ReadUInt16", &D::ReadUInt16)
        .Method("ReadUInt32", &D::ReadUInt32)
        .Method("ReadInt32", &D::ReadInt32)
        .Method("ReadInt64", &D::ReadInt64)
        .Method("ReadFloat", &D::ReadFloat)
        .Method("ReadDouble", &D::ReadDouble)
        .Method("ReadString", &D::ReadString)
        .Method("ReadBytes", &D::ReadBytes)
        .Method("ReadBuffer", &D::ReadBuffer)
        .Method("Seek", &D::Seek)
        .Method("ToBytes", &D::ToBytes)
        .Method("Flush", &D::Flush)
        .Method("Clear", &D::Clear);
    return builder;
}

}  // namespace quarnel::netscript
