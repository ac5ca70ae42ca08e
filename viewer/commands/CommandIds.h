// The program's command ids, one constant each. The numbers are the ones
// the ribbon, the accelerators, the context menu and the command plug-ins'
// documentation use, so they are fixed; the names are ours.
#pragma once

namespace cmd {

// Application menu and files
constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int FilePrintSetup = 57606;
constexpr int FilePrint = 57607;
constexpr int FilePrintDirect = 57608;
constexpr int FilePrintPreview = 57609;
constexpr int FileImport = 32771;
constexpr int FileInitialise = 32772;
constexpr int AppExit = 57665;
constexpr int AppAbout = 57664;
constexpr int Help = 57667;
constexpr int HelpFinder = 57670;
constexpr int ContextHelp = 57669;
constexpr int NextPane = 57680;
constexpr int PrevPane = 57681;

// Clipboard keys of the accelerator table; the program has nothing to copy,
// so they stay disabled.
constexpr int EditCopy = 57634;
constexpr int EditCut = 57635;
constexpr int EditPaste = 57637;

// Editing
constexpr int Do = 32774;
constexpr int Undo = 57643;
constexpr int Redo = 57644;
constexpr int Fit = 32776;
constexpr int Refresh = 32777;

// Display toggles
constexpr int ShowCutter = 32778;
constexpr int ShowHolder = 32779;
constexpr int ShowSpindle = 32780;
constexpr int ShowOrigin = 32781;
constexpr int ShowCoordinateSystem = 32782;
constexpr int ShowGradation = 32908;
constexpr int ShowViewSize = 32911;

// Panes and window
constexpr int ShowFileView = 32841;
constexpr int ShowOutput = 32849;
constexpr int ShowStatusBar = 59393;
constexpr int SplitView = 57653;

// Pick filters
constexpr int FilterShapes = 32809;
constexpr int FilterPaths = 32810;
constexpr int FilterCutter = 32811;
constexpr int FilterHolder = 32812;
constexpr int FilterOrigin = 32813;
constexpr int FilterSpindle = 32814;
constexpr int FilterColour = 32815;

// Mouse modes
constexpr int MouseSelect = 32795;
constexpr int MouseRotate = 32799;
constexpr int MouseMove = 32800;
constexpr int MouseZoom = 32801;

// Standard views
constexpr int ViewTop = 32823;
constexpr int ViewFront = 32824;
constexpr int ViewLeft = 32825;
constexpr int ViewRight = 32826;
constexpr int ViewBack = 32827;
constexpr int ViewBottom = 32828;
constexpr int ViewToolAxis = 32829;

// Screen rotations: the ribbon's buttons and the ids their keys send
constexpr int TurnLeft = 32897;
constexpr int TurnRight = 32898;
constexpr int TurnForward = 32899;
constexpr int TurnBackward = 32900;
constexpr int TurnCounterClockwise = 32902;
constexpr int TurnClockwise = 32904;
constexpr int TurnLeftKey = 32871;
constexpr int TurnRightKey = 32872;
constexpr int TurnForwardKey = 32870;
constexpr int TurnBackwardKey = 32873;
constexpr int TurnCounterClockwiseKey1 = 32862;
constexpr int TurnCounterClockwiseKey2 = 32864;
constexpr int TurnClockwiseKey1 = 32865;
constexpr int TurnClockwiseKey2 = 32866;

// Trace keys
constexpr int TraceNext = 32869;
constexpr int TraceBack = 32868;
constexpr int TraceFaster = 32875;
constexpr int TraceSlower = 32867;
constexpr int TraceStop = 32874;

// The whole-program check of the selected path
constexpr int ProgramCheck = 32920;

// Settings lists
constexpr int ListInputFiles = 32786;
constexpr int ListInitialShapes = 32788;
constexpr int ListInitialPaths = 32790;
constexpr int ListParts = 32791;
constexpr int ListTrace = 32792;
constexpr int ListOther = 32793;

// Visual styles
constexpr int StyleFirst = 210;
constexpr int StyleLast = 218;

} // namespace cmd
