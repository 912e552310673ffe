/*
 * Builds the crash report's upload as a single HTTP request string. The body is a multipart form:
 * one part per value behind a fixed boundary line, the application's fields first in map order,
 * then product, version, user text and error title and text, then the attachment part if present,
 * then the closing boundary. The body is built first so the head's Content-Length can count its
 * bytes.
 */
#include "framework/debug/crash_report_request.h"

namespace Wren {

namespace {

constexpr const char* kBoundary = "---------------------------7d3e1f30eec";

// Puts the value in as it is, with no encoding, and ends it with CR LF before the next boundary.
void AppendPart(std::string& body, const std::string& name, const std::string& value)
{
    body += std::string("--") + kBoundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    body += value + "\r\n";
}

} // namespace

std::string BuildCrashReportRequest(const CrashReportContent& content, const std::string& host)
{
    std::string body;
    for (const auto& [name, value] : content.fields)
        AppendPart(body, name, value);
    AppendPart(body, "prod", content.product);
    AppendPart(body, "version", content.version);
    AppendPart(body, "usertext", content.userText);
    AppendPart(body, "errortitle", content.errorTitle);
    AppendPart(body, "errortext", content.errorText);
    if (content.attachment) {
        body += std::string("--") + kBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"wren.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += *content.attachment + "\r\n";
    }
    // The boundary with a trailing "--" ends the form.
    body += std::string("--") + kBoundary + "--\r\n";

    std::string request = "POST /deluxe_error.php HTTP/1.1\r\n";
    request += std::string("Content-Type: multipart/form-data; boundary=") + kBoundary + "\r\n";
    request += "User-Agent: Mozilla/4.0 (compatible; wren)\r\n";
    request += "Host: " + host + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Asks the server to close the connection once it has answered.
    request += "Connection: close\r\n\r\n";
    return request + body;
}

} // namespace Wren
