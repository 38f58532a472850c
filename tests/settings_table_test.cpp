// The table of instance settings: what it writes and when.
#include <gtest/gtest.h>

#include "app/SettingsTable.h"

namespace {

std::vector<std::string> Names(const std::vector<RegValue>& values) {
    std::vector<std::string> names;
    for (const RegValue& v : values) names.push_back(v.name);
    return names;
}

TEST(SettingsTableTest, WritesTheInstanceValuesInTheKeysOrder) {
    const CSettingsRecord defaults;
    const std::vector<std::string> board = {"FTYPE", "FSIZE", "FCSET", "FCOL",   "BKCOL",     "SX",
                                            "SY",    "W",     "H",     "BFXSZ",  "BFYSZ",     "RSVNUM",
                                            "tc_ipaddr", "tc_ch", "tc_port", "KeepAlive", "KeepAliveInterval"};
    EXPECT_EQ(Names(SettingsToWrite(defaults, false, InstanceSettings())), board);
    std::vector<std::string> network = board;
    network.insert(network.begin() + 12, {"IPADR", "PORT"});
    EXPECT_EQ(Names(SettingsToWrite(defaults, true, InstanceSettings())), network);
}

// A setting written only when it differs from its default leaves a store that never used it
// as it was.
TEST(SettingsTableTest, ARowWrittenWhenChangedIsLeftOutAtItsDefault) {
    CSetting number{"PASTEPACE", &CSettingsRecord::m_nTcChannel, 1};
    number.write = SettingWrite::WhenChanged;
    CSetting text{"SERFMT", &CSettingsRecord::m_szTcIPAddress, 0, "8N1"};
    text.write = SettingWrite::WhenChanged;
    const std::vector<CSetting> table = {number, text};

    CSettingsRecord record;
    for (const CSetting& row : table) row.SetDefault(record);
    EXPECT_TRUE(SettingsToWrite(record, true, table).empty());

    // Back at its default, a value the store holds is written, so that the default lasts.
    const std::vector<RegValue> back =
        SettingsToWrite(record, true, table, [](const std::string& name) { return name == "SERFMT"; });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].text, "8N1");

    record.m_nTcChannel = 0;
    std::snprintf(record.m_szTcIPAddress, sizeof record.m_szTcIPAddress, "7E1");
    const std::vector<RegValue> values = SettingsToWrite(record, true, table);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "PASTEPACE");
    EXPECT_EQ(values[0].type, RegValue::Type::Dword);
    EXPECT_EQ(values[0].number, 0u);
    EXPECT_EQ(values[1].name, "SERFMT");
    EXPECT_EQ(values[1].type, RegValue::Type::String);
    EXPECT_EQ(values[1].text, "7E1");
}

// The escape-sequence switch and the raw log are written last, and only once changed: the
// table test above shows them left out at their defaults.
TEST(SettingsTableTest, EscapeSequencesOffAndTheRawLogAreWrittenAfterTheOthers) {
    CSettingsRecord record;
    record.m_bEscapeSequences = 0;
    record.m_bLogRaw = 1;
    const std::vector<RegValue> values = SettingsToWrite(record, false, InstanceSettings());
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[values.size() - 2].name, "ESCSEQ");
    EXPECT_EQ(values[values.size() - 2].number, 0u);
    EXPECT_EQ(values.back().name, "LOGRAW");
    EXPECT_EQ(values.back().number, 1u);
}

TEST(SettingsTableTest, AnEmptyFontFaceIsWrittenAsTheDefault) {
    CSettingsRecord record;
    record.m_szFontFace[0] = '\0';
    const std::vector<RegValue> values = SettingsToWrite(record, false, InstanceSettings());
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0].name, "FTYPE");
    EXPECT_EQ(values[0].text, "Terminal");
}

// The reconnect and time settings are written only once used, at the end of the key.
TEST(SettingsTableTest, SessionAndTimeSettingsAreWrittenOnlyWhenUsed) {
    CSettingsRecord record;
    record.m_nAutoConnect = 1;
    record.m_nTimeView = 2;
    const std::vector<RegValue> values = SettingsToWrite(record, false, InstanceSettings());
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[values.size() - 2].name, "AUTOCONN");
    EXPECT_EQ(values[values.size() - 2].number, 1u);
    EXPECT_EQ(values.back().name, "TSVIEW");
    EXPECT_EQ(values.back().number, 2u);
}

}  // namespace
