#pragma once
// Resource and control ids of Setup's pages, and the results with which a page ends.
constexpr int IDD_WELCOME = 129, IDD_AGREEMENT = 130, IDD_VERSION = 131, IDD_RESULT = 132;
constexpr int IDB_WELCOME = 130, IDB_RESULT = 133, IDB_AGREEMENT = 134, IDB_VERSION = 135;
constexpr int IDR_AGREEMENT = 131;  // of type "TEXT"

constexpr int IDC_TEXT = 1004;     // the agreement (page 1) and the result log (page 3)
constexpr int IDC_CANCEL = 1005;
constexpr int IDC_NEXT = 1006;     // "Next >", "I Agree", "Setup", "Exit"
constexpr int IDC_VERSIONS = 1007;
constexpr int IDC_BACK = 1008;
constexpr int IDC_PATH = 1009;
constexpr int IDC_BROWSE = 1010;
constexpr int IDC_VERSION_TEXT = 1011;

constexpr int kPageCancel = 0, kPageBack = 1, kPageNext = 2;
constexpr int kPageCount = 4;
