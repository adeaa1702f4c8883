#pragma once
// Setup's four pages, each a modal dialog of its own, shown one after the other.
#include "setup_state.h"

constexpr const char* kSetupCaption = "Verrandor Setup";
constexpr const char* kSetupVersion = "1.2.0.12";
constexpr int kAgreementSize = 65536;  // the agreement holds at most 65535 bytes

// The host-version list: entry i selects row i of the install table.
extern const char* const kHostVersionTexts[kHostVersionCount];

// The program's WinMain: the default folders, then the page loop. Exit code 0 always.
int WINAPI WizardMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AgreementPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK VersionPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ResultPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void LoadAgreementText(HWND page);
void FillVersionCombo(HWND page);
void ReadInstallFolder(HWND page);
// The shell's folder browser over the owner; true and the chosen path in the buffer (at least
// MAX_PATH bytes) when the user chose a folder.
bool BrowseForFolder(HWND owner, char* buffer);
