#pragma once

#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quarnel::platform {

// Field readers for scene files: a missing key leaves the value unchanged; a
// value of the wrong shape throws FormatError naming the key.
void ReadField(const nlohmann::json& fields, const char* key, float& value);
void ReadField(const nlohmann::json& fields, const char* key, int& value);
void ReadField(const nlohmann::json& fields, const char* key, bool& value);
void ReadField(const nlohmann::json& fields, const char* key, std::string& value);
void ReadField(const nlohmann::json& fields, const char* key, Vector2& value);
void ReadField(const nlohmann::json& fields, const char* key, Vector3& value);
void ReadField(const nlohmann::json& fields, const char* key, Color& value);
// An array of numbers of any length.
void ReadField(const nlohmann::json& fields, const char* key, std::vector<float>& value);

nlohmann::json ToJson(Vector2 v);
nlohmann::json ToJson(Vector3 v);
nlohmann::json ToJson(Color c);

}  // namespace quarnel::platform
