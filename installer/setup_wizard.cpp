/*
 * Runs Setup as a loop over four modal dialogs. Each page procedure ends its dialog with a back,
 * next or cancel result, and WizardMain turns that into a new currentPage or an exit. The default
 * folders are found before the first page, since the version page offers them. That page sets
 * selectedVersion and installFolder and runs the installation itself, leaving resultLog for the
 * last page to show.
 */
#include "setup_wizard.h"

#include <cstring>

#include "install_table.h"
#include "setup_ids.h"

// The texts are already in ascending order, so the sorting combo box keeps entry i at position i.
// An entry that sorted elsewhere would make a selection install another row's files.
const char* const kHostVersionTexts[kHostVersionCount] = {
    "3d max 2008 32bit", "3d max 2008 64bit", "3d max 2009 32bit", "3d max 2009 64bit", "3d max 2010 32bit",
    "3d max 2010 64bit", "3d max 2011 32bit", "3d max 2011 64bit", "3d max 2012 32bit", "3d max 2012 64bit",
    "3d max 2013 32bit", "3d max 2013 64bit", "3d max 2014 64bit"};

namespace {
// The command a button or the close box sends, or -1.
int Command(UINT message, WPARAM wParam) {
  if (message == WM_CLOSE) return IDC_CANCEL;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) return LOWORD(wParam);
  return -1;
}

void EnableVersionButtons(HWND page, bool enable) {
  EnableWindow(GetDlgItem(page, IDC_NEXT), enable ? TRUE : FALSE);
  EnableWindow(GetDlgItem(page, IDC_BROWSE), enable ? TRUE : FALSE);
}
}  // namespace

int WINAPI WizardMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Indexed by currentPage, like the dialog ids from IDD_WELCOME on, so both must keep the same
  // order.
  static const DLGPROC pages[kPageCount] = {WelcomePageProc, AgreementPageProc, VersionPageProc, ResultPageProc};
  programInstance = instance;
  FindDefaultFolders();
  for (;;) {
    if (currentPage < 0 || currentPage >= kPageCount) return 0;
    const INT_PTR result =
        DialogBoxParam(programInstance, MAKEINTRESOURCE(IDD_WELCOME + currentPage), nullptr, pages[currentPage], 0);
    if (result < 0) return 0;  // the page could not be shown
    if (result == kPageBack) {
      --currentPage;
    } else if (result == kPageNext) {
      ++currentPage;
    } else if (result == kPageCancel) {
      // The result page leaves without a question. On earlier pages, answering No keeps
      // currentPage, and the loop opens the same page again.
      if (currentPage >= 3) return 0;
      if (MessageBox(nullptr, "Do you want to exit?", kSetupCaption, MB_YESNO) != IDNO) return 0;
    }
  }
}

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(page, IDC_VERSION_TEXT, kSetupVersion);
    return TRUE;
  }
  switch (Command(message, wParam)) {
    case IDC_NEXT: EndDialog(page, kPageNext); return TRUE;
    case IDC_CANCEL: EndDialog(page, kPageCancel); return TRUE;
    default: return FALSE;
  }
}

void LoadAgreementText(HWND page) {
  // Static, so that 64 KB do not go on the stack.
  static char text[kAgreementSize];
  HRSRC found = FindResourceA(programInstance, MAKEINTRESOURCE(IDR_AGREEMENT), "TEXT");
  HGLOBAL loaded = found ? LoadResource(programInstance, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return;
  // At most 65535 bytes and the terminator, whatever the resource's size.
  const size_t size = std::min<size_t>(SizeofResource(programInstance, found), sizeof text - 1);
  std::memcpy(text, bytes, size);
  text[size] = '\0';
  SetDlgItemText(page, IDC_TEXT, text);
  FreeResource(loaded);
}

INT_PTR CALLBACK AgreementPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    LoadAgreementText(page);
    return TRUE;
  }
  switch (Command(message, wParam)) {
    case IDC_NEXT: EndDialog(page, kPageNext); return TRUE;
    case IDC_BACK: EndDialog(page, kPageBack); return TRUE;
    case IDC_CANCEL: EndDialog(page, kPageCancel); return TRUE;
    default: return FALSE;
  }
}

void FillVersionCombo(HWND page) {
  const HWND combo = GetDlgItem(page, IDC_VERSIONS);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const char* text : kHostVersionTexts) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // With no version chosen, -1 is sent, which clears the selection.
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(selectedVersion)), 0);
}

void ReadInstallFolder(HWND page) {
  GetDlgItemText(page, IDC_PATH, installFolder, sizeof installFolder);
  const size_t length = std::strlen(installFolder);
  // One trailing backslash is dropped because the table's paths begin with one: "C:\" becomes
  // "C:", and the joined path starts "C:\plugins".
  if (length > 0 && installFolder[length - 1] == '\\') installFolder[length - 1] = '\0';
}

bool BrowseForFolder(HWND owner, char* buffer) {
  BROWSEINFOA info;
  info.hwndOwner = owner;
  info.lpszTitle = "Select Folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
  if (chosen == nullptr) return false;
  // The result is kept so that the item list, which the caller owns, is freed on success and on
  // failure alike. False also covers a chosen item without a file system path.
  const bool found = SHGetPathFromIDListA(chosen, buffer) != FALSE;
  CoTaskMemFree(chosen);
  return found;
}

INT_PTR CALLBACK VersionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    FillVersionCombo(page);
    const bool chosen = selectedVersion >= 0;
    EnableVersionButtons(page, chosen);
    // Coming back to this page restores the path that Back stored, not the version's default
    // folder.
    if (chosen) SetDlgItemText(page, IDC_PATH, installFolder);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_VERSIONS && HIWORD(wParam) == CBN_SELCHANGE) {
    const LRESULT chosen = SendDlgItemMessage(page, IDC_VERSIONS, CB_GETCURSEL, 0, 0);
    // The combo box answers -1 when nothing is selected; the buttons and the path then stay as
    // they are.
    if (chosen < 0 || chosen >= kHostVersionCount) return TRUE;
    EnableVersionButtons(page, true);
    selectedVersion = static_cast<int32_t>(chosen);
    // Choosing a version replaces whatever path was typed before.
    SetDlgItemText(page, IDC_PATH, defaultFolders[selectedVersion]);
    return TRUE;
  }
  switch (Command(message, wParam)) {
    case IDC_BROWSE: {
      char folder[kFolderSize];
      if (BrowseForFolder(page, folder)) SetDlgItemText(page, IDC_PATH, folder);
      return TRUE;
    }
    case IDC_BACK:
      // The page lives until this procedure returns: the path is read after ending it.
      EndDialog(page, kPageBack);
      ReadInstallFolder(page);
      return TRUE;
    case IDC_NEXT:
      // EndDialog only marks the dialog as ending, so the path can still be read. The folder must
      // be read before InstallFiles uses it, and the copying finishes before DialogBoxParam
      // returns, so the result page finds a complete log.
      EndDialog(page, kPageNext);
      ReadInstallFolder(page);
      InstallFiles();
      return TRUE;
    case IDC_CANCEL: EndDialog(page, kPageCancel); return TRUE;
    default: return FALSE;
  }
}

INT_PTR CALLBACK ResultPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (resultLog[0] != '\0') {
      SetDlgItemText(page, IDC_TEXT, resultLog);
      const int length = GetWindowTextLength(GetDlgItem(page, IDC_TEXT));
      // Setting both ends of the selection to the text length puts the caret at the end, and the
      // scroll then brings the closing message into view.
      SendDlgItemMessage(page, IDC_TEXT, EM_SETSEL, static_cast<WPARAM>(length), length);
      SendDlgItemMessage(page, IDC_TEXT, EM_SCROLLCARET, 0, 0);
    }
    return TRUE;
  }
  switch (Command(message, wParam)) {
    case IDC_NEXT:
    // Both ways out send kPageCancel, which WizardMain takes as the exit on page 3.
    case IDC_CANCEL: EndDialog(page, kPageCancel); return TRUE;
    default: return FALSE;
  }
}
