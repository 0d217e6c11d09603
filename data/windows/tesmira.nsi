; The Windows installer, tesmira-setup.exe, made with NSIS (makensis -INPUTCHARSET UTF8):
; installs tesmira.exe and the files beside it for the current user (in
; %LOCALAPPDATA%\Programs\Тесмира) or for all users (in %ProgramFiles%\Тесмира), a Start-menu
; entry, an uninstaller listed in "Apps & features", and Тесмира in Explorer's "Open with" for
; every file. Nothing else is touched: no desktop icon, no default program of any file type, no
; PATH.
;
; Defined on the command line: VERSION (1.0.0), FILE_VERSION (1.0.0.0), FILES (an include file
; with the macros TesmiraInstallFiles and TesmiraDeleteFiles, made by cmake/windows-installer.cmake),
; LICENSE (the licence text), ICON (the program icon), OUTFILE.
;
; Silent: tesmira-setup.exe /S installs for all users when run as an administrator and for the
; current user otherwise; /CurrentUser or /AllUsers chooses. The uninstaller takes /S too.

Unicode true
Target amd64-unicode
ManifestSupportedOS Win10
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Тесмира"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesmira"
!define PUBLISHER "The Тесмира developers"
; "Open with": the program registered under its file name, which Explorer lists for any file
; in its "Open with" dialog, and named in the list of programs offered for every file type, which
; puts it into the "Open with" submenu of any file. Neither makes it any type's default.
!define CLASSES "Software\Classes"
!define APPLICATION_KEY "${CLASSES}\Applications\tesmira.exe"
!define OPEN_WITH_KEY "${CLASSES}\*\OpenWithList\tesmira.exe"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!include MultiUser.nsh
!include MUI2.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
RequestExecutionLevel user
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "${PRODUCT}: установка"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Copyright © 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
  !insertmacro TesmiraInstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tesmira.exe"
  ; SHCTX is HKCU for the current user, HKLM for all users.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tesmira.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; SHCTX\Software\Classes is HKEY_CLASSES_ROOT for this user, or for all users.
  WriteRegStr SHCTX "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr SHCTX "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tesmira.exe" "%1"'
  WriteRegStr SHCTX "${OPEN_WITH_KEY}" "" ""
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "${OPEN_WITH_KEY}"
  ; The keys above them too, once nothing else is in them (where the installer made them).
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\Applications"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\*\OpenWithList"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\*"
  !insertmacro TesmiraDeleteFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"
SectionEnd
