/*
 * Looks up user-visible texts by string id in a constant table sorted by id, and splits ribbon
 * labels written as "label\nkey tip". find() does a binary search and gives a null pointer for an
 * absent id. orvaneString turns a hit into a QString and a miss into an empty one. The two label
 * helpers then take the part before or after the first line break.
 */
#include "StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// One table row: the id and its UTF-8 text, both kept in static storage for the whole run.
struct StringEntry {
    int id;
    const char* text;
};

// Sorted by id for the binary search below.
constexpr StringEntry kStrings[] = {
    {100, "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
    {101, "編集\ne"},
    {102, "実行\nd"},
    {103, "元に戻す\nu"},
    {104, "やり直す\nr"},
    {105, "エクスポローラ\ne"},
    {108, "出力ビュー\no"},
    {109, "表示(&W)"},
    {112, "初期化(&T)"},
    {113, "現在のデータをすべて削除していいですか ?"},
    {114, "中止"},
    {115, "実行"},
    {116, "初期状態に戻していいですか ?"},
    {118, "アイテム"},
    {119, "工具\nc"},
    {120, "ホルダー\nh"},
    {123, " "},
    {124, "原点\no"},
    {125, "座標系\ns"},
    {129, "フィット\nf"},
    {130, "再表示\nr"},
    {131, "画面分割\ns"},
    {132, "視線方向"},
    {133, "上面\nt"},
    {134, "正面\no"},
    {135, "左面\nl"},
    {136, "右面\ng"},
    {137, "後方\nb"},
    {138, "底面\nm"},
    {139, "工具軸\nc"},
    {140, "ピック"},
    {142, "選択"},
    {143, "回転"},
    {144, "移動"},
    {145, "ズーム"},
    {146, "図形選択"},
    {147, "形状"},
    {148, "パス"},
    {149, "部位"},
    {150, "色"},
    {151, "設定(&S)"},
    {152, "入力ファイル"},
    {153, "初期形状"},
    {154, "初期パス"},
    {155, "ファイルビュー"},
    {157, "出力ビュー"},
    {159, "トレース"},
    {160, "その他"},
    {162, "画面回転"},
    {163, "左転"},
    {164, "右転"},
    {165, "前転"},
    {166, "後転"},
    {167, "左回り"},
    {168, "右回り"},
    {169, "設定値"},
    {170, "背景グラデーション\nb"},
    {171, "描画サイズ\nv"},
    {260, "ファイル\ne"},
    {262, "新規作成(&N)"},
    {263, "開く(&O)..."},
    {264, "保存(&S)"},
    {265, "名前を付けて保存(&A)..."},
    {266, "印刷"},
    {267, "ドキュメントのプレビューと印刷"},
    {268, "クイック印刷(&Q)"},
    {269, "印刷プレビュー(&V)"},
    {270, "印刷設定(&U)"},
    {272, "最近使ったドキュメント"},
    {273, "アプリケーションの終了(&X)"},
    {274, "ホーム(&H)"},
    {286, "スタイル"},
    {287, "visual スタイルの変更"},
    {288, "Office 2007 テーマを 1 つ選択してください"},
    {289, "ステータス バー\nt"},
    {290, "表示"},
    {57345, "ヘルプを表示するには F1 キーを押してください。"},
    {60000, "ファイル"},
    {60001, "クイック アクセス ツール バー"},
    {60002, "リボン"},
    {60003, "プログラムチェック\nk"},
    {60004, "チェック"},
};

// lower_bound needs kStrings in ascending id order, so a row out of order can make lookups miss.
// The id check afterwards turns "first row not below id" into an exact match or a null pointer.
const char* find(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

} // namespace

QString orvaneString(int id) {
    const char* text = find(id);
    // An id missing from the table gives an empty QString, not an error.
    return text ? QString::fromUtf8(text) : QString();
}

// Section 0 is the text before the first line break, or the whole text when it has none: 109
// "表示(&W)" stays unchanged.
QString labelWithoutKeyTip(int id) { return orvaneString(id).section(QLatin1Char('\n'), 0, 0); }

// Section 1 lies between the first and second line breaks, so a label without one gives an empty
// key tip. toUpper turns "c" into "C".
QString keyTipOf(int id) { return orvaneString(id).section(QLatin1Char('\n'), 1, 1).toUpper(); }
