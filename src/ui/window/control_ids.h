// The IDs of the main window's controls.
#pragma once

#include <array>

namespace vantrel::ui::id {

inline constexpr int kLogOffset = 1025;      // hidden edit: the log offset to fetch
inline constexpr int kLogFetchCount = 1026;  // hidden edit: the log count to fetch
inline constexpr int kLogFetch = 1027;
inline constexpr int kAdapterList = 1028;
inline constexpr int kAddress = 1029;
inline constexpr int kConnect = 1030;
inline constexpr int kTrace = 1031;
inline constexpr int kWriteSettings = 1032;
inline constexpr int kPingHost1 = 1033;  // to 1036
inline constexpr int kPingTimeout = 1037;
inline constexpr int kPingInterval = 1038;
inline constexpr int kPingErrorCount = 1039;
inline constexpr int kLogCountText = 1040;
inline constexpr int kDeviceClock = 1041;
inline constexpr int kPcClock = 1042;
inline constexpr int kOffset = 1043;
inline constexpr int kSyncClock = 1044;
inline constexpr int kNtpServer1 = 1045;  // to 1047
inline constexpr int kPingAction = 1048;
inline constexpr int kPingTarget = 1049;
inline constexpr int kConnectionStatus = 1051;
inline constexpr int kStatusLine = 1052;
inline constexpr int kBusyBar = 1053;
inline constexpr int kBuzzerTest = 1054;
inline constexpr int kLinkGroup = 1070;
inline constexpr int kPingGroup = 1071;
inline constexpr int kPingLabelFirst = 1072;  // to 1080
inline constexpr int kPingLabelLast = 1080;
inline constexpr int kNtpGroup = 1081;
inline constexpr int kNtpLabel1 = 1082;  // to 1084
inline constexpr int kLogGroup = 1085;
inline constexpr int kBuzzerGroup = 1086;
inline constexpr int kClockGroup = 1087;
inline constexpr int kOffsetLabel = 1088;
inline constexpr int kPcClockLabel = 1089;
inline constexpr int kDeviceClockLabel = 1090;
inline constexpr int kLogDelete = 1091;

// The controls of one buzzer-linkage row.
struct LinkRowIds {
  int check;       // the row's check box
  int continuous;  // "連続"
  int timed;       // "指定時間 (秒)"
  int seconds;     // the seconds edit
};

inline constexpr std::array<LinkRowIds, 8> kLinkRows = {{
    {1000, 1001, 1002, 1003},
    {1005, 1006, 1007, 1008},
    {1010, 1011, 1012, 1013},
    {1015, 1016, 1017, 1018},
    {1020, 1021, 1022, 1023},
    {1055, 1056, 1057, 1058},
    {1060, 1061, 1062, 1063},
    {1065, 1066, 1067, 1068},
}};

}  // namespace vantrel::ui::id
