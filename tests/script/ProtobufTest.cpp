/*
 * Checks the script module `pb` from Lua against a small schema. The fixture parses the schema
 * text into a FileDescriptorSet, serializes it and leaves the bytes in the Lua global
 * `descriptors`; a test has to pass them to pb.load before it can encode or decode. One test sends
 * a table through encode and decode and inspects the copy, the other provokes failures and looks
 * for fragments of their messages.
 */
#include "ScriptFixture.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

namespace quarnel::test {
namespace {

// game.proto, as protoc would write it into a descriptor set.
constexpr const char* kDescriptorSet = R"(
file {
  name: "game.proto" package: "game" syntax: "proto3"
  enum_type { name: "Job" value { name: "NONE" number: 0 } value { name: "MAGE" number: 2 } }
  message_type {
    name: "Item"
    field { name: "id" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "name" number: 2 label: LABEL_OPTIONAL type: TYPE_STRING }
  }
  message_type {
    name: "Role"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "job" number: 2 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".game.Job" }
    field { name: "items" number: 3 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".game.Item" }
    field { name: "scores" number: 4 label: LABEL_REPEATED type: TYPE_INT64 }
    field { name: "pet" number: 5 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".game.Item" }
    field { name: "avatar" number: 6 label: LABEL_OPTIONAL type: TYPE_BYTES }
    field { name: "stats" number: 7 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".game.Role.StatsEntry" }
    field { name: "alive" number: 8 label: LABEL_OPTIONAL type: TYPE_BOOL }
    nested_type {
      name: "StatsEntry" options { map_entry: true }
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
    }
  }
})";

class ProtobufTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        google::protobuf::FileDescriptorSet set;
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on half a schema.
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(kDescriptorSet, &set));
        const std::string bytes = set.SerializeAsString();
        lua_State* L = host->state()->L();
        // The length is passed because serialized protobuf can hold zero bytes, where
        // lua_pushstring would cut the data short.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "descriptors");
    }
};

TEST_F(ProtobufTest, NestedRepeatedMessageRoundTrip) {
    // The table mixes the harder cases: an enum given by name, a map, a nested message, bytes with
    // a zero in the middle, and `helper`, which game.Role does not declare and which must not make
    // the encoding fail.
    Run("assert(pb.load(descriptors))\n"
        "local bytes = pb.encode('game.Role', { name = 'Ana', job = 'MAGE', alive = true,\n"
        "  items = { { id = 1, name = 'sword' }, { id = 2, name = 'shield' } },\n"
        "  scores = { 10, '9007199254740993' }, pet = { id = 7 }, avatar = 'a\\0b',\n"
        "  stats = { hp = 30, mp = 5 }, helper = 'ignored' })\n"
        "role = pb.decode('game.Role', bytes)");
    EXPECT_EQ(Eval("role.name"), "Ana");
    EXPECT_EQ(Eval("role.job"), "MAGE");
    // Two items, the name of the second and the id of the first join to "2shield1", so a lost or
    // reordered element shows up.
    EXPECT_EQ(Eval("#role.items .. role.items[2].name .. role.items[1].id"), "2shield1");
    EXPECT_EQ(Eval("role.scores[1]"), "10");
    // The value is 2^53 + 1, which a double cannot hold: rounded, it would end in 992. That is why
    // it goes in as a string.
    EXPECT_EQ(Eval("role.scores[2]"), "9007199254740993");
    EXPECT_EQ(Eval("role.pet.id"), "7");
    EXPECT_EQ(Eval("role.avatar == 'a\\0b'"), "true");
    EXPECT_EQ(Eval("role.stats.hp + role.stats.mp"), "35");
    EXPECT_EQ(Eval("role.alive"), "true");
    EXPECT_EQ(Eval("select(2, pb.type('game.Job'))"), "enum");
    // The enum game.Job and the map entry type game.Role.StatsEntry are not listed, though both
    // are in the schema.
    EXPECT_EQ(Eval("table.concat(pb.types(), ',')"), "game.Item,game.Role");
}

TEST_F(ProtobufTest, ClearErrors) {
    // A failed load hands back its message as a second result, while the encode and decode
    // failures below are raised and need pcall.
    EXPECT_EQ(Eval("select(2, pb.load('not a descriptor set \\255'))"), "not a serialized FileDescriptorSet");
    Run("assert(pb.load(descriptors))");
    EXPECT_NE(Eval("select(2, pcall(pb.encode, 'game.Nope', {}))").find("unknown message type 'game.Nope'"),
              std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(pb.encode, 'game.Item', { id = 'x' }))").find("game.Item.id' expects a number"),
              std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(pb.encode, 'game.Role', { job = 'KING' }))").find("KING"), std::string::npos);
    EXPECT_NE(Eval("select(2, pcall(pb.encode, 'game.Role', { items = 3 }))").find("array table"), std::string::npos);
    // Both bytes have the varint continuation bit set, so the first field tag never ends.
    EXPECT_NE(Eval("select(2, pcall(pb.decode, 'game.Item', '\\255\\255'))").find("not a valid"), std::string::npos);
    Run("pb.clear()");
    EXPECT_EQ(Eval("pb.type('game.Role')"), "nil");
}

}  // namespace
}  // namespace quarnel::test
