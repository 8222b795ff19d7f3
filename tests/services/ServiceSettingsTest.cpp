/*
 * Checks how service settings are put together from a JSON file and environment variables, and
 * what is logged on the way. A table of cases writes a temporary file where needed, supplies the
 * environment through a lookup function, and compares both resulting keys and the messages.
 * Problems must be reported by setting name, so the log lines are also searched for the key values
 * themselves. A last test loads the settings file of the content folder.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "services/ServiceSettings.h"
#include "support/TempDir.h"

using namespace gr;

namespace {

constexpr const char* kFileAppKey = "7fa3c92e4";
constexpr const char* kFileAttrKey = "K4TQ8MZR2XLP7HNC3VBW6DFG9SJA5EYU";
constexpr const char* kEnvAppKey = "0123456ab";
constexpr const char* kEnvAttrKey = "ZZZZ0000ZZZZ0000ZZZZ0000ZZZZ0000";
const std::string kGoodFile = std::string(R"({"advertising":{"appKey":")") + kFileAppKey +
                              R"("},"attribution":{"key":")" + kFileAttrKey + R"("}})";

struct Case {
    const char* label;
    std::optional<std::string> file;  // nullopt: no file
    std::map<std::string, std::string> env;
    std::string appKey;
    std::string attributionKey;
    // Fragments that must appear somewhere in the log. Other messages are allowed, so an empty
    // list demands nothing.
    std::vector<std::string> logged;
};

TEST(ServiceSettingsTest, FileValuesEnvironmentOverridesAndProblemsByNameOnly) {
    // An unset key ends up empty, while one of unexpected form is kept as given and only reported.
    // The environment is applied even when there is no file, as the "no file" case shows with its
    // attribution key.
    const Case cases[] = {
        {"file only", kGoodFile, {}, kFileAppKey, kFileAttrKey, {"Service settings loaded from"}},
        {"environment wins", kGoodFile, {{"GRIDRIG_AD_APP_KEY", kEnvAppKey}}, kEnvAppKey, kFileAttrKey,
         {"advertising.appKey taken from GRIDRIG_AD_APP_KEY"}},
        {"empty variable ignored", kGoodFile, {{"GRIDRIG_ATTRIBUTION_KEY", ""}}, kFileAppKey, kFileAttrKey, {}},
        {"no file", std::nullopt, {{"GRIDRIG_ATTRIBUTION_KEY", kEnvAttrKey}}, "", kEnvAttrKey,
         {"not found", "advertising.appKey is not set"}},
        {"malformed file", std::string("{\"advertising\":"), {}, "", "",
         {"is not a JSON object", "attribution.key is not set"}},
        {"odd forms", std::string(R"({"advertising":{"appKey":"7FA3C92E4"},"attribution":{"key":"short"}})"), {},
         "7FA3C92E4", "short",
         {"advertising.appKey is not nine lower-case hexadecimal characters",
          "attribution.key is not 32 upper-case letters and digits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so a file written by an earlier one cannot satisfy "no
        // file".
        TempDir dir;
        const std::string path = dir.File("settings.json");
        if (c.file) WriteFileBytes(path, *c.file);
        ScopedLogCapture log;
        // A variable missing from the map gives nullopt, while one set to nothing gives an empty
        // string. The "empty variable ignored" case depends on that difference reaching the
        // loader.
        const ServiceSettings s = ServiceSettings::Load(path, [&](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        EXPECT_EQ(s.adAppKey, c.appKey);
        EXPECT_EQ(s.attributionKey, c.attributionKey);
        for (const auto& fragment : c.logged) EXPECT_TRUE(log.Contains(fragment)) << fragment;
        for (const auto& line : log.Sink().Lines())
            for (const char* secret : {kFileAppKey, kFileAttrKey, kEnvAppKey, kEnvAttrKey, "7FA3C92E4"})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST(ServiceSettingsTest, TheBuildIsConfiguredWithItsKeys) {
    // No lookup function is passed, so the expected values are those of the file. Changing the
    // keys there means changing the constants above as well.
    const ServiceSettings s = ServiceSettings::Load(ServiceSettings::DefaultPath(GR_CONTENT_DIR), nullptr);
    EXPECT_EQ(s.adAppKey, kFileAppKey);
    EXPECT_EQ(s.attributionKey, kFileAttrKey);
}

}  // namespace
