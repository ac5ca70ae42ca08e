/*
 * Lays out the ribbon as categories of panels of elements, each element naming a command id, its
 * own label string id and how it is drawn. It also lists the application menu, the quick-access
 * commands and the view's context menu, whose entries nest through a span of sub-entries. Labels
 * here are separate from the command table's, so one command can read differently in two places:
 * ShowFileView uses string 260 on Home and 105 under Display. The four accessors at the end return
 * spans over these static arrays.
 */
#include "RibbonLayout.h"

#include "../resources/StringTable.h"
#include "CommandIds.h"

namespace {

using K = ElementKind;

// [SECTION] Home
constexpr RibbonElement kHomeShow[] = {{cmd::ShowFileView, 260, K::Button},
                                       {cmd::SplitView, 131, K::Button}};
constexpr RibbonElement kHomeEdit[] = {{cmd::Do, 102, K::Button},
                                       {cmd::Undo, 103, K::Button},
                                       {cmd::Redo, 104, K::Button},
                                       {cmd::Fit, 129, K::Button},
                                       {cmd::Refresh, 130, K::Button}};
constexpr RibbonElement kHomeViews[] = {
    {cmd::ViewTop, 133, K::Button},     {cmd::ViewFront, 134, K::Button},
    {cmd::ViewLeft, 135, K::Button},    {cmd::ViewRight, 136, K::Button},
    {cmd::ViewBack, 137, K::Button},    {cmd::ViewBottom, 138, K::Button},
    {cmd::ViewToolAxis, 139, K::Button}};
// Uses the named str::ProgramCheck, as the command table row does, so ribbon and action share the
// label.
constexpr RibbonElement kHomeCheck[] = {{cmd::ProgramCheck, str::ProgramCheck, K::Button}};
// Panels follow array order; string id 290 titles both this panel and Display's panel of panes.
constexpr RibbonPanel kHome[] = {
    {290, kHomeShow}, {101, kHomeEdit}, {132, kHomeViews}, {str::CheckPanel, kHomeCheck}};

// [SECTION] Display
constexpr RibbonElement kDisplayItems[] = {
    {cmd::ShowCutter, 119, K::CheckBox},    {cmd::ShowHolder, 120, K::CheckBox},
    {cmd::ShowOrigin, 124, K::CheckBox},    {cmd::ShowCoordinateSystem, 125, K::CheckBox},
    {cmd::ShowGradation, 170, K::CheckBox}, {cmd::ShowViewSize, 171, K::CheckBox}};
constexpr RibbonElement kDisplayShow[] = {{cmd::ShowFileView, 105, K::CheckBox},
                                          {cmd::ShowOutput, 108, K::CheckBox},
                                          {cmd::ShowStatusBar, 289, K::CheckBox}};
// Small buttons in the order left, forward, counter-clockwise, right, backward, clockwise; the
// table's Key variants, which carry the keys, are not placed on the ribbon.
constexpr RibbonElement kDisplayTurn[] = {{cmd::TurnLeft, 163, K::Small},
                                          {cmd::TurnForward, 165, K::Small},
                                          {cmd::TurnCounterClockwise, 167, K::Small},
                                          {cmd::TurnRight, 164, K::Small},
                                          {cmd::TurnBackward, 166, K::Small},
                                          {cmd::TurnClockwise, 168, K::Small}};
constexpr RibbonPanel kDisplay[] = {{118, kDisplayItems}, {290, kDisplayShow}, {162, kDisplayTurn}};

// [SECTION] Settings
constexpr RibbonElement kPick[] = {{cmd::MouseSelect, 142, K::Button},
                                   {cmd::MouseRotate, 143, K::Button},
                                   {cmd::MouseMove, 144, K::Button},
                                   {cmd::MouseZoom, 145, K::Button}};
constexpr RibbonElement kFilters[] = {
    {cmd::FilterShapes, 147, K::CheckBox},  {cmd::FilterPaths, 148, K::CheckBox},
    {cmd::FilterCutter, 119, K::CheckBox},  {cmd::FilterHolder, 120, K::CheckBox},
    {cmd::FilterSpindle, 149, K::CheckBox}, {cmd::FilterColour, 150, K::CheckBox}};
constexpr RibbonElement kLists[] = {
    {cmd::ListInputFiles, 152, K::Small},   {cmd::ListInitialShapes, 153, K::Small},
    {cmd::ListInitialPaths, 154, K::Small}, {cmd::ListParts, 149, K::Small},
    {cmd::ListTrace, 159, K::Small},        {cmd::ListOther, 160, K::Small}};
constexpr RibbonPanel kSettings[] = {{140, kPick}, {146, kFilters}, {169, kLists}};

// Categories appear in this order: Home, Display, Settings.
constexpr RibbonCategory kCategories[] = {{274, kHome}, {109, kDisplay}, {151, kSettings}};

// [SECTION] Menus
constexpr MenuEntry kPrintMenu[] = {{cmd::FilePrintDirect, nullptr, {}},
                                    {cmd::FilePrintPreview, nullptr, {}},
                                    {cmd::FilePrintSetup, nullptr, {}}};
// FilePrint alone carries a submenu, kPrintMenu; the {0, nullptr, {}} entry has no command, text
// or submenu and sits between the file commands and FileInitialise.
constexpr MenuEntry kApplicationMenu[] = {{cmd::FileNew, nullptr, {}},
                                          {cmd::FileOpen, nullptr, {}},
                                          {cmd::FileImport, nullptr, {}},
                                          {cmd::FileSave, nullptr, {}},
                                          {cmd::FileSaveAs, nullptr, {}},
                                          {cmd::FilePrint, nullptr, kPrintMenu},
                                          {0, nullptr, {}},
                                          {cmd::FileInitialise, nullptr, {}},
                                          {cmd::AppExit, nullptr, {}}};
// Ids only, no labels; FilePrintDirect here prints at once, without the dialog that FilePrint
// opens.
constexpr int kQuickAccess[] = {cmd::FileNew, cmd::FileOpen, cmd::FileSave, cmd::FilePrintDirect};

// The text after the tab only labels the entry; the command table gives these rows no keys.
constexpr MenuEntry kPickKinds[] = {{cmd::MouseSelect, "選択(&S)", {}},
                                    {cmd::MouseRotate, "回転(&R)\tMB2", {}},
                                    {cmd::MouseMove, "移動(&T)\tCtrl+MB2", {}},
                                    {cmd::MouseZoom, "ズーム(&Z)\tShift+MB2", {}}};
constexpr MenuEntry kPickFilters[] = {{cmd::FilterShapes, "形状(&S)", {}},
                                      {cmd::FilterPaths, "パス(&P)", {}},
                                      {cmd::FilterHolder, "ホルダー(&H)", {}},
                                      {cmd::FilterOrigin, "原点(&O)", {}},
                                      {cmd::FilterSpindle, "マシニングセンタ(&M)", {}},
                                      {0, nullptr, {}},
                                      {cmd::FilterColour, "色(&C)...", {}}};
// The tab text repeats the Ctrl+Alt keys the command table registers for the same ids, so the two
// must change together.
constexpr MenuEntry kViewDirections[] = {
    {cmd::ViewTop, "上面(&T)\tCtrl+Alt+T", {}},       {cmd::ViewFront, "正面(&F)\tCtrl+Alt+F", {}},
    {cmd::ViewLeft, "左面(&L)\tCtrl+Alt+L", {}},      {cmd::ViewRight, "右面(&R)\tCtrl+Alt+R", {}},
    {cmd::ViewBack, "後方(&B)\tCtrl+Alt+B", {}},      {cmd::ViewBottom, "底面(&O)\tCtrl+Alt+O", {}},
    {cmd::ViewToolAxis, "工具軸(&C)\tCtrl+Alt+C", {}}};
// Entries with id 0 and a text open the submenu in their span instead of running a command.
constexpr MenuEntry kContextMenu[] = {{cmd::Do, "実行(&D) \tEnter", {}},
                                      {cmd::Undo, "元に戻す(&U)\tCtrl+Z", {}},
                                      {cmd::Redo, "やり直す(&R)\tCtrl+Y", {}},
                                      {0, nullptr, {}},
                                      {cmd::Fit, "フィット(&F)\tCtrl+F", {}},
                                      {cmd::Refresh, "再表示(&E)\tCtrl+R", {}},
                                      {cmd::ProgramCheck, "プログラムチェック(&K)", {}},
                                      {0, nullptr, {}},
                                      {0, "ピック種類(&P)\tMB1", kPickKinds},
                                      {0, "図形選択(&S)", kPickFilters},
                                      {0, "視線方向(&O)", kViewDirections}};

} // namespace

// Each accessor returns a span over a static array, valid for the whole run.
std::span<const RibbonCategory> ribbonCategories() { return kCategories; }
std::span<const MenuEntry> applicationMenu() { return kApplicationMenu; }
std::span<const int> quickAccessCommands() { return kQuickAccess; }
std::span<const MenuEntry> viewContextMenu() { return kContextMenu; }
