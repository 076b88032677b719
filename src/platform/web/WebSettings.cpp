/*
 * Turns the app.json web settings into a checked WebSettings value and holds the one set the
 * process uses. FromConfig only returns its result, which takes effect once it is passed to
 * SetCurrent; until then Current yields the header's defaults. A bad CA file or time bound throws
 * ConfigError instead.
 */
#include "platform/web/WebSettings.h"

#include "platform/core/Error.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace quarnel::platform {
namespace {

// Current and SetCurrent share this one object, so a reference taken from Current shows the values
// of a later SetCurrent.
WebSettings& CurrentSettings() {
    static WebSettings settings;
    return settings;
}

double PositiveSeconds(const AppConfig& config, const char* key, double fallback) {
    double value = config.NumberOr(key, fallback);
    if (value <= 0) throw ConfigError(std::string("app.json: \"") + key + "\" must be a positive number of seconds");
    return value;
}

// True when the file holds at least one PEM certificate and no certificate
// block that fails to read. Anything else is found now rather than as
// certificate errors of later requests.
bool HoldsPemCertificates(const std::filesystem::path& file) {
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_file(file.c_str(), "r"), &BIO_free);
    if (!in) return false;
    // The error queue belongs to the thread, so entries left by earlier OpenSSL calls must not be
    // mistaken for the loop's outcome.
    ERR_clear_error();
    int certificates = 0;
    while (X509* certificate = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        X509_free(certificate);
        ++certificates;
    }
    // The reader returns null both at the end of the file and at a block it cannot read; the
    // queued error tells them apart. Two good certificates and nothing more give a count of 2 and
    // NO_START_LINE, so true; bad base64 in the second gives 1 and another reason, so false.
    const unsigned long last = ERR_peek_last_error();
    const bool endOfFile = ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    return certificates > 0 && endOfFile;
}

}  // namespace

WebSettings WebSettings::FromConfig(const AppConfig& config, const std::filesystem::path& readonlyDir) {
    WebSettings settings;
    settings.caFile = config.Path("ca_file", readonlyDir);
    if (settings.caFile) {
        AppConfig::RequireReadableFile("ca_file", *settings.caFile);
        if (!HoldsPemCertificates(*settings.caFile)) {
            throw ConfigError("app.json: \"ca_file\": " + settings.caFile->string() +
                              " is not a file of PEM certificates");
        }
    }
    settings.requestTimeoutSeconds = PositiveSeconds(config, "request_timeout_s", 30);
    settings.connectTimeoutSeconds = PositiveSeconds(config, "connect_timeout_s", 10);
    return settings;
}

const WebSettings& WebSettings::Current() { return CurrentSettings(); }
void WebSettings::SetCurrent(WebSettings settings) { CurrentSettings() = std::move(settings); }

}  // namespace quarnel::platform
