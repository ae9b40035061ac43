; The installer's offer to put the program's folder on PATH, so that
; tessavo-batch runs from any command window. Included by the script that
; cpack writes (CPACK_NSIS_DEFINES in windows_package.cmake), after the
; Modern UI and before its pages. Only NSIS's own headers: nothing that
; Debian's nsis package does not ship.
;
; The offer is a checkbox on the finish page, off by default; a silent
; install takes it as the switch /ADDTOPATH:
;   Tessavo-<version>-win64.exe /S /ADDTOPATH /D=C:\Tessavo
; An install for all users (the installer runs as administrator) puts the
; folder on the system PATH, an install for the user alone on the user's.
; The uninstaller takes the folder off both, wherever it finds it.

!include LogicLib.nsh
!include WordFunc.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define TESSAVO_SYSTEM_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

; The finish page's second checkbox (meant for a read-me) calls a function
; instead of opening a file.
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Add the program folder to PATH (tessavo-batch in any command window)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION TessavoAddFolderToPath

; Adds (OP +) or removes (OP -) $INSTDIR in the PATH of the environment
; in registry key ROOT\KEY, where
; it is missing or present; the other entries keep their text, %VARIABLES%
; included. A PATH as long as an NSIS string holds may have been cut short
; on reading: it is left alone rather than written back shortened.
!macro TESSAVO_EDIT_PATH UN ROOT KEY OP
  ClearErrors
  ReadRegStr $0 ${ROOT} "${KEY}" "Path"
  StrLen $1 $0
  IntOp $2 ${NSIS_MAX_STRLEN} - 1
  ${If} $1 >= $2
    DetailPrint "PATH is too long to change here; add $INSTDIR to it by hand"
  ${Else}
    ${${UN}WordAdd} "$0" ";" "${OP}$INSTDIR" $3
    ${If} $3 != $0
      ${If} $3 == ""
        DeleteRegValue ${ROOT} "${KEY}" "Path"
      ${Else}
        WriteRegExpandStr ${ROOT} "${KEY}" "Path" $3
      ${EndIf}
      ; Programs started from now on (a new cmd window) see the change.
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
!macroend

Function TessavoAddFolderToPath
  Push $0
  Push $1
  Push $2
  Push $3
  ; SV_ALLUSERS is cpack's: "AllUsers" when the installer runs as an
  ; administrator and installs for everyone.
  ${If} $SV_ALLUSERS == "AllUsers"
    !insertmacro TESSAVO_EDIT_PATH "" HKLM "${TESSAVO_SYSTEM_ENVIRONMENT}" "+"
  ${Else}
    !insertmacro TESSAVO_EDIT_PATH "" HKCU "Environment" "+"
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Called from the installing section: the switch /ADDTOPATH on the command
; line (a silent install shows no finish page).
Function TessavoPathFromCommandLine
  Push $0
  Push $1
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    Call TessavoAddFolderToPath
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function un.TessavoRemoveFolderFromPath
  Push $0
  Push $1
  Push $2
  Push $3
  !insertmacro TESSAVO_EDIT_PATH "un." HKLM "${TESSAVO_SYSTEM_ENVIRONMENT}" "-"
  !insertmacro TESSAVO_EDIT_PATH "un." HKCU "Environment" "-"
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
