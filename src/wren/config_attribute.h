// One attribute text of a configuration or data file, converting itself to and from bool,
// int, unsigned int and float with strict rules: the whole text must be the value.
#pragma once

#include <string>
#include <type_traits>

namespace ravel::wren {

class ConfigAttribute {
public:
    ConfigAttribute() = default;
    explicit ConfigAttribute(std::string text) : text_(std::move(text)) {}

    // "true" / "1" and "false" / "0", exactly; anything else raises "Cannot convert value to bool".
    explicit operator bool() const;
    // An optional sign and decimal digits, nothing before or after; otherwise
    // "Cannot convert value to Int" / "Cannot convert value to UInt".
    explicit operator int() const;
    explicit operator unsigned int() const;
    // Ordinary decimal notation (sign, digits, point, exponent); otherwise "Cannot convert value to float".
    explicit operator float() const;

    ConfigAttribute& operator=(const std::string& text);
    ConfigAttribute& operator=(const char* text) { return *this = std::string(text); }
    ConfigAttribute& operator=(bool value);
    ConfigAttribute& operator=(int value);
    ConfigAttribute& operator=(unsigned int value);
    // General notation with 7 significant digits.
    ConfigAttribute& operator=(float value);

    const std::string& text() const { return text_; }
    const char* c_str() const { return text_.c_str(); }

private:
    std::string text_;
};

// The attribute converted to T (bool, int, unsigned int, float or std::string, the text itself),
// or the default when there is no attribute. A text that does not convert raises.
template <class T>
T convert_attribute(const ConfigAttribute* attribute, const T& def)
{
    if (!attribute)
        return def;
    if constexpr (std::is_same_v<T, std::string>)
        return attribute->text();
    else
        return static_cast<T>(*attribute);
}

} // namespace ravel::wren
