// The crash report's upload: a multipart/form-data POST of the application's
// own fields, the product, its version, the user's text, the error title and
// text, and (when a file is attached) the attachment as "wren.dmo".
#pragma once

#include <map>
#include <optional>
#include <string>

namespace Wren {

struct CrashReportContent {
    std::map<std::string, std::string> fields; // the application's, sent first in name order
    std::string product;
    std::string version;
    std::string userText;
    std::string errorTitle;
    std::string errorText;
    // Present when a file is attached: its bytes (empty when it could not be read).
    std::optional<std::string> attachment;
};

// The whole request, head and body, for `host` ("name" or "name:port").
std::string BuildCrashReportRequest(const CrashReportContent& content, const std::string& host);

} // namespace Wren
