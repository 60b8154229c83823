; The ZARKON installer: for the one player who runs it, without administrator
; rights, into their own programs folder, with a Start-menu shortcut and an
; uninstaller that removes the program and leaves the player's files
; (%APPDATA%\ZARKON). Made by dist/make-windows, which passes VERSION, SOURCE
; (the folder of the zip), ICON and OUTFILE.
Unicode true
; A 64-bit installer for the 64-bit game (and for Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZARKON"
Name "ZARKON ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\ZARKON"
InstallDirRegKey HKCU "Software\ZARKON" "InstallDir"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "ZARKON"
VIAddVersionKey "FileDescription" "ZARKON installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the ZARKON developers. MIT licence."

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${SOURCE}\LICENSE.txt"

Section "ZARKON"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\zarkon.exe"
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
SectionEnd

; Only what the installer put there goes; the player's own files live in
; %APPDATA%\ZARKON and stay.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\ZARKON.lnk"
  Delete "$INSTDIR\data\*.zkn"
  Delete "$INSTDIR\data\zarkon.dat"
  RMDir "$INSTDIR\data"
  Delete "$INSTDIR\zarkon.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
  DeleteRegKey HKCU "Software\ZARKON"
SectionEnd
