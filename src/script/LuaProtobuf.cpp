/*
 * Gives Lua a "pb" module that converts between tables and protobuf wire bytes using schemas
 * loaded at run time. Loading adds file descriptors to a registry shared by the module's
 * functions. Encoding looks up the type, fills a dynamic message from a table by recursion and
 * serializes it; decoding parses the bytes and walks the message back into a table. Types must
 * therefore be loaded before they are used, and clearing the registry forgets them.
 */
#include "script/LuaProtobuf.h"

#include "binder/Binder.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnel {
namespace {

namespace gp = google::protobuf;
using FieldDescriptor = gp::FieldDescriptor;

// Owns the schemas of one Lua state. The file pointers and the factory both refer to objects
// inside the pool, so the pool is declared first: members are destroyed in reverse order, and it
// goes last.
struct Registry {
    std::unique_ptr<gp::DescriptorPool> pool;
    std::unique_ptr<gp::DynamicMessageFactory> factory;
    std::vector<const gp::FileDescriptor*> files;

    void Reset() {
        // The factory's prototypes depend on descriptors in the old pool, so the factory must go
        // before the pool is replaced. The file list is emptied for the same reason, as its
        // pointers would dangle.
        factory.reset();
        files.clear();
        pool = std::make_unique<gp::DescriptorPool>();
        factory = std::make_unique<gp::DynamicMessageFactory>(pool.get());
    }
};

// Gathers the errors of one file build into a single line, joined with "; ", so that Load can
// return them to the script as one string.
class ErrorCollector final : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + element + ": " + message;
    }
    std::string text;
};

// The registry pointer sits in a userdata bound as the first upvalue. This works only inside
// closures created by OpenProtobuf; a plain C function has no such upvalue.
Registry& RegistryOf(lua_State* L) { return **static_cast<Registry**>(lua_touserdata(L, lua_upvalueindex(1))); }

// The lookup needs the full name including the package, such as "game.Item" for Item in package
// game. An unknown name throws, so callers can use the reference without a check.
const gp::Descriptor& MessageType(Registry& registry, const std::string& name) {
    const gp::Descriptor* type = registry.pool->FindMessageTypeByName(name);
    if (!type) throw std::runtime_error("unknown message type '" + name + "'");
    return *type;
}

std::string Describe(lua_State* L, int index) { return luaL_typename(L, index); }

[[noreturn]] void WrongType(lua_State* L, int index, const FieldDescriptor& field, const char* expected) {
    throw std::runtime_error("field '" + field.full_name() + "' expects " + expected + ", got " + Describe(L, index));
}

// Tests the actual type because lua_isnumber would also accept a numeric string such as "12".
double Number(lua_State* L, int index, const FieldDescriptor& field) {
    if (lua_type(L, index) != LUA_TNUMBER) WrongType(L, index, field, "a number");
    return lua_tonumber(L, index);
}

template <class T>
T Integer(lua_State* L, int index, const FieldDescriptor& field) {
    // 64-bit fields also take decimal text, since a Lua number cannot hold every such value. This
    // is the form PushInteger produces for large values, so a decoded message can be encoded
    // again.
    if (lua_type(L, index) == LUA_TSTRING && sizeof(T) == 8) {
        const std::string text = lua_tostring(L, index);
        std::size_t used = 0;
        try {
            T value = std::is_signed_v<T> ? static_cast<T>(std::stoll(text, &used)) : static_cast<T>(std::stoull(text, &used));
            // The whole text must be consumed: "12abc" stops after 2 of 5 characters and is
            // refused. Text that does not parse or overflows throws, is swallowed below, and ends
            // in the same field error.
            if (used == text.size()) return value;
        } catch (const std::exception&) {
        }
        WrongType(L, index, field, "an integer");
    }
    const double n = Number(L, index, field);
    // Refuses fractions and values the field cannot hold: 3.5 differs from its floor, and
    // 2147483648 exceeds the int32 maximum of 2147483647. NaN fails too, because it never equals
    // itself.
    if (std::floor(n) != n || n < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        n > static_cast<double>(std::numeric_limits<T>::max())) {
        WrongType(L, index, field, "an integer in range");
    }
    return static_cast<T>(n);
}

std::string Text(lua_State* L, int index, const FieldDescriptor& field) {
    // The strict test also protects map traversal: lua_tolstring turns a number into a string in
    // place, and doing that to a key would confuse lua_next.
    if (lua_type(L, index) != LUA_TSTRING) WrongType(L, index, field, "a string");
    size_t length = 0;
    // The explicit length keeps embedded zero bytes, which bytes fields may contain.
    const char* data = lua_tolstring(L, index, &length);
    return std::string(data, length);
}

// Accepts the declared value name or its number. A name or number the enumeration does not declare
// throws, so the returned reference is always valid.
const gp::EnumValueDescriptor& EnumValue(lua_State* L, int index, const FieldDescriptor& field) {
    const gp::EnumValueDescriptor* value = nullptr;
    if (lua_type(L, index) == LUA_TSTRING) {
        value = field.enum_type()->FindValueByName(lua_tostring(L, index));
    } else if (lua_type(L, index) == LUA_TNUMBER) {
        value = field.enum_type()->FindValueByNumber(static_cast<int>(lua_tonumber(L, index)));
    } else {
        WrongType(L, index, field, "an enumeration name");
    }
    if (!value) throw std::runtime_error("field '" + field.full_name() + "' has no enumeration value " + lua_tostring(L, index));
    return *value;
}

void FillMessage(lua_State* L, int table, gp::Message& message);

// Sets (or, for repeated fields, adds) one value read from `index`.
void StoreValue(lua_State* L, int index, gp::Message& message, const FieldDescriptor& field) {
    const gp::Reflection& r = *message.GetReflection();
    // A repeated field appends, so storing twice gives two elements; a singular field is
    // overwritten.
    const bool add = field.is_repeated();
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: {
            auto v = Integer<std::int32_t>(L, index, field);
            add ? r.AddInt32(&message, &field, v) : r.SetInt32(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_INT64: {
            auto v = Integer<std::int64_t>(L, index, field);
            add ? r.AddInt64(&message, &field, v) : r.SetInt64(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT32: {
            auto v = Integer<std::uint32_t>(L, index, field);
            add ? r.AddUInt32(&message, &field, v) : r.SetUInt32(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT64: {
            auto v = Integer<std::uint64_t>(L, index, field);
            add ? r.AddUInt64(&message, &field, v) : r.SetUInt64(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_DOUBLE: {
            double v = Number(L, index, field);
            add ? r.AddDouble(&message, &field, v) : r.SetDouble(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_FLOAT: {
            auto v = static_cast<float>(Number(L, index, field));
            add ? r.AddFloat(&message, &field, v) : r.SetFloat(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_BOOL: {
            if (lua_type(L, index) != LUA_TBOOLEAN) WrongType(L, index, field, "a boolean");
            const bool v = lua_toboolean(L, index) != 0;
            add ? r.AddBool(&message, &field, v) : r.SetBool(&message, &field, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_ENUM: {
            const auto& v = EnumValue(L, index, field);
            add ? r.AddEnum(&message, &field, &v) : r.SetEnum(&message, &field, &v);
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string v = Text(L, index, field);
            add ? r.AddString(&message, &field, std::move(v)) : r.SetString(&message, &field, std::move(v));
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE: {
            if (!lua_istable(L, index)) WrongType(L, index, field, "a table");
            // The child belongs to the parent message and is filled in place. Obtaining it already
            // marks a singular field as present, so an empty table still encodes as an empty
            // submessage.
            gp::Message* child = add ? r.AddMessage(&message, &field) : r.MutableMessage(&message, &field);
            FillMessage(L, index, *child);
            break;
        }
    }
}

// Splits a field by shape: one value, a map, or an array. The index must be an absolute stack
// position, because the loops push values and a relative index would then point elsewhere.
void StoreField(lua_State* L, int index, gp::Message& message, const FieldDescriptor& field) {
    if (!field.is_repeated()) {
        StoreValue(L, index, message, field);
        return;
    }
    if (!lua_istable(L, index)) WrongType(L, index, field, field.is_map() ? "a table (map)" : "an array table");
    if (field.is_map()) {
        const gp::Descriptor* entryType = field.message_type();
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // lua_next leaves the key just below the value, hence value - 1. Protobuf represents a
            // map as repeated entry messages, so each pair becomes one entry with a key field and
            // a value field.
            const int value = lua_gettop(L);
            gp::Message* entry = message.GetReflection()->AddMessage(&message, &field);
            StoreValue(L, value - 1, *entry, *entryType->map_key());
            StoreValue(L, value, *entry, *entryType->map_value());
            // Removes only the value; the key has to stay on the stack for lua_next to continue
            // from it.
            lua_pop(L, 1);
        }
        return;
    }
    // Only positions 1 to the table's length are read, so other keys are ignored. A nil within
    // that range fails the element's type check rather than being skipped.
    const int count = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, i);
        StoreValue(L, lua_gettop(L), message, field);
        lua_pop(L, 1);
    }
}

// Walks the table rather than the schema, so fields the table lacks stay unset. Keys that name no
// field of the type are passed over without an error.
void FillMessage(lua_State* L, int table, gp::Message& message) {
    const gp::Descriptor& type = *message.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // Numeric keys are skipped before lua_tostring sees them, since converting a key in place
        // would break the traversal.
        if (lua_type(L, -2) == LUA_TSTRING) {
            if (const FieldDescriptor* field = type.FindFieldByName(lua_tostring(L, -2))) {
                StoreField(L, lua_gettop(L), message, *field);
            }
        }
        lua_pop(L, 1);
    }
}

// Exact in a double up to 2^53; beyond that the decimal text keeps every digit.
template <class T>
void PushInteger(lua_State* L, T value) {
    // 2^53 is 9007199254740992: that value is pushed as a number, while 9007199254740993 becomes
    // text. Scripts reading 64-bit fields must therefore expect either type.
    constexpr T kExact = static_cast<T>(1) << 53;
    const bool exact = std::is_signed_v<T> ? (value <= kExact && value >= -kExact) : value <= kExact;
    if (exact) {
        lua_pushnumber(L, static_cast<double>(value));
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

void PushMessage(lua_State* L, const gp::Message& message);

// Pushes one value: singular when index < 0, else element `index` of a repeated field.
void PushValue(lua_State* L, const gp::Message& message, const FieldDescriptor& field, int index) {
    const gp::Reflection& r = *message.GetReflection();
    const bool rep = index >= 0;
    switch (field.cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32:
            // Every 32-bit integer fits a double exactly, so these need no text form.
            lua_pushnumber(L, rep ? r.GetRepeatedInt32(message, &field, index) : r.GetInt32(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_INT64: {
            auto v = rep ? r.GetRepeatedInt64(message, &field, index) : r.GetInt64(message, &field);
            PushInteger(L, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r.GetRepeatedUInt32(message, &field, index) : r.GetUInt32(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_UINT64: {
            auto v = rep ? r.GetRepeatedUInt64(message, &field, index) : r.GetUInt64(message, &field);
            PushInteger(L, v);
            break;
        }
        case FieldDescriptor::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r.GetRepeatedDouble(message, &field, index) : r.GetDouble(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r.GetRepeatedFloat(message, &field, index) : r.GetFloat(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r.GetRepeatedBool(message, &field, index) : r.GetBool(message, &field));
            break;
        case FieldDescriptor::CPPTYPE_ENUM: {
            const gp::EnumValueDescriptor* v = rep ? r.GetRepeatedEnum(message, &field, index) : r.GetEnum(message, &field);
            // Enumerations reach scripts by name, not number; EnumValue accepts declared names on
            // the way back.
            lua_pushstring(L, v->name().c_str());
            break;
        }
        case FieldDescriptor::CPPTYPE_STRING: {
            std::string v = rep ? r.GetRepeatedString(message, &field, index) : r.GetString(message, &field);
            lua_pushlstring(L, v.data(), v.size());
            break;
        }
        case FieldDescriptor::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r.GetRepeatedMessage(message, &field, index) : r.GetMessage(message, &field));
            break;
    }
}

// Leaves one new table on the stack. ListFields reports only fields that are set, so an unset
// field is nil in Lua rather than its default, and an empty repeated field has no table at all.
void PushMessage(lua_State* L, const gp::Message& message) {
    const gp::Reflection& r = *message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    r.ListFields(message, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const FieldDescriptor* field : fields) {
        if (field->is_map()) {
            lua_newtable(L);
            const int count = r.FieldSize(message, field);
            for (int i = 0; i < count; ++i) {
                const gp::Message& entry = r.GetRepeatedMessage(message, field, i);
                // The -1 selects the singular read, because key and value are ordinary fields of
                // the entry message. Both are pushed in the order lua_rawset expects, and it pops
                // them, leaving the map table on top.
                PushValue(L, entry, *field->message_type()->map_key(), -1);
                PushValue(L, entry, *field->message_type()->map_value(), -1);
                lua_rawset(L, -3);
            }
        } else if (field->is_repeated()) {
            const int count = r.FieldSize(message, field);
            lua_createtable(L, count, 0);
            for (int i = 0; i < count; ++i) {
                PushValue(L, message, *field, i);
                // Protobuf counts elements from 0 and Lua from 1, so element 0 lands in slot 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else {
            PushValue(L, message, *field, -1);
        }
        // Whichever branch ran left exactly one value on top; this pops it into the message table
        // under the field's name.
        lua_setfield(L, -2, field->name().c_str());
    }
}

// Lists a type before its nested types, by full name. Entry types that protobuf generates for map
// fields are left out, as they are not declared by the schema.
void CollectTypes(const gp::Descriptor& type, std::vector<std::string>& names) {
    names.push_back(type.full_name());
    for (int i = 0; i < type.nested_type_count(); ++i) {
        if (!type.nested_type(i)->options().map_entry()) CollectTypes(*type.nested_type(i), names);
    }
}

// Returns true, or false with a message, so a bad schema does not raise a Lua error. Files are
// built in the order of the set, and a file's imports must already be in the pool.
int Load(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    Registry& registry = RegistryOf(L);
    std::string failure;
    {
        gp::FileDescriptorSet set;
        if (!set.ParseFromArray(data, static_cast<int>(length))) {
            failure = "not a serialized FileDescriptorSet";
        } else {
            for (const auto& file : set.file()) {
                // A file name already in the pool is skipped, so loading the same set twice
                // succeeds and does not list its types twice.
                if (registry.pool->FindFileByName(file.name())) continue;
                ErrorCollector errors;
                const gp::FileDescriptor* built = registry.pool->BuildFileCollectingErrors(file, &errors);
                if (!built) {
                    failure = errors.text.empty() ? "cannot build " + file.name() : errors.text;
                    // Stops at the first file that fails; files built before it stay registered
                    // and usable.
                    break;
                }
                registry.files.push_back(built);
            }
        }
    }
    if (failure.empty()) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    lua_pushlstring(L, failure.data(), failure.size());
    return 2;
}

// Takes a type name and a table and returns the bytes as a Lua string. The guard receives the
// exceptions thrown while the table is converted.
int Encode(lua_State* L) {
    return binding::Binder::Guarded(L, "pb.encode", [L]() -> int {
        const std::string name = luaL_checkstring(L, 1);
        luaL_checktype(L, 2, LUA_TTABLE);
        Registry& registry = RegistryOf(L);
        // The factory keeps the prototype, while New hands over a fresh message that the caller
        // must free.
        std::unique_ptr<gp::Message> message(registry.factory->GetPrototype(&MessageType(registry, name))->New());
        FillMessage(L, 2, *message);
        std::string bytes;
        // Serializing fails when a required field is unset, and the error then lists the missing
        // ones.
        if (!message->SerializeToString(&bytes)) {
            throw std::runtime_error("message '" + name + "' is missing required fields: " +
                                     message->InitializationErrorString());
        }
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    });
}

// The reverse of Encode: takes a type name and a byte string and returns a table. Parsing also
// fails when required fields are absent, not only when the bytes are malformed.
int Decode(lua_State* L) {
    return binding::Binder::Guarded(L, "pb.decode", [L]() -> int {
        const std::string name = luaL_checkstring(L, 1);
        size_t length = 0;
        const char* data = luaL_checklstring(L, 2, &length);
        Registry& registry = RegistryOf(L);
        std::unique_ptr<gp::Message> message(registry.factory->GetPrototype(&MessageType(registry, name))->New());
        if (!message->ParseFromArray(data, static_cast<int>(length))) {
            throw std::runtime_error("the bytes are not a valid '" + name + "' message");
        }
        PushMessage(L, *message);
        return 1;
    });
}

// Replaces the registry's contents but keeps the object itself, so the pointer shared by the
// closures stays valid and new schemas can be loaded afterwards.
int Clear(lua_State* L) {
    RegistryOf(L).Reset();
    return 0;
}

// Returns the full name and its kind, "message" or "enum", or a single nil when the name is
// unknown.
int Type(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    Registry& registry = RegistryOf(L);
    if (const auto* message = registry.pool->FindMessageTypeByName(name)) {
        lua_pushstring(L, message->full_name().c_str());
        lua_pushstring(L, "message");
        return 2;
    }
    if (const auto* enumeration = registry.pool->FindEnumTypeByName(name)) {
        lua_pushstring(L, enumeration->full_name().c_str());
        lua_pushstring(L, "enum");
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

// Returns an array of message names in load order, nested ones included. Enumerations are not
// listed, although Type can find them.
int Types(lua_State* L) {
    std::vector<std::string> names;
    for (const gp::FileDescriptor* file : RegistryOf(L).files) {
        for (int i = 0; i < file->message_type_count(); ++i) CollectTypes(*file->message_type(i), names);
    }
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        lua_pushstring(L, names[i].c_str());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Finalizer of the holder userdata: Lua frees only the memory of the pointer, so the registry it
// points to is deleted here.
int Collect(lua_State* L) {
    delete *static_cast<Registry**>(lua_touserdata(L, 1));
    return 0;
}

}  // namespace

// Creates the registry and the module table and leaves that table as the single result on the
// stack.
int OpenProtobuf(lua_State* L) {
    static const luaL_Reg functions[] = {{"load", Load},   {"encode", Encode}, {"decode", Decode},
                                         {"clear", Clear}, {"type", Type},     {"types", Types}};
    // Lua runs no C++ destructors, so the userdata holds just a pointer and its metatable supplies
    // the cleanup. Each closure keeps the userdata as an upvalue, so the registry outlives every
    // function that uses it.
    auto** holder = static_cast<Registry**>(lua_newuserdata(L, sizeof(Registry*)));
    *holder = new Registry();
    (*holder)->Reset();
    lua_newtable(L);
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    const int registry = lua_gettop(L);

    lua_newtable(L);
    for (const auto& f : functions) {
        lua_pushvalue(L, registry);
        lua_pushcclosure(L, f.func, 1);
        lua_setfield(L, -2, f.name);
    }
    // The closures now hold the userdata, so its stack slot can go, leaving the module table on
    // top.
    lua_remove(L, registry);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "pb");
    // This registry table is the one behind package.loaded, so require "pb" returns the module
    // without searching for a file.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "pb");
    lua_pop(L, 1);
    return 1;
}

}  // namespace quarnel
