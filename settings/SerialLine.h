// The serial line of the settings record (BAUD, SERFMT, FLOW, DTRRTS) as the port takes it.
#pragma once

#include "settings/SettingsRecord.h"
#include "platform/SerialSettings.h"

// A stored value out of range gives its field the default (see SerialSettingsFromStore).
SerialSettings SerialLineSettings(const CSettingsRecord& record);
void StoreSerialLine(CSettingsRecord& record, const SerialSettings& line);
