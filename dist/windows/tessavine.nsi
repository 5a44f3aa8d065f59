; tessavine.nsi -- the Windows installer, tessavine-<version>-setup.exe, made
; by dist/windows/make-installer.sh with NSIS:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTFILE=<file> tessavine.nsi
;
; STAGE holds what it installs: tessavine.exe, the 17 textures (listed in
; textures.nsh there), README.txt, LICENSE.txt, tessavine.scr and tessavine.ico.
;
; The program and its textures go to Program Files\Tessavine, the screensaver
; (one file, its textures inside) to the system folder, where Windows lists
; screensavers. A 64-bit installer: $PROGRAMFILES64 and $SYSDIR are the real
; ones and the uninstall key lands in the 64-bit view of the registry.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessavine"
!define SETTINGS_KEY "Software\Tessavine"
!define PUBLISHER "The Tessavine developers"

Name "Tessavine"
Caption "Tessavine ${VERSION} Setup"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tessavine"
; It writes to Program Files and the system folder.
RequestExecutionLevel admin
BrandingText "Tessavine ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Tessavine"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "Tessavine Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!define MUI_ICON "${STAGE}\tessavine.ico"
!define MUI_UNICON "${STAGE}\tessavine.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tessavine.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Tessavine"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Without administrator rights nothing can be written where it must go: say
; so and end before anything is changed (exit code 740, Windows' own for "the
; operation needs elevation").
!macro REQUIRE_ADMIN WHAT
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        MessageBox MB_OK|MB_ICONSTOP "${WHAT} needs administrator rights: it writes to the Program Files folder and to the Windows system folder.$\r$\n$\r$\nStart it again as an administrator (right-click it and choose $\"Run as administrator$\")." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
!macroend

Function .onInit
    !insertmacro REQUIRE_ADMIN "The installation of Tessavine"
    SetShellVarContext all
FunctionEnd

Function un.onInit
    !insertmacro REQUIRE_ADMIN "The removal of Tessavine"
    SetShellVarContext all
FunctionEnd

Section "Tessavine"
    SetOutPath "$INSTDIR"
    File "${STAGE}\tessavine.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    !include "${STAGE}\textures.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; Windows lists the screensavers it finds in its system folder.
    SetOutPath "$SYSDIR"
    File "${STAGE}\tessavine.scr"

    ; The shortcut starts the program in its folder, where its textures are.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\Tessavine.lnk" "$INSTDIR\tessavine.exe" "" "$INSTDIR\tessavine.exe" 0 \
        SW_SHOWNORMAL "" "A 3-D night landscape of the four elements"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tessavine"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessavine.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, what the files take.
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\tessavine.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    !include "${STAGE}\untextures.nsh"
    Delete "$INSTDIR\uninstall.exe"
    ; Only if nothing else was put there.
    RMDir "$INSTDIR"
    Delete "$SYSDIR\tessavine.scr"
    Delete "$SMPROGRAMS\Tessavine.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    ; The screensaver's settings are the user's: kept unless they say so.
    ; A silent removal keeps them.
    MessageBox MB_YESNO|MB_ICONQUESTION "Remove your Tessavine screensaver settings as well?" /SD IDNO IDNO keep
        DeleteRegKey HKCU "${SETTINGS_KEY}"
    keep:
SectionEnd
