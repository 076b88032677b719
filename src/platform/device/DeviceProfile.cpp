/*
 * Fills a DeviceFacts from a JSON device profile, using a table that pairs each accepted key with
 * a pointer to the member it sets. Load parses the file and passes the result to FromJson, which
 * looks up the row for each key and lets std::visit pick the ValueReader overload for that
 * member's type. The overload checks the JSON type before it writes, so a value of the wrong type
 * ends in a ConfigError instead of a conversion. The facts stay local until the loop ends, so a
 * caller gets a finished result or an exception.
 */
#include "platform/device/DeviceProfile.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <limits>
#include <variant>

namespace quarnel::platform {
namespace {

using Member = std::variant<std::string DeviceFacts::*, int DeviceFacts::*, bool DeviceFacts::*,
                            NPOTSupport DeviceFacts::*, DeviceType DeviceFacts::*>;

// The pointer's type decides which JSON type the key accepts. A member of a new type needs an
// alternative in Member and an overload in ValueReader, or the visit does not compile.
struct Field {
    const char* key;
    Member member;
};

// A key without a row here is rejected as unknown, so a new profile field needs its row as well as
// its member.
const Field kFields[] = {
    {"deviceModel", &DeviceFacts::deviceModel},
    {"deviceName", &DeviceFacts::deviceName},
    {"deviceType", &DeviceFacts::deviceType},
    {"deviceUniqueIdentifier", &DeviceFacts::deviceUniqueIdentifier},
    {"graphicsDeviceID", &DeviceFacts::graphicsDeviceID},
    {"graphicsDeviceName", &DeviceFacts::graphicsDeviceName},
    {"graphicsDeviceVendor", &DeviceFacts::graphicsDeviceVendor},
    {"graphicsDeviceVendorID", &DeviceFacts::graphicsDeviceVendorID},
    {"graphicsDeviceVersion", &DeviceFacts::graphicsDeviceVersion},
    {"graphicsMemorySize", &DeviceFacts::graphicsMemorySize},
    {"graphicsShaderLevel", &DeviceFacts::graphicsShaderLevel},
    {"maxTextureSize", &DeviceFacts::maxTextureSize},
    {"npotSupport", &DeviceFacts::npotSupport},
    {"operatingSystem", &DeviceFacts::operatingSystem},
    {"processorCount", &DeviceFacts::processorCount},
    {"processorType", &DeviceFacts::processorType},
    {"supportedRenderTargetCount", &DeviceFacts::supportedRenderTargetCount},
    {"supports3DTextures", &DeviceFacts::supports3DTextures},
    {"supportsAccelerometer", &DeviceFacts::supportsAccelerometer},
    {"supportsComputeShaders", &DeviceFacts::supportsComputeShaders},
    {"supportsImageEffects", &DeviceFacts::supportsImageEffects},
    {"supportsInstancing", &DeviceFacts::supportsInstancing},
    {"supportsLocationService", &DeviceFacts::supportsLocationService},
    {"supportsRenderToCubemap", &DeviceFacts::supportsRenderToCubemap},
    {"supportsShadows", &DeviceFacts::supportsShadows},
    {"supportsSparseTextures", &DeviceFacts::supportsSparseTextures},
    {"systemMemorySize", &DeviceFacts::systemMemorySize},
};

// Visitor made for one key and used at once; it keeps references to the facts and the value, so it
// must not outlive them.
class ValueReader {
public:
    ValueReader(DeviceFacts& facts, const nlohmann::json& value, std::string where)
        : facts_(facts), value_(value), where_(std::move(where)) {}

    void operator()(std::string DeviceFacts::*member) const {
        if (!value_.is_string()) Fail("a text");
        facts_.*member = value_.get<std::string>();
    }
    void operator()(int DeviceFacts::*member) const {
        // A number written as 4.0 is a floating-point value in JSON terms and is refused here, as
        // is true.
        if (!value_.is_number_integer()) Fail("a whole number");
        // Read wide first so that the range can be tested: 3000000000 exceeds 2147483647 and is
        // reported, where a direct read as int would change it silently.
        auto number = value_.get<long long>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            Fail("a whole number in the 32-bit range");
        }
        facts_.*member = static_cast<int>(number);
    }
    void operator()(bool DeviceFacts::*member) const {
        if (!value_.is_boolean()) Fail("true or false");
        facts_.*member = value_.get<bool>();
    }
    void operator()(NPOTSupport DeviceFacts::*member) const {
        facts_.*member = Named({NPOTSupport::None, NPOTSupport::Restricted, NPOTSupport::Full},
                               "\"None\", \"Restricted\" or \"Full\"");
    }
    void operator()(DeviceType DeviceFacts::*member) const {
        facts_.*member = Named({DeviceType::Unknown, DeviceType::Handheld, DeviceType::Console, DeviceType::Desktop},
                               "\"Unknown\", \"Handheld\", \"Console\" or \"Desktop\"");
    }

private:
    // Matches the text against ToString of each listed value, so spelling and case must agree
    // exactly. Values that are not strings reach the same error. The expected text is written by
    // hand and has to list the same names as values.
    template <class E>
    E Named(std::initializer_list<E> values, const char* expected) const {
        if (value_.is_string()) {
            for (E value : values) {
                if (ToString(value) == value_.get<std::string>()) return value;
            }
        }
        Fail(expected);
    }

    // Being noreturn lets Named end without a return value and the checks above go on without an
    // else.
    [[noreturn]] void Fail(const std::string& expected) const { throw ConfigError(where_ + " must be " + expected); }

    DeviceFacts& facts_;
    const nlohmann::json& value_;
    // Start of the error message, such as: device profile a.json: "npotSupport".
    std::string where_;
};

const Field* FindField(const std::string& key) {
    for (const Field& field : kFields) {
        if (key == field.key) return &field;
    }
    return nullptr;
}

}  // namespace

DeviceFacts DeviceProfile::FromJson(const nlohmann::json& profile, const std::string& source) {
    if (!profile.is_object()) throw ConfigError("device profile " + source + " is not a JSON object");
    // Keys the profile omits keep the defaults of DeviceFacts, so an empty object gives just
    // those.
    DeviceFacts facts;
    for (const auto& [key, value] : profile.items()) {
        const Field* field = FindField(key);
        if (!field) throw ConfigError("device profile " + source + ": unknown key \"" + key + "\"");
        std::visit(ValueReader(facts, value, "device profile " + source + ": \"" + key + "\""), field->member);
    }
    return facts;
}

DeviceFacts DeviceProfile::Load(const std::filesystem::path& file) {
    // The false turns off parse exceptions; bad or empty text gives a discarded value instead,
    // which is tested before FromJson would report it as a non-object.
    nlohmann::json profile = nlohmann::json::parse(ReadFileText(file), nullptr, false);
    if (profile.is_discarded()) throw ConfigError("device profile " + file.string() + " is not valid JSON");
    return FromJson(profile, file.string());
}

}  // namespace quarnel::platform
