/* Identifiers of ORVELL's resources, shared by the resource script and the
   code. Plain definitions only: the resource compiler reads this file too. */
#ifndef ORVELL_RESOURCE_IDS_H
#define ORVELL_RESOURCE_IDS_H

/* Dialogs: the configuration dialog and its three information dialogs. */
#define IDD_CONFIGURE 2003
#define IDD_ORDERING_INFO 104
#define IDD_WARRANTY 105
#define IDD_TROUBLESHOOTING 2004

/* Controls of the configuration dialog. */
#define IDC_WARRANTY_BUTTON 5
#define IDC_SAVER_TITLE 1000
#define IDC_DESCRIPTION 1001
#define IDC_HOW_TO_BUTTON 1002
#define IDC_ENABLE_SOUND 1003
#define IDC_TROUBLESHOOTING_BUTTON 1004
#define IDC_PRODUCT_PAGE_BUTTON 1021

/* Controls of the information dialogs. */
#define IDC_WARRANTY_TEXT 1007
#define IDC_DOWNLOAD_BUTTON 1022
#define IDC_MAKER_SITE 1090

/* The format of the configuration dialog's title. */
#define IDS_TITLE_FORMAT 20

/* The warranty and disclaimer text, a resource of type "TEXT". */
#define IDR_WARRANTY_TEXT 100

#endif
