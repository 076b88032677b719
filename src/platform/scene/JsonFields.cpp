/*
 * Reads typed values from JSON objects and writes vectors and colours as arrays. Each reader looks
 * its key up through Find, leaves the value alone if there is none, and checks the JSON type
 * before converting, so a mismatch becomes a FormatError that names the field. The fixed-size
 * types share ReadFloats.
 */
#include "platform/scene/JsonFields.h"

#include "platform/core/Error.h"

namespace quarnel::platform {
namespace {

[[noreturn]] void WrongShape(const char* key, const char* expected) {
    throw FormatError(std::string("field \"") + key + "\" must be " + expected);
}

// Anything but an object counts as having no fields, so the callers keep their defaults. The
// pointer refers into `fields` and lasts only as long as that does.
const nlohmann::json* Find(const nlohmann::json& fields, const char* key) {
    if (!fields.is_object()) return nullptr;
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &*it;
}

void ReadFloats(const nlohmann::json& fields, const char* key, float* out, std::size_t count,
                const char* expected) {
    const nlohmann::json* v = Find(fields, key);
    if (!v) return;
    // The length must match exactly: [1, 2] is rejected for a Vector3 instead of leaving z alone.
    if (!v->is_array() || v->size() != count) WrongShape(key, expected);
    for (std::size_t i = 0; i < count; ++i) {
        if (!(*v)[i].is_number()) WrongShape(key, expected);
        out[i] = (*v)[i].get<float>();
    }
}

}  // namespace

void ReadField(const nlohmann::json& fields, const char* key, float& value) {
    if (const nlohmann::json* v = Find(fields, key)) {
        if (!v->is_number()) WrongShape(key, "a number");
        value = v->get<float>();
    }
}

void ReadField(const nlohmann::json& fields, const char* key, int& value) {
    if (const nlohmann::json* v = Find(fields, key)) {
        // A number written as 3.0 is parsed as floating point and rejected here, while the float
        // reader accepts a plain 3.
        if (!v->is_number_integer()) WrongShape(key, "an integer");
        value = v->get<int>();
    }
}

void ReadField(const nlohmann::json& fields, const char* key, bool& value) {
    if (const nlohmann::json* v = Find(fields, key)) {
        if (!v->is_boolean()) WrongShape(key, "true or false");
        value = v->get<bool>();
    }
}

void ReadField(const nlohmann::json& fields, const char* key, std::string& value) {
    if (const nlohmann::json* v = Find(fields, key)) {
        if (!v->is_string()) WrongShape(key, "a string");
        value = v->get<std::string>();
    }
}

void ReadField(const nlohmann::json& fields, const char* key, Vector2& value) {
    // Starts from the current values because a missing key leaves the array untouched and it is
    // copied back regardless. If ReadFloats throws halfway, `value` has not changed.
    float f[2] = {value.x, value.y};
    ReadFloats(fields, key, f, 2, "[x, y]");
    value = {f[0], f[1]};
}

void ReadField(const nlohmann::json& fields, const char* key, Vector3& value) {
    float f[3] = {value.x, value.y, value.z};
    ReadFloats(fields, key, f, 3, "[x, y, z]");
    value = {f[0], f[1], f[2]};
}

void ReadField(const nlohmann::json& fields, const char* key, Color& value) {
    float f[4] = {value.r, value.g, value.b, value.a};
    ReadFloats(fields, key, f, 4, "[r, g, b, a]");
    value = {f[0], f[1], f[2], f[3]};
}

void ReadField(const nlohmann::json& fields, const char* key, std::vector<float>& value) {
    const nlohmann::json* v = Find(fields, key);
    if (!v) return;
    if (!v->is_array()) WrongShape(key, "an array of numbers");
    // Collected separately so that a bad element leaves `value` intact. An empty array does
    // replace it, with an empty vector.
    std::vector<float> read;
    for (const auto& element : *v) {
        if (!element.is_number()) WrongShape(key, "an array of numbers");
        read.push_back(element.get<float>());
    }
    value = std::move(read);
}

// A braced list of numbers becomes a JSON array, in the element order that the readers expect.
nlohmann::json ToJson(Vector2 v) { return {v.x, v.y}; }
nlohmann::json ToJson(Vector3 v) { return {v.x, v.y, v.z}; }
nlohmann::json ToJson(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace quarnel::platform
