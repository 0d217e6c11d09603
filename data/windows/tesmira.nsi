; The Windows installer, tesmira-setup.exe, made with NSIS (makensis -INPUTCHARSET UTF8):
; installs tesmira.exe and the files beside it for the current user (in
; %LOCALAPPDATA%\Programs\Тесмира unless another folder is chosen) or for all users (in
; %ProgramFiles%\Тесмира, or another folder inside %ProgramFiles%, never one outside it), a
; Start-menu entry, an uninstaller listed in "Apps & features", Тесмира in Explorer's "Open with"
; for every file and, beside it, the verb "Открыть только для чтения". Nothing else is touched: no
; desktop icon, no default program of any file type, no PATH.
;
; Defined on the command line: VERSION (1.0.0), FILE_VERSION (1.0.0.0), FILES (an include file
; with the macros TesmiraInstallFiles and TesmiraDeleteFiles, made by cmake/windows-installer.cmake),
; LICENSE (the licence text), ICON (the program icon), OUTFILE.
;
; Silent: tesmira-setup.exe /S installs for all users when run as an administrator and for the
; current user otherwise; /CurrentUser or /AllUsers chooses, /D=FOLDER (the last parameter) the
; folder. An all-users install into a folder outside %ProgramFiles% ends at once with exit code 2,
; having written nothing. The uninstaller takes /S too.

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
; The second verb of every file's context menu, beside "Open with": the program opening the file
; for reading only.
!define READ_ONLY_VERB_KEY "${CLASSES}\*\shell\Tesmira.ReadOnly"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; Each choice of the install mode sets its default folder; a folder given with /D stays.
!define MULTIUSER_INSTALLMODE_FUNCTION KeepGivenFolder
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

; The folder given with /D, empty without one.
Var GivenFolder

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
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE RefuseUnsafeFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

; Program Files is the one folder where only administrators may change what every user runs:
; in a folder made elsewhere (C:\Tools, made in the drive's root) any user could replace
; tesmira.exe, or put a DLL beside it, and so run code as the next user who starts it.
LangString UNSAFE_FOLDER ${LANG_RUSSIAN} "Для всех пользователей ${PRODUCT} устанавливается \
  только в папку внутри $PROGRAMFILES64: в другой папке её файлы мог бы подменить любой \
  пользователь компьютера.$\r$\n$\r$\nВыберите папку внутри $PROGRAMFILES64 или установите \
  программу только для себя."
LangString UNSAFE_FOLDER ${LANG_ENGLISH} "For all users, ${PRODUCT} installs only into a folder \
  inside $PROGRAMFILES64: in any other folder, every user of the computer could replace its \
  files.$\r$\n$\r$\nChoose a folder inside $PROGRAMFILES64, or install ${PRODUCT} for yourself \
  alone."

!include "${FILES}"

Function KeepGivenFolder
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${EndIf}
FunctionEnd

; Sets $R2 to 1 when the folder $R0 lies inside the folder $R1 (not the folder itself), else 0.
Function LiesInside
  StrLen $R3 "$R1\"
  StrCpy $R4 $R0 $R3
  StrCpy $R5 $R0 "" $R3
  ${If} $R4 == "$R1\"
  ${AndIf} $R5 != ""
    StrCpy $R2 1
  ${Else}
    StrCpy $R2 0
  ${EndIf}
FunctionEnd

; Pushes 1 when $INSTDIR may take this install: any folder for the current user; for all users,
; a folder inside Program Files (in its long or its short spelling), once "." and ".." are
; resolved.
Function IsFolderAllowed
  ${If} $MultiUser.InstallMode != "AllUsers"
    Push 1
    Return
  ${EndIf}
  ; The system's own resolution, which needs no existing folder (NSIS's GetFullPathName does).
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .R0, p 0) i .R2'
  ${If} $R2 = 0
    Push 0
    Return
  ${EndIf}
  StrCpy $R1 $PROGRAMFILES64
  Call LiesInside
  ${If} $R2 = 0
    GetFullPathName /SHORT $R1 $PROGRAMFILES64
    ${If} $R1 != ""
      Call LiesInside
    ${EndIf}
  ${EndIf}
  Push $R2
FunctionEnd

Function RefuseUnsafeFolder
  Call IsFolderAllowed
  Pop $0
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(UNSAFE_FOLDER)"
    Abort
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $GivenFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
  ; A silent install shows no folder page to refuse it on.
  ${If} ${Silent}
    Call IsFolderAllowed
    Pop $0
    ${If} $0 != 1
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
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
  WriteRegStr SHCTX "${READ_ONLY_VERB_KEY}" "" "Открыть только для чтения"
  WriteRegStr SHCTX "${READ_ONLY_VERB_KEY}" "Icon" "$INSTDIR\tesmira.exe,0"
  WriteRegStr SHCTX "${READ_ONLY_VERB_KEY}\command" "" \
    '"$INSTDIR\tesmira.exe" --read-only "%1"'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${APPLICATION_KEY}"
  DeleteRegKey SHCTX "${OPEN_WITH_KEY}"
  DeleteRegKey SHCTX "${READ_ONLY_VERB_KEY}"
  ; The keys above them too, once nothing else is in them (where the installer made them).
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\Applications"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\*\OpenWithList"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\*\shell"
  DeleteRegKey /ifempty /ifnovalues SHCTX "${CLASSES}\*"
  !insertmacro TesmiraDeleteFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"
SectionEnd
