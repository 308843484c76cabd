// The setup window's dialog and controls, for its resource script, its
// code and the tests that drive it.
#pragma once

#define IDD_SETUP 100
#define IDC_SETUP_TITLE 1001
#define IDC_SETUP_DESCRIPTION 1002
#define IDC_SETUP_PICTURES 1003
#define IDC_SETUP_PLACES 1004
#define IDC_SETUP_DONE 1005
#define IDC_SETUP_SELECT 1006
#define IDC_SETUP_TRY 1007
#define IDC_SETUP_CLOSE 1008
#define IDC_SETUP_PROGRESS 1009
#define IDC_SETUP_STATUS 1010
