; The installer of Вельтрон for 64-bit Windows, made by the build (veltron_windows_installer) from
; the Windows folder: makensis -INPUTCHARSET UTF8 -DFOLDER=... -DFILE_LISTS=... -DOUTFILE=... -DVERSION=...
; It installs the folder, a Start-menu entry, the window program as the opener of .tem and .dic
; files and as a folder's «Открыть в Вельтроне» (a command set, in the game window), and an
; uninstaller that removes exactly these again.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Вельтрон"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltron"
!define CLASSES "Software\Classes"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "Software\Veltron" "InstallDir"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltron.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} работает только в 64-разрядной Windows."
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

; A file type opened by the window program: extension, its class and the class's description.
!macro RegisterFileType extension class description
    WriteRegStr HKLM "${CLASSES}\${extension}" "" "${class}"
    WriteRegStr HKLM "${CLASSES}\${class}" "" "${description}"
    WriteRegStr HKLM "${CLASSES}\${class}\DefaultIcon" "" "$INSTDIR\veltron.exe,0"
    WriteRegStr HKLM "${CLASSES}\${class}\shell\open\command" "" '"$INSTDIR\veltron.exe" "%1"'
!macroend

; Removes a file type's class, and the extension's link to it only while it is still ours.
!macro UnregisterFileType extension class
    DeleteRegKey HKLM "${CLASSES}\${class}"
    ReadRegStr $0 HKLM "${CLASSES}\${extension}" ""
    StrCmp $0 "${class}" 0 +2
    DeleteRegKey HKLM "${CLASSES}\${extension}"
!macroend

Section "${PRODUCT}"
    SectionIn RO
    !include "${FILE_LISTS}/install.nsh"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\veltron.exe"

    !insertmacro RegisterFileType ".tem" "Veltron.Templates" "Шаблоны Вельтрона"
    !insertmacro RegisterFileType ".dic" "Veltron.Dictionary" "Словарь Вельтрона"
    ; A folder of template files opens as a command set in the game window.
    WriteRegStr HKLM "${CLASSES}\Directory\shell\Veltron" "" "Открыть в Вельтроне"
    WriteRegStr HKLM "${CLASSES}\Directory\shell\Veltron" "Icon" "$INSTDIR\veltron.exe,0"
    WriteRegStr HKLM "${CLASSES}\Directory\shell\Veltron\command" "" '"$INSTDIR\veltron.exe" "%1"'
    ; Explorer shows the new file types without a restart.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    WriteRegStr HKLM "Software\Veltron" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltron.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    !insertmacro UnregisterFileType ".tem" "Veltron.Templates"
    !insertmacro UnregisterFileType ".dic" "Veltron.Dictionary"
    DeleteRegKey HKLM "${CLASSES}\Directory\shell\Veltron"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Veltron"

    !include "${FILE_LISTS}/uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
