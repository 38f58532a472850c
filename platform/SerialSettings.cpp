/*
 * Converts serial line settings to and from the "8N1" format text and the plain numbers the
 * settings store keeps. ParseSerialFormat checks the whole text before writing anything, then
 * writes either all three parsed fields or all three defaults, so a half-read format never
 * remains. SerialSettingsFromStore builds on it, and SerialModemLineBits packs DTR and RTS into
 * the bits that SerialSettingsFromStore reads back.
 */
#include "platform/SerialSettings.h"

#include <cctype>

namespace {

// Compares the upper-cased letter with each enumerator's own character value, so 'e' gives Even;
// any other letter returns false and leaves `parity` as it was.
bool ParityFromLetter(char letter, SerialParity& parity) {
    for (SerialParity candidate : {SerialParity::None, SerialParity::Even, SerialParity::Odd, SerialParity::Mark,
                                   SerialParity::Space}) {
        if (static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) == static_cast<char>(candidate)) {
            parity = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

bool SerialSettings::operator==(const SerialSettings& other) const {
    return baud == other.baud && dataBits == other.dataBits && parity == other.parity && stopBits == other.stopBits &&
           flow == other.flow && dtrOn == other.dtrOn && rtsOn == other.rtsOn;
}

bool ParseSerialFormat(std::string_view text, SerialSettings& settings) {
    SerialParity parity = SerialParity::None;
    // Example "7e2": '7' is in range, 'e' gives Even and '2' is allowed, so the result is 7 data
    // bits, Even, 2 stop bits; "9N1" or "8N" writes 8, None, 1 instead.
    const bool valid = text.size() == 3 && text[0] >= '5' && text[0] <= '8' && ParityFromLetter(text[1], parity) &&
                       (text[2] == '1' || text[2] == '2');
    const SerialSettings defaults;
    settings.dataBits = valid ? text[0] - '0' : defaults.dataBits;
    settings.parity = valid ? parity : defaults.parity;
    settings.stopBits = valid ? text[2] - '0' : defaults.stopBits;
    return valid;
}

std::string FormatSerialFormat(const SerialSettings& settings) {
    return {static_cast<char>('0' + settings.dataBits), static_cast<char>(settings.parity),
            static_cast<char>('0' + settings.stopBits)};
}

SerialSettings SerialSettingsFromStore(unsigned baud, std::string_view format, unsigned flow, unsigned modemLines) {
    SerialSettings settings;
    // A bad format text still resets the format to 8N1, while the rate, flow and modem lines come
    // from their own arguments; e.g. modemLines 2 gives DTR off and RTS on.
    if (baud != 0) settings.baud = baud;
    ParseSerialFormat(format, settings);
    if (flow <= static_cast<unsigned>(SerialFlow::XonXoff)) settings.flow = static_cast<SerialFlow>(flow);
    settings.dtrOn = (modemLines & 1u) != 0;
    settings.rtsOn = (modemLines & 2u) != 0;
    return settings;
}

unsigned SerialModemLineBits(const SerialSettings& settings) {
    return (settings.dtrOn ? 1u : 0u) | (settings.rtsOn ? 2u : 0u);
}
