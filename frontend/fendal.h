// Fendal: the front-end library of Orvane.
//
// The one public header of libfendal.so: every fe export. The GUI program
// calls only these; command plug-ins call them beside the dq exports of
// Korvex. All fe functions have C linkage so they can be bound by name, and
// none of them throws.
//
// Common contracts:
//   - The library keeps process-wide plain state (refresh list, pick cycle,
//     filters, colours, status type, view command, traced path); there is
//     no reset call.
//   - The scene itself lives in Korvex's one session; feViewStart opens it.
//   - Nothing here is thread-safe. The application runs feAddLoadFile on a
//     worker thread and keeps every other call away from the scene meanwhile
//     (status type 4 or 5).
//   - Texts passed in are owned by the caller; feGetTitle and feGetCustColors
//     return pointers into library storage.
//   - Lengths are in program units; angles are degrees on this side.
//
// Sections:
//   [SECTION] View and camera
//   [SECTION] Refresh list, pick cycle, filters and colours
//   [SECTION] Selection
//   [SECTION] Files
//   [SECTION] Display flags, status and view command
//   [SECTION] Undo and redo
//   [SECTION] Trace control and checks
//   [SECTION] Whole-path check
#pragma once

#include "korvex.h"

#if defined(FENDAL_BUILDING)
#define FE_API extern "C" __attribute__((visibility("default")))
#else
#define FE_API extern "C"
#endif

// What the view window must do before its next frame.
enum _CmdViewEnum {
    feCmdViewNone = 0,   // nothing pending
    feCmdViewChecks = 1, // run the cutting, shank and holder checks first
};

// [SECTION] View and camera ----------------------------------------------
//
// One camera for the whole process: the view centre (the pivot, world
// units), the view depth (near and far planes at -4 and +4 times it) and
// three display flags. Each window keeps its own extent and passes it in:
// windowCentre (2 doubles, eye x and y of the middle of the visible area)
// and viewSize (half-width plus half-height of the visible area, world
// units; a w x h window shows half-width viewSize*w/(w+h), so pixels are
// square). The orientation is the current model-view matrix, which the
// window stores after a rotation and loads before every call. Every call
// works on the caller's current OpenGL context. Mouse points are client
// pixels, x to the right and y down from the top-left corner.

// Resets the model-view matrix to base orientation 0, 1 or 2 (as
// dqSetViewDirection); any other type does nothing.
FE_API void feInitializeView(unsigned int type);
// Turns the orientation by angle degrees about the axis (x, y, z) fixed to
// the screen (eye coordinates). A zero axis does nothing.
FE_API void feRotateView(double x, double y, double z, double angle);
// Turns the scene about the view centre by a mouse drag from (x0, y0) to
// (x1, y1); a drag of no length turns nothing.
FE_API void fePickViewRotation(int x0, int y0, int x1, int y1);
// Pans by a mouse drag so the scene follows the mouse. Null windowCentre
// does nothing.
FE_API void fePickViewTranslation(int x0, int y0, int x1, int y1, double* windowCentre);
// Zooms so the rectangle spanned by two mouse points fills the window along
// its relatively longer side; a rectangle below one pixel is ignored. Uses
// the projection of the last frame. Null pointers do nothing.
FE_API void fePickViewZoom(int x0, int y0, int x1, int y1, double* windowCentre, double* viewSize);
// Scales the visible area by factor about the mouse point (x, y), which
// keeps its world point; above 1 shows more. Null pointers do nothing.
FE_API void feScaleView(int x, int y, double factor, double* windowCentre, double* viewSize);
// Fits the whole visible scene into the current viewport: the view centre
// goes to the middle of the scene's box, the view depth to half its
// diagonal, and the box fills the window along its relatively longer side.
// A scene that is a single point, or shows nothing, gets view size 200 and
// view depth 50 about it (about the origin when empty).
FE_API void feFitView(double* windowCentre, double* viewSize);
// Draws one frame: background (dqCColorSettingBackground), gradation,
// lights, axis triad (scaled by viewSize) and the scene list, in a window of
// width x -negHeight pixels (negHeight is the window height negated).
// Nothing is drawn for an empty window or a null windowCentre.
FE_API void feDrawView(int width, int negHeight, double* windowCentre, double viewSize);
// While the view moves (rotated, panned or zoomed by the mouse), feDrawView
// draws each CL path from a reduced copy that stays within a pixel of it
// (dqDrawReducedScene) and costs a fraction of its vertices: 1 moving, 0 at
// rest (the initial state), when every path is drawn in full.
FE_API void feSetViewMoving(int moving);
FE_API int feGetViewMoving(void);
// Writes the size of the visible area, e.g. " 250 x  180 mm ", into buffer
// (16 bytes); metres from 1000 mm, micrometres below 1 mm. Returns 0 when a
// text was written, 1 (buffer untouched) when the view-size flag is 0, the
// area is 1 000 000 mm or wider, or buffer is null.
FE_API int feGetViewSizeString(char* buffer);
// Display flags of the view, all initially 1 and kept as given: the axis
// triad and the gradation are drawn only for 1; only 0 hides the size text.
FE_API void feSetCoorSysFlag(int flag);
FE_API int feGetCoorSysFlag(void);
FE_API void feSetBackGradationFlag(int flag);
FE_API int feGetBackGradationFlag(void);
FE_API void feSetViewSizeFlag(int flag);
FE_API int feGetViewSizeFlag(void);

// [SECTION] Refresh list, pick cycle, filters and colours ----------------
//
// The refresh list is one process-wide array of 262144 display-list names
// (a figure's tag for parameter elements, tag + 1 for a figure's pre-draw
// list, 1 for the scene list) waiting to be rebuilt. Appends beyond its
// capacity are dropped silently. The same array is the OpenGL selection
// buffer of picking and, while the user cycles through the figures under one
// click, holds the candidates.

// Empties the refresh list, then appends every tag 1 .. highest tag - 1
// while room remains, so every display list is rebuilt.
FE_API void feFreshFigure(void);
// Hands the pending names to the scene display (the caller's OpenGL context
// must be current): before the first completed pick the named lists are
// only deleted; while a pick cycle runs only the current and the previous
// candidate's pre-draw lists are rebuilt; otherwise every pending name is
// rebuilt with dqRefreshFigure. The list itself is kept.
FE_API void feRefreshFigure(void);
// Appends name unless it is already pending (or the list is full).
FE_API void feSetRefreshedFigure(unsigned int name);
// Empties the refresh list unless a pick cycle is running.
FE_API void feFreeRefreshedFigure(void);
// dqGetHighestTag: one more than the highest tag in use.
FE_API int feGetHighestTag(void);

// Pick filters, 8 entries (0 colour filter, 1 colour filter with alpha,
// 2 shapes, 3 paths, 4 origin, 5 cutter, 6 holder, 7 spindle), initially
// {0, 0, 1, 1, 1, 1, 1, 1}. Setters ignore an index outside 0..7; getters
// return -1 for it. The base filters are only stored here.
FE_API void feSetFilterFlag(int index, int value);
FE_API int feGetFilterFlag(int index);
FE_API void feSetBaseFilterFlag(int index, int value);
FE_API int feGetBaseFilterFlag(int index);

// The copied colour, 4 floats RGBA in 0..1, initially (0, 0, 0, 1); the
// reference of the colour filter. rgba points to 4 floats; null is ignored.
FE_API void feSetCopiedColor(float* rgba);
FE_API void feGetCopiedColor(float* rgba);

// The 16 custom colours of the colour dialog, as 32-bit 0x00BBGGRR values,
// initially 0. feSetCustColors copies 16 values in (null is ignored);
// feGetCustColors returns the library's own array of 16.
FE_API void feSetCustColors(unsigned int* colors);
FE_API unsigned int* feGetCustColors(void);

// [SECTION] Selection ------------------------------------------------------
//
// Select types (first word of a figure's class-1004 child): 2 normal,
// 4 selected, 5 pick candidate, 6 marked for a command, 7 alarm; 0 and 1
// hidden. A selection stays uncommitted until feSetMark.

// Picks at a click or inside a dragged rectangle from (x0, y0) to (x1, y1)
// (client pixels) in a window of width x -negHeight pixels with the given
// extent, through the current orientation; the caller's context is
// current. A region of at most 5 x 5 pixels is a click. type 0 selects,
// 1 deselects, 2 picks a point. A click on several figures selects none:
// it highlights the nearest as candidate (select type 5) and starts a
// cycle; while it runs, type 1 moves the highlight to the next candidate,
// type 0 takes the highlighted one (selects it, or deselects it when the
// cycle began with type 1) and type 2 ends the cycle; these calls pick
// nothing and return 0. A point pick copies the colour of the figure hit;
// under an active colour filter it only switches the filter off and
// returns 0. Returns 1 when a figure was hit; then point (3 doubles, may be
// null) receives the picked surface point in the work origin's frame.
// Names pending in the refresh list survive a pick; when a cycle starts
// they are rebuilt first (feRefreshFigure), as the candidates take the list.
FE_API int fePickFigure(int type, int x0, int y0, int x1, int y1, int width, int negHeight,
                        double* windowCentre, double viewSize, double* point);

// Ends a running pick cycle, then gives the tags select type 4 and appends
// tag + 1 of each to the refresh list. tags may be null when count is 0.
FE_API void feSelectFigures(unsigned int count, unsigned int* tags);
// Drops the uncommitted selection by rolling the store back to its last
// mark; the display flags stay as they are. The pre-draw lists of the
// figures selected since the mark are queued, newest first; a recent other
// than 0 stops that walk at the first figure selected more than recent
// selection calls before the newest one. Then the scene list and every name
// the roll-back touched are queued.
FE_API void feFreeSelectedFigure(int recent);
// Selects the current pick candidate if a cycle runs, then turns every
// selected figure (type 4) into type 6.
FE_API void feClearSelectColor(void);
// counts (6 ints, not null) receives the numbers of figures in select type 6
// by kind: 0 models and simple bodies, 1 paths, 2 cutter, 3 holder,
// 4 origin, 5 spindle.
FE_API void feGetSelectedTypes(int* counts);
// Returns figures of select type 6 to normal and closes the undo step.
FE_API void feSetMark(void);

// [SECTION] Files --------------------------------------------------------

// Whether name matches one of the ";"-separated wildcard patterns ("*" any
// run of characters; letters compared case-insensitively; multi-byte
// characters as the current LC_CTYPE locale measures them, compared byte for
// byte). Only a match that passed a "." of the pattern counts, so a pattern
// without a dot never matches; "abc.*" also matches "abc". Directory parts
// ending in "/" or "\" are skipped when the pattern cannot match them.
// Null arguments give false.
FE_API bool feCheckTypeFileName(const char* name, const char* patterns);
// The first file type 0..20 (CL, 2, skipped) whose pattern in the session's
// file-type table matches name. When none does, the common extensions of NC
// programs (.ngc, .tap, .gcode, .gc, .cnc, .mpf, .eia, .iso, .ptp, in any
// case) give dqCFileNc; otherwise dqCFileUnknown (21), also for a null
// name. Decided by name alone; no file is read.
FE_API dqCFileFormatTypeEnum feGetFileType(const char* name);
// The report of the last reading of the NC program name (as passed to
// feAddLoadFile): why it failed and on which line, or the warnings of a
// program that was read (dqGetNCFileReport; no second reading after a load).
// Returns 1 with report filled, 0 for null arguments.
FE_API int feGetNCFileReport(const char* name, dqCNcFileReport* report);
// The short name of type 0..19 ("STL", "NC", "CL", "3DS", ...) as the
// converter takes it; null for 20 (PDB), 21 and anything else. The text is
// static.
FE_API char* feGetFileTypeString(dqCFileFormatTypeEnum type);
// Writes the open-dialog filter "Orvane Files (<patterns>)|<patterns>|All
// Files (*.*)|*.*||" into buffer, truncated to size bytes with a terminating
// zero: the stored patterns, then the NC program extensions recognised
// beyond them. Nothing happens for a null buffer or size 0.
FE_API void feSetFileFilter(char* buffer, unsigned int size);
// Loads one file into the scene by its name: "*.mcv" merges a scene file,
// "*.orm" (a converted mesh) and STL files become models, NC programs become
// CL paths. Every other type returns -1 without reading. progress (may be
// null) is handed to the reader, which keeps the fraction read in it; a
// value below -1.0 written by another thread stops NC and STL reading.
// Returns 0 on success (an undo step is closed and the new figures are
// queued for refresh), -1 on failure.
FE_API int feAddLoadFile(char* name, double* progress);
// Saves the scene to name (dqSaveMCVFile); null is ignored.
FE_API void feSaveMCVFile(char* name);
// Restarts the session: with a name, the scene is saved there and loaded
// back (the scene stays, the undo history goes); with null the scene is
// emptied to the defaults. The display flags stay as the user set them.
// Every old display list is queued for refresh. When name cannot be written,
// the scene is carried over through a temporary file instead, and when that
// fails too, nothing changes.
FE_API void feClearLoadFile(char* name);
// Opens the session, merges the scene file name into it (null or a missing
// file leaves the default scene) and sets the first mark.
FE_API void feViewStart(char* name);
// Saves the scene to name (when not null) and destroys the session.
FE_API void feViewEnd(char* name);
// The scene title (dqSetTitle, not undoable; null ignored) and its text
// (owned by the store, null when none).
FE_API void feSetTitle(const char* title);
FE_API const char* feGetTitle(void);

// [SECTION] Display flags, status and view command -----------------------
//
// The flags of cutter, holder, spindle and origin live in the scene as the
// select type of their parameter element: 1 shown, 0 hidden. A getter gives
// 1 when the element or its select record is missing. A setter does nothing
// when the element is missing; otherwise 0 hides the part, any other value
// shows it (and drops a selection of it), and the scene list is queued for
// refresh. Undo, redo, clearing and rolling back keep the flags the user
// set last.
FE_API void feSetCutterFlag(int flag);
FE_API int feGetCutterFlag(void);
FE_API void feSetHolderFlag(int flag);
FE_API int feGetHolderFlag(void);
FE_API void feSetSpindleFlag(int flag);
FE_API int feGetSpindleFlag(void);
FE_API void feSetOriginFlag(int flag);
FE_API int feGetOriginFlag(void);

// The application's status type, initially 0, stored and returned as given
// (0 idle, 1 trace stopped, 2 trace running, 3 tool placement, 4 file job
// running, 5 plug-in loading, 6 job finished, 1000+ command list).
FE_API void feSetStatusType(int status);
FE_API int feGetStatusType(void);
// The view command, initially feCmdViewNone, stored and returned as given.
FE_API void feSetViewCommandType(_CmdViewEnum type);
FE_API _CmdViewEnum feGetViewCommandType(void);

// [SECTION] Undo and redo --------------------------------------------------

// One undo / redo step; nothing without a step. Every figure is queued for
// refresh; the display flags stay as they are.
FE_API void feUndo(void);
FE_API void feRedo(void);
// 1 when an undo / redo step is available, else 0.
FE_API int feGetUndoFlag(void);
FE_API int feGetRedoFlag(void);

// [SECTION] Trace control and checks ---------------------------------------
//
// One CL path at a time is traced. Tool positions are six doubles X, Y, Z
// (program units, relative to the work origin) and A, B, C (degrees); the
// machine axes hold the same in radians for the rotary axes. The step count
// (dqCIntSettingTraceSteps) and the timer period (dqCRealSettingTracePeriod)
// live in the scene, so they are saved and undone with it. Calls that need
// a trace do nothing while none runs.

// Starts tracing the CL path pathTag: copies the origin and cutter shift
// type stored with the path into the scene and queues the path and the
// origin for refresh. Ignored while a trace runs and for a tag that is not
// a CL path.
FE_API void feStartCLTrace(unsigned int pathTag);
// One timer tick forward / backward by the step count (a negative count
// swaps the directions). 1 when no trace runs, else 0, or 1 when the path's
// end (start) was reached before all steps were made.
FE_API unsigned int feGoCLNextTrace(void);
FE_API unsigned int feGoCLBackTrace(void);
// The tool position of the current trace point into position (6 doubles,
// angles in degrees, ready for feSetToolPos) and the step count into
// stepCount; either may be null. Returns the traced path, 0 (touching
// nothing) when no trace runs.
FE_API unsigned int feGetCLTrace(double* position, int* stepCount);
// Ends the trace (the whole path is drawn again) and moves the tool to the
// start position (dqCRealSettingStartX..C, rotary ones in radians as
// the session set-up hands them to the axes).
FE_API void feEndCLTrace(void);
// Removes the trail drawn so far; the tool stays where it is.
FE_API void feCleanCLTrace(void);
// Jumps the trace to the given fraction of the path's CL buffer (0..1) /
// the current fraction, 0 when no trace runs.
FE_API void feSetCLTraceRate(double rate);
FE_API double feGetCLTraceRate(void);
// Step count + 1 / - 1, without bounds; it may reach 0 or go negative.
FE_API void feIncreaseCLTraceSpeed(void);
FE_API void feLowerCLTraceSpeed(void);
// The trace timer period in milliseconds: set as given but at least 1; read
// rounded, at least 1 (100 for the default 0.1 s).
FE_API void feSetMSecTimer(int milliseconds);
FE_API int feGetMSecTimer(void);

// The moves of a path as its program's lines: which move record the trace
// stands at, jumping to one, the program a path was read from, and the move
// nearest to a picked point. Move records count from 1 for the first move
// (the record after the initial one), in buffer order, as dqWalkCLMoves
// numbers them.
//
// The last move record the running trace has applied, so that the tool
// stands at its end; 0 before the first move and when no trace runs.
FE_API unsigned int feGetCLTraceMove(void);
// Jumps the running trace so that move record index is the last one
// applied (0: back before the first move) and queues the path for refresh;
// the base of the trail stays. 0 on success; 1 when no trace runs or the
// path has fewer moves. The caller moves the tool (feGetCLTrace,
// feSetToolPos) as after a step.
FE_API unsigned int feSetCLTraceMove(unsigned int index);
// The number of move records of CL path pathTag; 0 for any other tag.
FE_API unsigned int feGetCLMoveCount(unsigned int pathTag);
// The file path CL path pathTag was read from, as it was given to the
// loader: copied into buffer (size bytes, cut and always terminated when
// size > 0; buffer may be null when size is 0). Returns the full length,
// 0 for a tag that is no CL path with data or has no file path.
FE_API unsigned int feGetCLFilePath(unsigned int pathTag, char* buffer, unsigned int size);
// The move record drawn nearest to a click at (x, y) (client pixels) in a
// window of width x -negHeight pixels with the given extent, through the
// current orientation, as fePickFigure sees it; the caller's context is
// current. Every shown CL path counts, each move as the pieces it is drawn
// in at its program positions, measured on the screen; only moves within
// pixels of the click count. Returns the move record and writes its path
// to pathTag (may be null); 0, touching nothing, when none is that near.
// Leaves the frame's projection loaded, as picking does.
FE_API unsigned int feFindCLMove(int x, int y, int width, int negHeight, double* windowCentre,
                                 double viewSize, double pixels, unsigned int* pathTag);

// The current tool position (6 doubles) from the machine axes.
FE_API void feGetToolPos(double* position);
// Moves the machine axes so the tool is at position (6 doubles) and queues
// the axes that moved and the view list for refresh. Null is ignored.
FE_API void feSetToolPos(double* position);
// Moves the tool to X, Y, Z (3 doubles) through the machine kinematics
// (cutter shift type 3 for the move), keeping A, B, C; the cutter's shift
// type is left as it was.
FE_API void feSetToolNCPos(double* xyz);

// The three render checks for the tool moving from one tool position to
// another (6 doubles each). Protocol: make a context with a depth buffer
// current, ask the pixel function for the window side n (false: the check
// is switched off), set an n x n viewport, prepare, run, with nothing drawn
// in between. A preparation leaves the machine at to. The runs return true
// when cutting (or interference) was found.
FE_API void feSetCuttingCheck(const double* from, const double* to);
FE_API void feSetShankInterferenceCheck(const double* from, const double* to);
FE_API void feSetHolderInterferenceCheck(const double* from, const double* to);
FE_API bool feRunCuttingCheck(void);
FE_API bool feRunShankInterferenceCheck(void);
FE_API bool feRunHolderInterferenceCheck(void);
FE_API bool feGetCuttingCheckPixel(unsigned int* pixels);
FE_API bool feGetShankInterferenceCheckPixel(unsigned int* pixels);
FE_API bool feGetHolderInterferenceCheckPixel(unsigned int* pixels);

// Shows (true) or clears (false) the alarm colour on the cutter / holder.
// Only a figure shown normally takes the alarm, and only an alarm is
// cleared: hidden, selected and highlighted figures keep their state. A
// change queues the figure's pre-draw list.
FE_API void feSetCutterCheckAlamColor(bool alarm);
FE_API void feSetHolderCheckAlamColor(bool alarm);

// Rewrites a number text in place: blanks go and, after a decimal point,
// trailing zeros are cut ("12.500" -> "12.5", "12.000" -> "12.",
// "1200" stays). Null is ignored.
FE_API void feChangeFloatString(char* text);

// [SECTION] Whole-path check -------------------------------------------------
//
// The tool swept along every move of a CL path, with the render checks run
// on each sub-step of the move as the path drawing cuts it (arcs and rotary
// moves in several): the shank and the holder against the models on every
// move, the cutter on rapid moves only (a rapid move must never remove
// material). The checks asked for run whatever the scene's own check
// switches say; the switches are left as they were.

// The checks, as bits of a switches or checks word.
enum feCLCheckKind {
    feCLCheckRapidCut = 1, // the cutter meets material on a rapid move
    feCLCheckShank = 2,    // the shank meets a model
    feCLCheckHolder = 4,   // the holder meets a model
    feCLCheckAll = 7,
};

// One move where a check fired.
struct feCLCheckFinding {
    unsigned int move;   // the move record, 1 for the first (as feGetCLRecordLine takes it)
    int motion;          // 0 rapid, 1 linear, 2 clockwise, 3 counter-clockwise
    unsigned int checks; // feCLCheckKind bits that fired on the move
    double position[6];  // tool position (X, Y, Z, A, B, C degrees) where the tool first
                         // meets the model on the move, to within a thousandth of the
                         // sub-step it was found on
    double from[6];      // the start of that thousandth: feCheckToolMove from here to
                         // position finds what fired (a tool standing at position may
                         // not, when a model's walls run along the tool axis)
};
// Called once per finding, in move order, on the thread that runs the
// check; returns 0 to go on, anything else to stop. It must not throw.
typedef int (*feCLCheckFindingProc)(const feCLCheckFinding* finding, void* user);

// The CL path a whole-path check takes: the selected path (select type 4,
// or 6 once marked for a command) when exactly one is selected; with none
// selected, the only path shown. 0 when there is none, or several to
// choose from.
FE_API unsigned int feGetCLCheckPath(void);

// The side in pixels of the square drawable the checks of switches
// (feCLCheckKind bits) render in: the largest of their windows. 0 when
// switches asks for none, or the scene has no tool to check.
FE_API unsigned int feGetCLCheckWindowSide(unsigned int switches);

// Runs the checks of switches once for the tool moving from one tool
// position to another (6 doubles each) and returns the bits of those that
// fired. Needs a current context with a depth buffer whose drawable is at
// least feGetCLCheckWindowSide(switches) square; the viewport is left at
// the last check's window. The machine is left at to. Null positions give 0.
FE_API unsigned int feCheckToolMove(const double* from, const double* to, unsigned int switches);

// Checks the whole CL path pathTag, with the tool placed as the path was
// loaded (its origin and cutter shift type are copied into the scene as a
// trace start does). Needs the context of feCheckToolMove. onFinding (may
// be null) gets every move where a check fired. progress (may be null) is
// a cell shared with another thread: it receives 0, then the fraction of
// moves done, then 1.0 when the path was checked to its end; a value below
// -1.0 written into it by the other thread stops the check within a move.
// The machine axes are put back where they stood. Returns the number of
// moves checked; -1 when stopped (by the cell or the callback); 0 for a tag
// that is not a CL path with moves.
FE_API int feCheckCLPath(unsigned int pathTag, unsigned int switches,
                         feCLCheckFindingProc onFinding, void* user, double* progress);

// The NC program line that move record `record` (1 for the first, as a
// finding names it) of the CL path pathTag came from, read from the
// program file the path was loaded from. Returns the line number (1 for
// the first line), 0 when it is not known: no such path or record, the
// file cannot be read, or its moves no longer match the path (it changed
// since it was loaded). block (may be null) receives the line's text
// without its line end, cut to at most 512 bytes and to size - 1, with a
// terminating zero; an empty text when the line is not known or the file
// cannot be read any more. The map of a path (the lines, not their texts)
// is built on its first call and kept for later calls on that path.
FE_API unsigned int feGetCLRecordLine(unsigned int pathTag, unsigned int record, char* block,
                                      unsigned int size);
