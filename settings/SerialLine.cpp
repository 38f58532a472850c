/*
 * Converts the record's serial-line members to a SerialSettings and back, casting between its ints
 * and the settings' unsigned fields.
 */
#include "settings/SerialLine.h"

#include <cstdio>

SerialSettings SerialLineSettings(const CSettingsRecord& record) {
    return SerialSettingsFromStore(static_cast<unsigned>(record.m_nBaud), record.m_szSerialFormat,
                                   static_cast<unsigned>(record.m_nFlowControl), static_cast<unsigned>(record.m_nModemLines));
}

void StoreSerialLine(CSettingsRecord& record, const SerialSettings& line) {
    record.m_nBaud = static_cast<int>(line.baud);
    // The member's size bounds snprintf, so a long format string is cut to fit and still ends in a
    // NUL.
    std::snprintf(record.m_szSerialFormat, sizeof record.m_szSerialFormat, "%s", FormatSerialFormat(line).c_str());
    record.m_nFlowControl = static_cast<int>(line.flow);
    record.m_nModemLines = static_cast<int>(SerialModemLineBits(line));
}
