/*
 * FormatText walks the format once, copying plain bytes and parsing each '%' into flags, a width
 * and a type. Each supported conversion takes the next argument in order. Convert renders it
 * according to the argument's own kind, and Pad fits the result to the width. A text argument
 * prints as text under any conversion.
 */
#include "platform/Format.h"

#include <cstdio>

namespace {

std::string Pad(std::string body, size_t width, bool left, bool zero) {
    if (body.size() >= width) return body;
    size_t fill = width - body.size();
    if (left) return body + std::string(fill, ' ');
    if (zero) {
        // Zero fill goes after a leading minus, so "-5" at width 4 becomes "-005".
        size_t sign = !body.empty() && body[0] == '-' ? 1 : 0;
        return body.insert(sign, fill, '0');
    }
    return std::string(fill, ' ') + body;
}

std::string Convert(char type, const CFormatArg& arg) {
    char buffer[32];
    switch (type) {
    case 'd':
    case 'i':
        if (arg.IsText()) return std::string(arg.Text());
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(arg.Number()));
        return buffer;
    case 'u':
        if (arg.IsText()) return std::string(arg.Text());
        std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(arg.Number()));
        return buffer;
    case 'x':
    case 'X':
        if (arg.IsText()) return std::string(arg.Text());
        std::snprintf(buffer, sizeof buffer, type == 'x' ? "%x" : "%X", static_cast<unsigned>(arg.Number()));
        return buffer;
    case 'c':
        if (arg.IsText()) return std::string(arg.Text().substr(0, 1));
        return std::string(1, static_cast<char>(arg.Number()));
    default:  // 's'
        if (arg.IsText()) return std::string(arg.Text());
        // A number given to %s prints as a full 64-bit decimal.
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(arg.Number()));
        return buffer;
    }
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<CFormatArg> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        bool left = false;
        bool zero = false;
        for (; j < format.size() && (format[j] == '-' || format[j] == '0'); ++j) {
            if (format[j] == '-') left = true;
            else zero = true;
        }
        size_t width = 0;
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
            width = width * 10 + static_cast<size_t>(format[j] - '0');
        if (width > 256) width = 256;  // texts come from the string tables; keep them sane
        // A format that ends inside a specification, such as "50%" or "%-5", is copied as written
        // from its '%'.
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        char type = format[j];
        if (type == '%') {
            out += '%';
        } else if (std::string_view("diuxXcs").find(type) != std::string_view::npos) {
            // A conversion without an argument prints nothing.
            if (next != args.end()) out += Pad(Convert(type, *next++), width, left, zero);
        } else {
            // An unknown type such as "%q" is copied as written and takes no argument.
            out.append(format.substr(i, j - i + 1));
        }
        i = j;
    }
    return out;
}
