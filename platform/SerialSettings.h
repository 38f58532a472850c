// The line settings of a serial port and the "8N1" text that names its character format
// (data bits, parity letter, stop bits).
#pragma once

#include <string>
#include <string_view>

enum class SerialParity : char { None = 'N', Even = 'E', Odd = 'O', Mark = 'M', Space = 'S' };

// The numbers are the ones the settings store keeps.
enum class SerialFlow : unsigned { None = 0, RtsCts = 1, XonXoff = 2 };

struct SerialSettings {
    unsigned baud = 115200;  // any rate; one without a Bxxx constant is set as a custom rate
    int dataBits = 8;        // 5 to 8
    SerialParity parity = SerialParity::None;
    int stopBits = 1;  // 1 or 2
    SerialFlow flow = SerialFlow::None;
    // The modem lines as they are put right after the port is opened (many adapters reset
    // the board through them).
    bool dtrOn = true;
    bool rtsOn = true;

    bool operator==(const SerialSettings& other) const;
    bool operator!=(const SerialSettings& other) const { return !(*this == other); }
};

// Reads "8N1": data bits 5 to 8, parity N, E, O, M or S (either case), stop bits 1 or 2.
// Any other text leaves the default 8N1 in `settings` and returns false.
bool ParseSerialFormat(std::string_view text, SerialSettings& settings);
// "8N1" for the settings' data bits, parity and stop bits.
std::string FormatSerialFormat(const SerialSettings& settings);

// The settings from the values the store keeps: the rate (0 = the default), the format
// text, the flow control number and the modem-line bits (bit 0 DTR on, bit 1 RTS on).
// A value out of range gives that field its default.
SerialSettings SerialSettingsFromStore(unsigned baud, std::string_view format, unsigned flow, unsigned modemLines);
unsigned SerialModemLineBits(const SerialSettings& settings);
