/* Orvane command plug-ins: the one public header for plug-in authors.
 *
 * A command plug-in is a shared library "<name>.so" in the "Commands" folder
 * beside the program, named on a line "<name>|<configuration text>" of
 * "ORCommands.txt" in the program's folder. The program binds four C
 * functions of it by name; a library lacking any of them is not used. A
 * plug-in changes the scene through the fe exports (fendal.h) and the dq
 * exports (korvex.h) and never throws across these functions.
 *
 * The program calls a plug-in only on its GUI thread:
 *   1. Check, when a command list is filled: does the plug-in apply?
 *   2. GetTitle, for each that applies: the line and its colour.
 *   3. GetMessage, when the user runs the line: what to ask.
 *   4. Run, with what the user answered: change the scene; the result says
 *      what the program does next.
 *
 * Texts are plain bytes ending in a zero (UTF-8 for Japanese texts). The
 * buffers the program hands over hold OR_COMMAND_TEXT_SIZE bytes; a text
 * that fills one without its terminating zero is cut by the program.
 */
#ifndef ORVANE_ORCOMMAND_H
#define ORVANE_ORCOMMAND_H

#ifdef __cplusplus
#define OR_COMMAND_EXTERN_C extern "C"
#else
#define OR_COMMAND_EXTERN_C
#endif

/* Plug-ins mark their four functions with this, so that they stay visible
 * even when the library hides its other symbols. */
#define OR_COMMAND_EXPORT OR_COMMAND_EXTERN_C __attribute__((visibility("default")))

/* Size in bytes of the title, prompt and default-text buffers. */
#define OR_COMMAND_TEXT_SIZE 1024

/* The selection counts handed to Check (6 ints): the figures marked for a
 * command (select type 6) by kind, as feGetSelectedTypes gives them. */
enum orCommandCountIndex {
    orCountModels = 0,  /* STL models, blocks, cones, spheres */
    orCountPaths = 1,   /* CL paths */
    orCountCutter = 2,  /* the cutter */
    orCountHolder = 3,  /* the holder */
    orCountOrigin = 4,  /* the work origin */
    orCountSpindle = 5, /* the spindle */
    orCountCount = 6
};

/* The mode handed to Check: the status type saved when the list opened.
 * 0 to 3 for the command list (Do), the others for the settings lists. */
enum orCommandMode {
    orModeIdle = 0,
    orModeTraceStopped = 1,
    orModeTraceRunning = 2,
    orModeToolPlacement = 3,
    orModeListInitialShapes = 1001, /* new models: colour, tolerance */
    orModeListInitialPaths = 1002,  /* new paths: colours, resolutions */
    orModeListOther = 1004,         /* background, line width, point size */
    orModeListParts = 1005,         /* machine parts */
    orModeListInputFiles = 1017,    /* input files */
    orModeListTrace = 1018          /* trace steps, timer, start position */
};

/* What GetMessage asks the program to collect, and how Run is called. */
enum orCommandInputKind {
    /* nothing; Run(0, NULL) */
    orInputNone = 0,
    /* free text offered with the input history, no Apply button;
     * Run(2, {char* text, int* intermediate}) */
    orInputText = 1,
    /* a colour from the colour dialog, starting at the copied colour;
     * Run(3, {float* red, float* green, float* blue}), each 0..1 */
    orInputColor = 2,
    /* a choice: defaultText is "current;choice1;choice2;..."; Run as kind 1 */
    orInputChoice = 3,
    /* a number with a linear slider: defaultText "value;minimum;maximum;
     * decimals"; Run as kind 1 */
    orInputLinearSlider = 4,
    /* a scene file name from a save dialog; Run(1, {char* path}) */
    orInputSceneFile = 5,
    /* free text with the input history and an Apply button; Run as kind 1 */
    orInputTextApply = 6,
    /* a number with a slider that scales the distance to the minimum by
     * powers of a base: "value;minimum;base;decimals"; Run as kind 1 */
    orInputScaleSlider = 7,
    /* a number with a slider that adds a power curve: "value;scale;
     * exponent;decimals"; Run as kind 1 */
    orInputCurveSlider = 8
};

/* What Run returns. Called from the command list:
 *   0 finished: status 0, an undo step when the plug-in changed the scene
 *     (added records to the undo journal; a change of nothing but the
 *     selection records of the figures marked for the command adds none,
 *     so such a command returns 6)
 *   1 the command list opens again
 *   2 the trace timer starts (the plug-in started a trace and set status 2)
 *   3 nothing further
 *   4 status 0, no undo step
 *   5 the question dialog opens (with GetMessage's prompt again)
 *   6 status 0 and an undo step
 * Called from the question dialog: a negative result keeps the dialog open
 * for another input; 0 finishes the command; 1 reopens the list; 3 keeps
 * the saved status; any other value drops the selection. While a slider is
 * dragged (intermediate 1) only the sign matters. */
enum orCommandResult {
    orResultRetry = -1,
    orResultFinished = 0,
    orResultListAgain = 1,
    orResultTrace = 2,
    orResultNothing = 3,
    orResultIdle = 4,
    orResultQuestion = 5,
    orResultMark = 6
};

/* The four functions, as the program binds them. */
typedef int (*orCheckFunction)(int mode, int* counts);
typedef int (*orGetTitleFunction)(const char* config, char* title, float* colour);
typedef int (*orGetMessageFunction)(const char* config, char* prompt, char* defaultText);
typedef int (*orRunFunction)(int argc, void** argv);

/* Returns 0 when the plug-in applies to mode with the selection counts
 * (orCountCount ints). */
OR_COMMAND_EXPORT int Check(int mode, int* counts);
/* Writes the list line into title (OR_COMMAND_TEXT_SIZE bytes) and its
 * background colour into colour (3 floats, 0..1). config is the text after
 * the first "|" of the plug-in's line. The result is not used. */
OR_COMMAND_EXPORT int GetTitle(const char* config, char* title, float* colour);
/* Writes the question and the default text (OR_COMMAND_TEXT_SIZE bytes
 * each) and returns the input kind (orCommandInputKind). */
OR_COMMAND_EXPORT int GetMessage(const char* config, char* prompt, char* defaultText);
/* Runs the command with the collected input; returns an orCommandResult. */
OR_COMMAND_EXPORT int Run(int argc, void** argv);

#endif
