#include "wren/xml_file_text.h"

#include <exception>

#include "base/text_conversion.h"
#include "framework/text/xml_parser.h"

namespace ravel::wren {

bool open_xml_file(Wren::XMLParser& parser, const std::string& path)
{
    try {
        return parser.OpenFile(path);
    } catch (const std::exception&) {
        return false;
    }
}

std::string escape_xml_value(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break; // the reader takes either quote as a value's end
        default: out += c; break;
        }
    }
    return out;
}

std::string narrow_parsed_text(const Wren::XMLParser& parser, const std::wstring& text)
{
    if (parser.mGetCharFunc != &Wren::XMLParser::ReadCharSingleByte)
        return ravel::narrow(text);
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        // Entities may stand for characters above one byte ("&nbsp;" is a blank, the rest ASCII).
        if (static_cast<unsigned long>(c) > 0xFF)
            return ravel::narrow(text);
        out += static_cast<char>(static_cast<unsigned char>(c));
    }
    return out;
}

} // namespace ravel::wren
