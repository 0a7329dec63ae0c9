#pragma once
// Every help context the program names: dialogs (DH_), menu entries (MH_),
// windows (WH_), general topics (IH_) and the window system's own dialogs
// (CP).  The help file must hold a topic for each.
#include <array>
#include <string_view>

namespace mivora::help {

inline constexpr std::array<std::string_view, 68> kHelpContexts = {
    "DH_APP_PICKM",   "DH_DATE_JUMP",   "DH_FILE_MANAG",  "DH_FILE_MERGE",  "DH_FILE_OPEN",
    "DH_FILE_PICKS",  "DH_FILE_PRFMT",  "DH_FILE_PRINT",  "DH_FILE_PRNAME", "DH_FILE_SAVE",
    "DH_FILE_SAVEAS", "DH_FILTER",      "DH_HELP_USING",  "DH_LONGNAME",    "DH_OPT_COMM",
    "DH_OPT_COMM_HW", "DH_OPT_CONFIG",  "DH_OPT_DISPLAY", "DH_OPT_FILE",    "DH_OPT_FNAMES",
    "DH_OPT_FORMAT",  "DH_OPT_HHLD",    "DH_OPT_MODEL",   "DH_OPT_PRINT",   "DH_OPT_SCHED",
    "DH_REPEAT",      "DH_SEARCH_FIND", "DH_TRAN_FILE",   "DH_TRAN_RECV",   "DH_TRAN_UPDAT",
    "DH_TRAN_XMIT",   "DH_TRFL_RECV",   "DH_TRFL_XMIT",   "DH_USER_CITY",   "IH_QVX_PIM",
    "MH_EDIT_CLEAR",  "MH_EDIT_COPY",   "MH_EDIT_CUT",    "MH_EDIT_DELREC", "MH_EDIT_DSEL",
    "MH_EDIT_EDREC",  "MH_EDIT_NEWREC", "MH_EDIT_PASTE",  "MH_EDIT_REMDUP", "MH_EDIT_SEL",
    "MH_EDIT_SMODE",  "MH_FILE_ABOUT",  "MH_FILE_INFO",   "MH_FILE_NEW",    "MH_FILE_QUIT",
    "MH_FILE_XLAT",   "MH_SEARCH_NEXT", "WH_1MON_CAL",    "WH_2MON_CAL",    "WH_BUSC_EXP",
    "WH_BUSC_SUM",    "WH_FREE_SUM",    "WH_MEMO_EXP",    "WH_MEMO_SUM",    "WH_PHONE_EXP",
    "WH_PHONE_SUM",   "WH_SCHED_EXP",   "WH_SCHED_SUM",   "WH_TO_DO_EXP",   "WH_TO_DO_SUM",
    "CPCOLOR",        "CPMFILEV",       "CPMFIND",
};

}  // namespace mivora::help
