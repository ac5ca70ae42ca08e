/*
 * Turns the front end's report of an NC load into Japanese texts for the user. statusText gives a
 * fixed phrase for each failure status, and warningText does the same for each warning index.
 * Unknown values get a generic phrase or an empty text. ncFailureReason adds the line number and
 * the line's text when the report names a line, and ncWarningTexts builds one text for each
 * warning that came up.
 */
#include "NcReportMessages.h"

namespace {

const char* statusText(int status) {
    switch (status) {
    case dqCNcDigitFirst: return "アドレスの前に数字があります";
    case dqCNcMisplacedDot: return "小数点の位置が正しくありません";
    case dqCNcMisplacedSign: return "符号の位置が正しくありません";
    case dqCNcOpenComment: return "コメントの ( が閉じていません";
    case dqCNcArcRadius: return "円弧の半径 R が始点から終点までの半分より短いです";
    case dqCNcProgramFlow:
        return "変数・式・プログラム制御 (#, [ ], IF, WHILE, GOTO, O ワードのサブルーチン) "
               "は読めません";
    case dqCNcNoFile: return "ファイルを開けません";
    case dqCNcEmpty: return "ファイルが空です";
    case dqCNcTooLarge: return "ファイルが 2 GiB 以上です";
    case dqCNcStopped: return "中止しました";
    case dqCNcNoMemory: return "メモリが足りません";
    case dqCNcReadError: return "ファイルを最後まで読めません";
    default: return "読み込めませんでした";
    }
}

const char* warningText(int warning) {
    switch (warning) {
    case dqCNcWarnWholeNumbers:
        return "小数点のない数値を最小単位の数として読みました (X100 は 0.01)。"
               "ほかのワードには小数点があります";
    case dqCNcWarnLowerCase: return "小文字のワードは無視しました";
    case dqCNcWarnPlus: return "'+' は別のワードとして読みました (X+10 は X0)";
    case dqCNcWarnSubprogram: return "サブプログラム呼び出し (M98/M99) はたどりません";
    case dqCNcWarnInches: return "インチのプログラム (G20) です";
    default: return "";
    }
}

} // namespace

// The status dqCNcRead means the program was read and gives an empty text, which callers take as
// no failure. A line of 0 means no line is to blame, so only the status phrase is returned.
std::string ncFailureReason(const dqCNcFileReport& report) {
    if (report.status == dqCNcRead) return std::string();
    if (!report.line) return statusText(report.status);
    return std::to_string(report.line) + " 行目を読めません (" + statusText(report.status) +
           "): " + report.lineText;
}

std::vector<std::string> ncWarningTexts(const dqCNcFileReport& report) {
    std::vector<std::string> texts;
    // Warnings are indexed from 0 up to dqCNcWarningCount, and those with a zero count are
    // skipped. For example, a count of 3 with its first line at 12 gives "12 行目: <what> (3 件)".
    for (int w = 0; w < dqCNcWarningCount; ++w) {
        if (!report.warningCounts[w]) continue;
        texts.push_back(std::to_string(report.warningLines[w]) + " 行目: " + warningText(w) + " (" +
                        std::to_string(report.warningCounts[w]) + " 件)");
    }
    return texts;
}
