; The ZARKON installer: for the one player who runs it, without administrator
; rights, into their own programs folder, with a Start-menu shortcut (and a
; desktop one if chosen) and an uninstaller that removes the program and
; leaves the player's files (%APPDATA%\ZARKON). Made by dist/make-windows,
; which passes VERSION, SOURCE (the folder of the zip), ICON and OUTFILE.
Unicode true
; A 64-bit installer for the 64-bit game (and for Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true
; A file that cannot be written ends the install with a message, never a
; half-new program beside the old one.
AllowSkipFiles off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZARKON"
!define SCORES "%APPDATA%\ZARKON"
Name "ZARKON ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\ZARKON"
InstallDirRegKey HKCU "Software\ZARKON" "InstallDir"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "ZARKON"
VIAddVersionKey "FileDescription" "ZARKON installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the ZARKON developers. MIT licence."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zarkon.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run ZARKON"
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "ZARKON will be removed from $INSTDIR. Your high scores, settings and screenshots stay in ${SCORES}; delete that folder yourself if you want them gone."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; True ($0 = 1) while a game started from $INSTDIR runs: Windows keeps a
; running program's file from being opened for writing.
!macro GameRunning un
Function ${un}GameRunning
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\zarkon.exe"
    ClearErrors
    FileOpen $1 "$INSTDIR\zarkon.exe" a
    ${If} ${Errors}
      StrCpy $0 1
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro GameRunning ""
!insertmacro GameRunning "un."

; A running game is never replaced under it: the player closes it and tries
; again, or the install stops with the old game whole. Silent, it stops at once
; (exit code 2).
!macro WaitForTheGame un what
  ${Do}
    Call ${un}GameRunning
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    DetailPrint "ZARKON is running from $INSTDIR."
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "ZARKON is running. Close the game, then choose Retry; Cancel stops here and ${what}." /SD IDCANCEL IDRETRY +2
    Abort "ZARKON is running: close the game and start this again."
  ${Loop}
!macroend

Section "ZARKON" SecGame
  SectionIn RO
  SetShellVarContext current
  !insertmacro WaitForTheGame "" "leaves the installed game as it is"
  SetOutPath "$INSTDIR"
  File "${SOURCE}\zarkon.exe"
  File "${SOURCE}\zarkon-console.exe"
  File "${SOURCE}\SDL2.dll"
  File "${SOURCE}\README.txt"
  File "${SOURCE}\LICENSE.txt"
  SetOutPath "$INSTDIR\data"
  File "${SOURCE}\data\*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\ZARKON.lnk" "$INSTDIR\zarkon.exe" "" "$INSTDIR\zarkon.exe" 0
  WriteRegStr HKCU "Software\ZARKON" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "DisplayName" "ZARKON"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "the ZARKON developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\zarkon.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
  ; What Settings, Apps shows as the size, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "A shortcut on the desktop" SecDesktop
  SetShellVarContext current
  CreateShortcut "$DESKTOP\ZARKON.lnk" "$INSTDIR\zarkon.exe" "" "$INSTDIR\zarkon.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecGame} "The game, its data and a Start-menu shortcut."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "ZARKON on the desktop as well."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only what the installer put there goes; the player's own files live in
; %APPDATA%\ZARKON and stay.
Section "Uninstall"
  SetShellVarContext current
  !insertmacro WaitForTheGame "un." "leaves the game installed"
  Delete "$SMPROGRAMS\ZARKON.lnk"
  Delete "$DESKTOP\ZARKON.lnk"
  Delete "$INSTDIR\data\*.zkn"
  Delete "$INSTDIR\data\zarkon.dat"
  RMDir "$INSTDIR\data"
  Delete "$INSTDIR\zarkon.exe"
  Delete "$INSTDIR\zarkon-console.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
  DeleteRegKey HKCU "Software\ZARKON"
  DetailPrint "Your high scores, settings and screenshots stay in ${SCORES}."
SectionEnd
