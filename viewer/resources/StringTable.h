// The program's string table: every text the user reads, by its string id,
// in the Japanese of the resources. Ids are the resource numbers, so the
// ribbon layout and the message flows can name texts as numbers.
#pragma once

#include <QString>

namespace str {
constexpr int OleInitFailed = 100;
constexpr int DoStop = 114; // "中止": the Do button while a job runs
constexpr int DoRun = 115;  // "実行"
constexpr int ConfirmDeleteAll = 113;
constexpr int ConfirmInitialise = 116;
constexpr int StatusIdle = 57345;
constexpr int StatusPane2 = 123;
constexpr int FileViewTitle = 155;
constexpr int OutputTitle = 157;
constexpr int FileTypeColumn = 141;
constexpr int FileNameColumn = 190;
constexpr int OutputFiles = 300;
constexpr int OutputPositions = 301;
constexpr int OutputErrors = 302;
// Texts of the program's own, beyond the resource numbers: the ribbon's
// application button and the names screen readers give its parts.
constexpr int ApplicationButton = 60000;
constexpr int QuickAccessToolbar = 60001;
constexpr int RibbonName = 60002;
// The context menus of the panes and the program pane.
constexpr int CopyOutput = 60003;
constexpr int ClearOutput = 60004;
constexpr int HideOutput = 60005;
constexpr int ProgramTitle = 60006;
constexpr int LoadFile = 60007;
constexpr int AddFile = 60008;
constexpr int RefreshFolder = 60009;
constexpr int LineColumn = 60010;
// The whole-program check: its label, its panel and what it reports.
constexpr int ProgramCheck = 60011;
constexpr int CheckPanel = 60012;
} // namespace str

// The text of string id, UTF-8; an empty string for an id the table lacks.
QString orvaneString(int id);
// The label of a ribbon element without its key tip ("工具\nc" -> "工具").
QString labelWithoutKeyTip(int id);
// The key tip of a ribbon label ("工具\nc" -> "C"); empty when it has none.
QString keyTipOf(int id);
