/*
 * Builds the help dialog on first use and keeps only one: a static guarded pointer remembers it,
 * and a call while it is open just shows and raises it. Closing deletes the dialog, so the next
 * call builds it again.
 */
#include "HelpWindow.h"

#include <QDialog>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Rich text for the browser: how to open or drop files, a table of mouse actions, a table of keys
// and a note on the check colours.
const char* const kHelp = R"(
<h2>Orvane の使い方</h2>
<p>NC プログラム (*.nc, O*.*)、STL モデル、シーンファイル (*.mcv) を開くか、ウィンドウにドロップします。
1 つのファイルは「開く」、複数のファイルは「インポート」と同じに読み込まれます。</p>
<h3>マウス</h3>
<table border="1" cellpadding="4" cellspacing="0">
<tr><th>操作</th><th>働き</th></tr>
<tr><td>左クリック</td><td>いちばん手前の図形を選択</td></tr>
<tr><td>Ctrl + 左クリック</td><td>選択を解除 / 同じ場所で重なった図形を順に切り替え</td></tr>
<tr><td>Shift + 左クリック</td><td>点を拾い、座標を出力ビューに書く</td></tr>
<tr><td>Alt + 左クリック</td><td>補助線を引く</td></tr>
<tr><td>左ドラッグ</td><td>範囲で選択 (ピック「選択」)、回転・移動・ズーム (ほかのピック)</td></tr>
<tr><td>中ドラッグ</td><td>回転</td></tr>
<tr><td>Ctrl + 中ドラッグ</td><td>移動</td></tr>
<tr><td>Shift + 中ドラッグ</td><td>囲んだ範囲にズーム</td></tr>
<tr><td>ホイール</td><td>カーソルの位置を中心にズーム</td></tr>
<tr><td>右クリック</td><td>コンテキストメニュー</td></tr>
<tr><td>Shift + 右クリック</td><td>実行</td></tr>
<tr><td>工具配置中のクリック</td><td>工具をその点へ動かし、干渉をチェック</td></tr>
</table>
<h3>キー</h3>
<table border="1" cellpadding="4" cellspacing="0">
<tr><th>キー</th><th>働き</th></tr>
<tr><td>Ctrl+N / Ctrl+O / Ctrl+S / Ctrl+I</td><td>新規作成 / 開く / 保存 / インポート</td></tr>
<tr><td>Ctrl+Z / Ctrl+Y</td><td>元に戻す / やり直す</td></tr>
<tr><td>Ctrl+F / Ctrl+R</td><td>フィット / 再表示</td></tr>
<tr><td>Enter</td><td>実行 (コマンド一覧)</td></tr>
<tr><td>Ctrl+Alt+T, F, L, R, B, O, C</td><td>上面, 正面, 左面, 右面, 後方, 底面, 工具軸</td></tr>
<tr><td>Shift+矢印</td><td>画面を 90 度回転</td></tr>
<tr><td>Ctrl+矢印</td><td>画面を左回り / 右回りに 90 度回転</td></tr>
<tr><td>→ / ←</td><td>トレースを 1 ステップ進める / 戻す</td></tr>
<tr><td>↑ / ↓</td><td>トレースを速く / 遅く</td></tr>
<tr><td>スペース</td><td>トレースを止める</td></tr>
<tr><td>Ctrl+P</td><td>印刷</td></tr>
<tr><td>F6 / Shift+F6</td><td>次 / 前のペイン</td></tr>
<tr><td>Alt</td><td>リボンのキーヒントを表示</td></tr>
</table>
<h3>チェック</h3>
<p>トレース中や工具を動かしたあと、工具が材料を削っていると工具が、ホルダーが当たっていると
ホルダーが警告色で表示されます。</p>
)";

} // namespace

void showHelpWindow(QWidget* parent) {
    // QPointer turns null once the dialog is deleted on close, which lets the test below build a
    // fresh one.
    static QPointer<QDialog> window;
    if (!window) {
        // The parent is taken only here; later calls with another parent reuse the existing
        // dialog.
        window = new QDialog(parent);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setWindowTitle(QStringLiteral("Orvane ヘルプ"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* browser = new QTextBrowser(window);
        // The literal is read as UTF-8 so that its Japanese text keeps its characters.
        browser->setHtml(QString::fromUtf8(kHelp));
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(browser);
        window->resize(640, 720);
    }
    window->show();
    window->raise();
}
