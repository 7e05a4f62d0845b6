; The Windows installer: Orvix, orvix-send and orvix-sim with the Qt libraries they need, into
; Program Files, with a Start-menu shortcut and an uninstaller that leaves every user's names
; (%APPDATA%\Orvix) in place. Built by scripts/windows.sh with Debian's makensis:
;   makensis -DVERSION=1.0 -DSTAGE=<folder with the programs> -DFILES=<its uninstall list>
;            -DSIZE_KB=<its size> -DOUTFILE=<installer> orvix.nsi
; A 64-bit installer: Orvix needs 64-bit Windows, and a 64-bit Wine runs it without a 32-bit part.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

!ifndef VERSION | STAGE | FILES | SIZE_KB | OUTFILE
  !error "VERSION, STAGE, FILES, SIZE_KB and OUTFILE must be given with -D"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvix"

Name "Orvix ${VERSION}"
Caption "红外控制器 Orvix ${VERSION} 安装"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvix"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "Orvix"
VIAddVersionKey /LANG=2052 "FileDescription" "Orvix installer"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "The Orvix developers"
VIAddVersionKey /LANG=2052 "LegalCopyright" "MIT licence, the Orvix developers"

!define MUI_ICON "../icons/orvix.ico"
!define MUI_UNICON "../icons/orvix.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Orvix.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Orvix 需要 64 位 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Orvix"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Orvix.lnk" "$INSTDIR\Orvix.exe" "" "$INSTDIR\Orvix.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Orvix developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Orvix.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the names live in each user's %APPDATA%\Orvix and stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\Orvix.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
