// String table ids.
#pragma once

// These ids carry the same numbers as their namesakes in res/ResourceIds.h.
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
// 128 is the same number as IDR_MAINFRAME in res/ResourceIds.h.
constexpr unsigned IDS_DOCUMENT = 128;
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
// res/ResourceIds.h has no id of this name; its nearest, IDS_PASTE_UNMAPPABLE_ASK, is 214.
constexpr unsigned IDS_PASTE_UNMAPPABLE = 146;
constexpr unsigned IDS_NO_SLOT_FOLDER = 150;
constexpr unsigned IDS_LOG_OPEN_ERROR = 151;
constexpr unsigned IDS_PATH_TOO_LONG = 152;
// Lies far above the other string ids, which run from 101 to 152.
constexpr unsigned IDS_READY = 57345;
