; The Windows installer: the window, the command-line tool and the simulated
; unit under Program Files, a Start menu entry for the window, an uninstaller
; listed in Windows' installed programs. Made by the build's vantrel_installer
; target (cmake/windows_installer.cmake), which defines VERSION (the project's,
; four numbers), PUBLISHER, STAGE (the folder of the files to install, with
; the licence LICENSE.txt and the pages' side picture side-picture.bmp),
; LICENCE (the licence page's text), ICON and OUTFILE. /S installs and
; uninstalls silently.
;
; Every page speaks the system's language, English or Japanese (English on
; any other): NSIS's own texts come with MUI's language files, this script's
; own texts are the language strings below, one of each per language (a
; language without one fails the build: warning 6040, and makensis runs with
; -WX).
;
; The command-line tool is not put on PATH: an installer that rewrites the
; system PATH can cut a long one short (NSIS strings hold 1024 characters)
; and changes every program's search order. Its place is documented instead
; (README.txt): "C:\Program Files\Vantrel\vantrel-cli.exe".

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"
!define SHORTCUT "$SMPROGRAMS\Vantrel.lnk"

Name "Vantrel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vantrel"
BrandingText "Vantrel ${VERSION}"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "Vantrel"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Vantrel setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${STAGE}\side-picture.bmp"

!insertmacro MUI_PAGE_WELCOME
; The licence grants rights and asks nothing of one who only installs and
; uses the programs: the page shows it and goes on with "Next", not "I agree".
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\vantrel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(FinishRun)"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(FinishReadme)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a system that has neither.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString LicenceBottom ${LANG_ENGLISH} \
  "Vantrel is released under the Apache License, Version 2.0, shown above. Click Next to continue."
LangString LicenceBottom ${LANG_JAPANESE} \
  "Vantrel は上の Apache License, Version 2.0 のもとで公開されています。お読みのうえ、次へ進んでください。"
LangString FinishRun ${LANG_ENGLISH} "Start Vantrel"
LangString FinishRun ${LANG_JAPANESE} "Vantrel を起動する"
LangString FinishReadme ${LANG_ENGLISH} "Open README.txt (how to use the command-line tool)"
LangString FinishReadme ${LANG_JAPANESE} "README.txt を開く (コマンドライン ツールの使い方)"
LangString Needs64Bit ${LANG_ENGLISH} "Vantrel needs a 64-bit version of Windows."
LangString Needs64Bit ${LANG_JAPANESE} "Vantrel は 64 ビット版 Windows が必要です。"
; $0: the earlier version's folder; $1: its uninstaller's exit status.
LangString RemovingEarlier ${LANG_ENGLISH} "Removing the earlier version: $0"
LangString RemovingEarlier ${LANG_JAPANESE} "以前のバージョンを削除しています: $0"
LangString EarlierNotRemoved ${LANG_ENGLISH} "The earlier version could not be removed ($1)."
LangString EarlierNotRemoved ${LANG_JAPANESE} "以前のバージョンを削除できませんでした ($1)。"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "$(Needs64Bit)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; An earlier installation: installed again where it is.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; An earlier version goes first, by its own uninstaller, so that nothing it
; installed and this version no longer has stays behind. _?= runs it in place
; and waits for it; it cannot delete itself then, so that is done here.
Function RemoveEarlierVersion
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIfNot} ${FileExists} "$0\uninstall.exe"
    Return
  ${EndIf}
  DetailPrint "$(RemovingEarlier)"
  ExecWait '"$0\uninstall.exe" /S _?=$0' $1
  ${If} $1 != 0
    MessageBox MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
    Abort
  ${EndIf}
  Delete "$0\uninstall.exe"
  RMDir "$0"
FunctionEnd

Section "Vantrel" SecVantrel
  SectionIn RO
  SetShellVarContext all
  Call RemoveEarlierVersion

  SetOutPath "$INSTDIR"
  File "${STAGE}\vantrel.exe"
  File "${STAGE}\vantrel-cli.exe"
  File "${STAGE}\vantrel-devsim.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\vantrel.exe" "" "$INSTDIR\vantrel.exe" 0

  ; The size Windows lists, in KiB: the section's files as NSIS counted them
  ; when it made the installer. (FileFunc's GetSize would count them again
  ; here and print its English figures on the page while it does.)
  SectionGetSize ${SecVantrel} $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what was installed, by name: a folder the user chose is never removed
; with whatever else it holds.
Section "Uninstall"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\vantrel.exe"
  Delete "$INSTDIR\vantrel-cli.exe"
  Delete "$INSTDIR\vantrel-devsim.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
