; The installer: for the current user, with no administrator rights, into
; their own programs folder. cmake/dist.cmake passes VERSION, STAGE (the
; folder with the program, cpfix.exe, README.txt and LICENSE.txt), ICON and OUTFILE.
;
; Besides NSIS's own /S (silent) and /D=folder, it takes:
;   /AUTOSTART  start with Windows (a shortcut in the user's Startup folder)
;   /RUN        start the program when the silent install is done
;   /PATH       add the folder to the user's PATH, for cpfix.exe
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "cpcorrector"
!define PROGRAM "cpcorrector.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
; The program's window, closed before its file is replaced or removed.
!define WINDOW_CLASS "TForm7"
!define WINDOW_TITLE "Code page corrector"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${NAME} ${VERSION} for you alone, in your own programs folder; it needs no administrator rights.$\r$\n$\r$\nIf ${NAME} is running, Setup closes it first.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${NAME} now"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "MIT licence"

; Asks a running copy to close and waits until its file can be replaced;
; when it does not close, asks the user to (a silent run gives up).
!macro CLOSE_RUNNING_COPY un
Function ${un}CloseRunningCopy
  retry:
  StrCpy $R1 0
  ${Do}
    FindWindow $R0 "${WINDOW_CLASS}" "${WINDOW_TITLE}"
    ${If} $R0 == 0
      ; Its window is gone; the process ends a moment later.
      ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
        Return
      ${EndIf}
      ClearErrors
      FileOpen $R2 "$INSTDIR\${PROGRAM}" a
      ${IfNot} ${Errors}
        FileClose $R2
        Return
      ${EndIf}
    ${Else}
      IntOp $R3 $R1 % 20
      ${If} $R3 == 0
        SendMessage $R0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
      ${EndIf}
    ${EndIf}
    Sleep 100
    IntOp $R1 $R1 + 1
  ; 30 s in all: ample on a busy machine, and over as soon as it has closed.
  ${LoopUntil} $R1 >= 300
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is running. Close it (its icon's menu, Close), then choose Retry." /SD IDCANCEL IDRETRY retry
  SetErrorLevel 2
  Quit
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPY ""
!insertmacro CLOSE_RUNNING_COPY "un."

; The user's Path (in $R0) less its entries that name $INSTDIR, in $R0.
; NSIS strings hold NSIS_MAX_STRLEN characters: a Path that may have been
; cut on reading sets the error flag and is to be left alone.
!macro PATH_WITHOUT_FOLDER un
Function ${un}PathWithoutFolder
  ClearErrors
  StrLen $R1 $R0
  IntOp $R2 ${NSIS_MAX_STRLEN} - 1
  ${If} $R1 >= $R2
    SetErrors
    Return
  ${EndIf}
  StrCpy $R1 ""  ; the entries kept
  StrCpy $R2 ""  ; the entry being read
  StrCpy $R3 0
  ${Do}
    StrCpy $R4 $R0 1 $R3
    ${If} $R4 == ";"
    ${OrIf} $R4 == ""
      ${If} $R2 != ""
      ${AndIf} $R2 != "$INSTDIR"
      ${AndIf} $R2 != "$INSTDIR\"
        ${If} $R1 == ""
          StrCpy $R1 $R2
        ${Else}
          StrCpy $R1 "$R1;$R2"
        ${EndIf}
      ${EndIf}
      StrCpy $R2 ""
    ${Else}
      StrCpy $R2 "$R2$R4"
    ${EndIf}
    IntOp $R3 $R3 + 1
  ${LoopUntil} $R4 == ""
  StrCpy $R0 $R1
FunctionEnd
!macroend
!insertmacro PATH_WITHOUT_FOLDER ""
!insertmacro PATH_WITHOUT_FOLDER "un."

; Writes the user's Path from $R0 and tells the programs that start others.
!macro WRITE_PATH
  ${If} $R0 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $R0
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
!macroend

Section "${NAME}" SecProgram
  SectionIn RO
  SetShellVarContext current
  Call CloseRunningCopy
  SetOutPath "$INSTDIR"
  File "${STAGE}\${PROGRAM}"
  File "${STAGE}\cpfix.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${PROGRAM}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The ${NAME} authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start with Windows" SecStartup
  CreateShortcut "$SMSTARTUP\${NAME}.lnk" "$INSTDIR\${PROGRAM}"
SectionEnd

; cpfix.exe from any command prompt.
Section /o "Add to my PATH (for cpfix)" SecPath
  ReadRegStr $R0 HKCU "Environment" "Path"
  Call PathWithoutFolder
  ${IfNot} ${Errors}
    StrLen $R1 "$R0;$INSTDIR"
    ${If} $R1 < ${NSIS_MAX_STRLEN}
      ${If} $R0 == ""
        StrCpy $R0 "$INSTDIR"
      ${Else}
        StrCpy $R0 "$R0;$INSTDIR"
      ${EndIf}
      !insertmacro WRITE_PATH
      Return
    ${EndIf}
  ${EndIf}
  DetailPrint "Your PATH is too long to change safely: add $INSTDIR to it yourself."
SectionEnd

; Unchecking "Start with Windows" on a later install takes it away again.
Section "-StartupOff"
  ${IfNot} ${SectionIsSelected} ${SecStartup}
    Delete "$SMSTARTUP\${NAME}.lnk"
  ${EndIf}
SectionEnd

; And unchecking "Add to my PATH" takes the folder out of it.
Section "-PathOff"
  ${IfNot} ${SectionIsSelected} ${SecPath}
    Call RemoveFolderFromPath
  ${EndIf}
SectionEnd

!macro REMOVE_FOLDER_FROM_PATH un
Function ${un}RemoveFolderFromPath
  ReadRegStr $R0 HKCU "Environment" "Path"
  StrCpy $R5 $R0
  Call ${un}PathWithoutFolder
  ${IfNot} ${Errors}
  ${AndIf} $R0 != $R5
    !insertmacro WRITE_PATH
  ${EndIf}
FunctionEnd
!macroend
!insertmacro REMOVE_FOLDER_FROM_PATH ""
!insertmacro REMOVE_FOLDER_FROM_PATH "un."

Function .onInit
  SetShellVarContext current
  ; An earlier install's choice holds until the user changes it.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AUTOSTART" $R1
  ${IfNot} ${Errors}
  ${OrIf} ${FileExists} "$SMSTARTUP\${NAME}.lnk"
    !insertmacro SelectSection ${SecStartup}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${Else}
    ; In the Path already (an earlier install's choice): kept.
    ReadRegStr $R0 HKCU "Environment" "Path"
    StrCpy $R5 $R0
    Call PathWithoutFolder
    ${IfNot} ${Errors}
    ${AndIf} $R0 != $R5
      !insertmacro SelectSection ${SecPath}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${If} ${Silent}
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/RUN" $R1
    ${IfNot} ${Errors}
      Exec '"$INSTDIR\${PROGRAM}"'
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseRunningCopy
  Delete "$SMSTARTUP\${NAME}.lnk"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Call un.RemoveFolderFromPath
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\cpfix.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
