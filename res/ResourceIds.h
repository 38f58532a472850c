// Every resource id of the program: commands (ID_), dialogs (IDD_), their controls (IDC_)
// and strings (IDS_), with the framework's own ids. The resources of both languages
// (res/ResourceData.inc) and the code use these names.
#pragma once

#include "platform/FrameworkIds.h"

// The main frame's menu, toolbar and accelerators, and its document string.
constexpr UINT IDR_MAINFRAME = 128;

// Commands.
constexpr UINT ID_LOG_START = 32777;
constexpr UINT ID_LOG_STOP = 32778;
constexpr UINT ID_LOG_CLEAR = 32779;
constexpr UINT ID_CONNECT = 32780;
constexpr UINT ID_DISCONNECT = 32781;
constexpr UINT ID_CLEAR_BUFFER = 32783;
constexpr UINT ID_BUFFER = 32789;
constexpr UINT ID_FONT = 32790;
constexpr UINT ID_BACK_COLOR = 32791;
constexpr UINT ID_REFRESH = 32806;
constexpr UINT ID_ADDRESS = 32808;
constexpr UINT ID_DOWNLOAD = 32810;
constexpr UINT ID_LOG_FOLDER = 32812;
constexpr UINT ID_LATTICE = 32814;
constexpr UINT ID_KEEPALIVE = 32816;
constexpr UINT ID_STOWAGE = 32817;
constexpr UINT ID_ESCAPE_SEQUENCES = 32818;
constexpr UINT ID_LOG_RAW = 32819;
// Sessions that survive board reboots, and the time of each line.
constexpr UINT ID_AUTO_RECONNECT = 32850;
constexpr UINT ID_WAIT_STOP = 32851;
constexpr UINT ID_WAIT_START = 32852;
constexpr UINT ID_TIMES_OFF = 32853;  // the gutter's modes in TSVIEW order
constexpr UINT ID_TIMES_ABSOLUTE = 32854;
constexpr UINT ID_TIMES_RELATIVE = 32855;
constexpr UINT ID_TIMES_DELTA = 32856;
constexpr UINT ID_TIMES_NEXT = 32857;
constexpr UINT ID_SET_MARK = 32858;
constexpr UINT ID_COPY_WITH_TIMES = 32859;
constexpr UINT ID_LOG_TIMES_OFF = 32860;  // the log's times in TSLOG order
constexpr UINT ID_LOG_TIMES_ABSOLUTE = 32861;
constexpr UINT ID_LOG_TIMES_RELATIVE = 32862;
constexpr UINT ID_LOG_HEADER = 32863;
constexpr UINT ID_SERIAL_PORT = 32870;
constexpr UINT ID_SEND_BREAK = 32871;
constexpr UINT ID_TOGGLE_DTR = 32872;
constexpr UINT ID_TOGGLE_RTS = 32873;
constexpr UINT ID_FIND = 32830;
constexpr UINT ID_ATTENTION = 32831;
constexpr UINT ID_ATTENTION_NEXT = 32832;
constexpr UINT ID_ATTENTION_MARK = 32833;
constexpr UINT ID_PASTE_SETTINGS = 32834;
// Keys only (Shift+Page Up, Page Down, Home, End): the view scrolls, nothing is sent.
constexpr UINT ID_SCROLL_PAGE_UP = 32835;
constexpr UINT ID_SCROLL_PAGE_DOWN = 32836;
constexpr UINT ID_SCROLL_OLDEST = 32837;
constexpr UINT ID_SCROLL_CURRENT = 32838;

// Dialogs.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_BUFFER = 131;
constexpr UINT IDD_ADDRESS = 134;
constexpr UINT IDD_HISTORY = 135;
constexpr UINT IDD_BOARD = 136;
constexpr UINT IDD_DOWNLOAD = 138;
constexpr UINT IDD_TCONNECT = 139;
constexpr UINT IDD_STOWAGE = 140;
constexpr UINT IDD_KEEPALIVE = 141;
constexpr UINT IDD_SERIAL_PORT = 170;
constexpr UINT IDD_ATTENTION = 160;
constexpr UINT IDD_PASTE = 161;

// Controls; dialogs share numbers, as their templates do.
constexpr int IDC_LINES = 1002;           // buffer
constexpr int IDC_SPIN_LINES = 1003;      // buffer
constexpr int IDC_COLUMNS = 1010;         // buffer
constexpr int IDC_SPIN_COLUMNS = 1011;    // buffer
constexpr int IDC_PORT = 1014;            // address, remote terminal
constexpr int IDC_ADDRESS = 1015;         // address
constexpr int IDC_HISTORY_COUNT = 1016;   // buffer
constexpr int IDC_DOWNLOAD_CHECK = 1016;  // download
constexpr int IDC_SPIN_HISTORY = 1017;    // buffer
constexpr int IDC_HISTORY_LIST = 1018;    // history
constexpr int IDC_BOARD = 1019;           // board choice
constexpr int IDC_FILE = 1020;            // download
constexpr int IDC_TC_ADDRESS = 1020;      // remote terminal
constexpr int IDC_ROOT = 1020;            // network disk
constexpr int IDC_BROWSE = 1021;          // download, network disk
constexpr int IDC_CHANNEL = 1021;         // remote terminal
constexpr int IDC_RUN = 1024;             // download
constexpr int IDC_KEEPALIVE_CHECK = 1024; // keep-alive
constexpr int IDC_STACK_SIZE = 1025;      // download
constexpr int IDC_INTERVAL = 1025;        // keep-alive
constexpr int IDC_RESET = 1026;           // download
constexpr int IDC_STATUS = 1030;          // download
constexpr int IDC_IGNORED_SEQUENCES = 1040; // about
constexpr int IDC_SERIAL_USE = 1200;      // serial port
constexpr int IDC_SERIAL_DEVICE = 1201;   // serial port
constexpr int IDC_SERIAL_BAUD = 1202;     // serial port
constexpr int IDC_SERIAL_DATA_BITS = 1203; // serial port
constexpr int IDC_SERIAL_PARITY = 1204;   // serial port
constexpr int IDC_SERIAL_STOP_BITS = 1205; // serial port
constexpr int IDC_SERIAL_FLOW = 1206;     // serial port
constexpr int IDC_SERIAL_DTR = 1207;      // serial port
constexpr int IDC_SERIAL_RTS = 1208;      // serial port
// Attention lines: a pattern and its regular-expression box per row.
constexpr int kAttentionRows = 8;
constexpr int IDC_ATTENTION_PATTERN = 1100;  // .. 1107
constexpr int IDC_ATTENTION_REGEX = 1110;    // .. 1117
constexpr int IDC_ATTENTION_COLOUR = 1120;
constexpr int IDC_ATTENTION_NOTE = 1121;
constexpr int IDC_PASTE_PACE = 1130;         // paste
constexpr int IDC_PASTE_DELAY = 1131;        // paste
constexpr int IDC_PASTE_CR = 1132;           // paste

// Strings.
constexpr unsigned IDS_STATUS_DISCONNECTED = 101;
constexpr unsigned IDS_LOG_PANE_OFF = 102;
constexpr unsigned IDS_ENTER_FILE_NAME = 103;
constexpr unsigned IDS_DOWNLOAD_ERROR = 104;
constexpr unsigned IDS_DOWNLOAD_OK = 105;
constexpr unsigned IDS_ENTER_STACK_SIZE = 106;
constexpr unsigned IDS_BAD_STACK_SIZE = 107;
constexpr unsigned IDS_RESET_FAILED = 108;
constexpr unsigned IDS_RESET_OK = 109;
constexpr unsigned IDS_DOWNLOAD_CAPTION = 110;
constexpr unsigned IDS_LOG_FOLDER_TITLE = 111;
constexpr unsigned IDS_RECONNECT_PROMPT = 112;
constexpr unsigned IDS_TCONNECT_CAPTION = 113;
constexpr unsigned IDS_ENTER_INTERVAL = 114;
constexpr unsigned IDS_KEEPALIVE_CAPTION = 115;
constexpr unsigned IDS_ROOT_FOLDER_TITLE = 116;
constexpr unsigned IDS_NO_DOWNLOAD = 117;
constexpr unsigned IDS_IGNORED_SEQUENCES = 118;
constexpr unsigned IDS_HISTORY_CAPTION = 133;
constexpr unsigned IDS_BOARD_ITEM = 134;
constexpr unsigned IDS_BOARD_CAPTION = 135;
constexpr unsigned IDS_BAD_BOARD = 136;
constexpr unsigned IDS_BUFFER_CAPTION = 137;
constexpr unsigned IDS_BAD_INPUT = 138;
constexpr unsigned IDS_SEND_ERROR = 141;
constexpr unsigned IDS_SOCKET_CREATE_ERROR = 142;
constexpr unsigned IDS_CONNECT_ERROR_QUIT = 143;
constexpr unsigned IDS_CONNECT_ERROR = 144;
constexpr unsigned IDS_ADDRESS_CAPTION = 145;
constexpr unsigned IDS_NO_SLOT_FOLDER = 150;
constexpr unsigned IDS_LOG_OPEN_ERROR = 151;
constexpr unsigned IDS_PATH_TOO_LONG = 152;
constexpr unsigned IDS_SERIAL_BUSY = 160;
constexpr unsigned IDS_SERIAL_MISSING = 161;
constexpr unsigned IDS_SERIAL_JOIN_GROUP = 162;
constexpr unsigned IDS_SERIAL_LOG_IN_AGAIN = 163;
constexpr unsigned IDS_SERIAL_OWNER_ONLY = 164;
constexpr unsigned IDS_SERIAL_NOT_SERIAL = 165;
constexpr unsigned IDS_SERIAL_SETTINGS_REFUSED = 166;
constexpr unsigned IDS_SERIAL_OPEN_ERROR = 167;
// Planted files, huge inputs and failing disks.
constexpr unsigned IDS_LOG_NOT_REGULAR = 290;
constexpr unsigned IDS_LOG_NOT_OWNED = 291;
constexpr unsigned IDS_LOG_LINKED = 292;
constexpr unsigned IDS_LOG_WRITE_ERROR = 293;
constexpr unsigned IDS_SETTINGS_NOT_SAVED = 294;
constexpr unsigned IDS_SETTINGS_SET_ASIDE = 295;
constexpr unsigned IDS_NO_FREE_SLOT = 296;
constexpr unsigned IDS_SLOT_TABLE_ERROR = 297;
constexpr unsigned IDS_PASTE_TOO_LARGE = 298;
constexpr unsigned IDS_HISTORY_SHORTENED = 299;
constexpr unsigned IDS_SETTINGS_READ_ONLY = 300;
constexpr unsigned IDS_SEPARATOR_CLOSED = 230;
constexpr unsigned IDS_SEPARATOR_CONNECTED = 231;
constexpr unsigned IDS_SEPARATOR_CONNECTED_AFTER = 232;
constexpr unsigned IDS_SEPARATOR_RESET = 233;
constexpr unsigned IDS_WAITING = 234;
constexpr unsigned IDS_KEY_REFUSED = 235;
constexpr unsigned IDS_WAIT_STOPPED = 236;
constexpr unsigned IDS_MARK_SET = 237;
constexpr unsigned IDS_SERIAL_CAPTION = 260;
constexpr unsigned IDS_SERIAL_ENTER_DEVICE = 261;
constexpr unsigned IDS_SERIAL_BAD_BAUD = 262;
constexpr unsigned IDS_SERIAL_NO_MODEM_LINES = 263;
constexpr unsigned IDS_SERIAL_LINE_ERROR = 264;
// The parity choices in the order of SerialParity's letters N, E, O, M, S.
constexpr unsigned IDS_PARITY_NONE = 265;
constexpr unsigned IDS_PARITY_EVEN = 266;
constexpr unsigned IDS_PARITY_ODD = 267;
constexpr unsigned IDS_PARITY_MARK = 268;
constexpr unsigned IDS_PARITY_SPACE = 269;
// The flow control choices in the order of SerialFlow.
constexpr unsigned IDS_FLOW_NONE = 270;
constexpr unsigned IDS_FLOW_RTS_CTS = 271;
constexpr unsigned IDS_FLOW_XON_XOFF = 272;
constexpr unsigned IDS_FIND_LABEL = 200;
constexpr unsigned IDS_FIND_REGEX = 201;
constexpr unsigned IDS_FIND_MATCH_CASE = 202;
constexpr unsigned IDS_FIND_PREVIOUS = 203;
constexpr unsigned IDS_FIND_NEXT = 204;
constexpr unsigned IDS_FIND_CLOSE = 205;
constexpr unsigned IDS_FIND_COUNT = 206;
constexpr unsigned IDS_FIND_COUNTING = 207;
constexpr unsigned IDS_FIND_NONE = 208;
constexpr unsigned IDS_FIND_REGEX_ERROR = 209;
constexpr unsigned IDS_FIND_TOO_COMPLEX = 220;
constexpr unsigned IDS_ATTENTION_TOO_COMPLEX = 221;
constexpr unsigned IDS_PASTE_ASK_PACE = 210;
constexpr unsigned IDS_PASTE_PROGRESS = 211;
constexpr unsigned IDS_PASTE_STOPPED = 212;
constexpr unsigned IDS_PASTE_DONE = 213;
constexpr unsigned IDS_PASTE_UNMAPPABLE_ASK = 214;
constexpr unsigned IDS_ATTENTION_PANE = 215;
constexpr unsigned IDS_ATTENTION_BAD_PATTERN = 216;
constexpr unsigned IDS_PASTE_PACE_NEVER = 217;
constexpr unsigned IDS_PASTE_PACE_ASK = 218;
constexpr unsigned IDS_PASTE_PACE_ALWAYS = 219;
