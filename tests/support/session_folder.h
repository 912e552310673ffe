// A session's surroundings for tests: a private folder holding a one-level
// campaign, the levels folder configured to it, the save folder inside it and a user
// configuration in memory.
#pragma once

#include <optional>
#include <string>

#include "core/session_env.h"
#include "logic/config.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace testsupport {

class SessionFolder {
public:
    SessionFolder()
    {
        write_file(dir.file("campaign.xml"),
                   "<campaign><chapter0 background=\"b\"><group0 num_tips=\"2\" num_fouls=\"3\">"
                   "<level0 level_button_id=\"l\"><action0 type=\"game\" fname=\"f\"/></level0>"
                   "</group0></chapter0></campaign>");
        const std::string folder = dir.str();
        previous_ =
            ravel::gloam::logic::config::set_source([folder](const std::string& key) -> std::optional<std::string> {
                if (key == "levels/@dir")
                    return folder;
                return std::nullopt;
            });
        ravel::gloam::core::set_app_data_path(folder + "/");
        ravel::gloam::core::set_user_config(&config);
    }
    ~SessionFolder()
    {
        ravel::gloam::logic::config::set_source(previous_);
        ravel::gloam::core::set_app_data_path("");
        ravel::gloam::core::set_user_config(nullptr);
    }
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    TempDir dir;
    ravel::gloam::core::MemoryUserConfig config;

private:
    ravel::gloam::logic::config::Source previous_;
};

} // namespace testsupport
