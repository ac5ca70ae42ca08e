// The enable and check rules of the command table against the program's
// rules for every status type, and the consistency of the layout data with
// the table: every id the ribbon and the menus name has a row, and no two
// commands share a key.
#include "commands/CommandIds.h"
#include "commands/CommandTable.h"
#include "commands/RibbonLayout.h"
#include "resources/StringTable.h"

#include <QKeySequence>
#include <QList>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Every rule below is checked on each of these ten status types, under all four combinations of
// undo and redo.
constexpr int kStatuses[] = {0, 1, 2, 3, 4, 5, 6, 1000, 1001, 1017};

// Undo and redo default to available, so a test that gives only a status sees both steps present.
CommandState withStatus(int s, bool undo = true, bool redo = true) {
    CommandState state;
    state.status = s;
    state.undoAvailable = undo;
    state.redoAvailable = redo;
    return state;
}

// name labels the trace message, commands lists the ids the rule covers, and expected gives the
// enabled state they should have in a given state.
struct Rule {
    const char* name;
    std::initializer_list<int> commands;
    bool (*expected)(const CommandState&);
};

// For example, FileNew is enabled at status 4, disabled at 5 and disabled at 1000. The id 216 is
// given as a raw number here, as it is in the check test below.
const Rule kRules[] = {
    {"files wait for the command list",
     {cmd::FileOpen, cmd::FileSave, cmd::FileSaveAs, cmd::FileImport, cmd::FileInitialise},
     [](const CommandState& s) { return s.status < 1000; }},
    {"new also waits for the plug-ins",
     {cmd::FileNew},
     [](const CommandState& s) { return s.status != 5 && s.status < 1000; }},
    {"do waits for the plug-ins and the list",
     {cmd::Do},
     [](const CommandState& s) { return s.status != 5 && s.status < 1000; }},
    {"undo only when idle with a step",
     {cmd::Undo},
     [](const CommandState& s) { return s.status == 0 && s.undoAvailable; }},
    {"redo only when idle with a step",
     {cmd::Redo},
     [](const CommandState& s) { return s.status == 0 && s.redoAvailable; }},
    {"settings lists and the program check only when idle",
     {cmd::ProgramCheck, cmd::ListInputFiles, cmd::ListInitialShapes, cmd::ListInitialPaths,
      cmd::ListParts, cmd::ListTrace, cmd::ListOther},
     [](const CommandState& s) { return s.status == 0; }},
    {"trace keys only while tracing",
     {cmd::TraceNext, cmd::TraceBack, cmd::TraceFaster, cmd::TraceSlower, cmd::TraceStop},
     [](const CommandState& s) { return s.status == 1 || s.status == 2; }},
    {"views, toggles and filters always",
     {cmd::ShowCutter, cmd::ShowHolder, cmd::ShowSpindle, cmd::ShowOrigin, cmd::ViewTop,
      cmd::ViewToolAxis, cmd::TurnLeft, cmd::TurnClockwiseKey2, cmd::FilterColour, cmd::MouseZoom,
      cmd::Fit, cmd::Refresh, cmd::SplitView, cmd::ShowStatusBar, 216},
     [](const CommandState&) { return true; }},
    {"nothing to copy, cut or paste",
     {cmd::EditCopy, cmd::EditCut, cmd::EditPaste},
     [](const CommandState&) { return false; }},
};

} // namespace

// There are 39 commands across the nine rules, and each is checked in 10 statuses × 4 undo/redo
// combinations, 1560 checks in all.
TEST(CommandRules, EveryRuleHoldsInEveryStatus) {
    for (const Rule& rule : kRules)
        for (int command : rule.commands)
            for (int s : kStatuses)
                for (bool undo : {false, true})
                    for (bool redo : {false, true}) {
                        const CommandState state = withStatus(s, undo, redo);
                        // The message names the rule, the command and the whole state, so one
                        // failing combination among the 1560 can be found.
                        SCOPED_TRACE(testing::Message()
                                     << rule.name << ": command " << command << ", status " << s
                                     << ", undo " << undo << ", redo " << redo);
                        EXPECT_EQ(commandEnabled(command, state), rule.expected(state));
                    }
}

// The label reads DoStop only at status 4 or 6; every other status, including 1000 and above,
// reads DoRun.
TEST(CommandRules, TheDoLabelReadsStopWhileAJobRunsOrHasJustEnded) {
    for (int s : kStatuses)
        EXPECT_EQ(doLabelString(withStatus(s)), s == 4 || s == 6 ? str::DoStop : str::DoRun) << s;
    EXPECT_EQ(orvaneString(str::DoStop), QString::fromUtf8("中止"));
}

// Only the state fields set here are relied on. The cases give 1 for checked, 0 for unchecked and
// -1 for a command without a check mark, such as Fit and Undo. Style 212 checks id 212 and leaves
// 216 unchecked.
TEST(CommandRules, CheckMarksShowTheFlagsFiltersModesAndStyle) {
    CommandState state;
    state.cutter = false;
    state.spindle = true;
    state.filters[0] = 1;
    state.filters[7] = 0;
    state.mouseMode = 3;
    state.output = false;
    state.style = 212;
    const struct {
        int command, checked;
    } cases[] = {
        {cmd::ShowCutter, 0},
        {cmd::ShowSpindle, 1},
        {cmd::FilterColour, 1},
        {cmd::FilterSpindle, 0},
        {cmd::FilterShapes, 1},
        {cmd::MouseZoom, 1},
        {cmd::MouseSelect, 0},
        {cmd::ShowOutput, 0},
        {cmd::ShowFileView, 1},
        {212, 1},
        {216, 0},
        {cmd::Fit, -1},
        {cmd::Undo, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(commandChecked(c.command, state), c.checked) << c.command;
}

// An id with no row, such as 12345, is disabled, has no check mark (-1) and has no row.
TEST(CommandRules, UnknownIdsAreNeverEnabled) {
    EXPECT_FALSE(commandEnabled(12345, CommandState{}));
    EXPECT_EQ(commandChecked(12345, CommandState{}), -1);
    EXPECT_EQ(findCommand(12345), nullptr);
}

namespace {

// Entries whose command is 0 add no id, but their submenus are still walked, to any depth.
void collect(std::span<const MenuEntry> entries, std::set<int>& ids) {
    for (const MenuEntry& e : entries) {
        if (e.command) ids.insert(e.command);
        collect(e.submenu, ids);
    }
}

} // namespace

// Every id placed on the ribbon, in the two menus, in the quick access list or in the style range
// must have a row with a run handler. Ribbon titles and labels must also resolve to non-empty
// strings.
TEST(CommandLayout, EveryPlacedCommandHasARowWithAHandler) {
    std::set<int> ids;
    for (const RibbonCategory& category : ribbonCategories()) {
        EXPECT_FALSE(orvaneString(category.titleString).isEmpty()) << category.titleString;
        for (const RibbonPanel& panel : category.panels) {
            EXPECT_FALSE(orvaneString(panel.titleString).isEmpty()) << panel.titleString;
            for (const RibbonElement& element : panel.elements) {
                ids.insert(element.command);
                EXPECT_FALSE(orvaneString(element.labelString).isEmpty()) << element.command;
            }
        }
    }
    collect(applicationMenu(), ids);
    collect(viewContextMenu(), ids);
    for (int id : quickAccessCommands()) ids.insert(id);
    for (int id = cmd::StyleFirst; id <= cmd::StyleLast; ++id) ids.insert(id);
    for (int id : ids) {
        const CommandRow* row = findCommand(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_NE(row->run, nullptr) << id;
    }
}

// Row ids must be unique. A row with a labelString needs that string to be non-empty; a row
// without one needs a text.
TEST(CommandLayout, RowsAreUniqueAndKeysParseWithoutClashes) {
    std::set<int> ids;
    std::map<QString, int> keys;
    for (const CommandRow& row : commandTable()) {
        EXPECT_TRUE(ids.insert(row.id).second) << "two rows for " << row.id;
        EXPECT_TRUE(row.labelString ? !orvaneString(row.labelString).isEmpty()
                                    : row.text != nullptr)
            << row.id;
        const QString text = QString::fromUtf8(row.keys);
        if (text.isEmpty()) continue;
        // A row's keys are parsed with QKeySequence::listFromString. Each key's canonical text
        // goes into keys, and a second row naming the same key fails with both ids.
        for (const QKeySequence& key : QKeySequence::listFromString(text)) {
            EXPECT_FALSE(key.isEmpty()) << row.id << " " << row.keys;
            const auto [it, fresh] = keys.emplace(key.toString(), row.id);
            EXPECT_TRUE(fresh) << key.toString().toStdString() << " on " << row.id << " and "
                               << it->second;
        }
    }
    // The accelerators the program is known by.
    const struct {
        const char* key;
        int command;
    } known[] = {{"Ctrl+N", cmd::FileNew},
                 {"Ctrl+O", cmd::FileOpen},
                 {"Ctrl+S", cmd::FileSave},
                 {"Ctrl+P", cmd::FilePrint},
                 {"Ctrl+I", cmd::FileImport},
                 {"Ctrl+Z", cmd::Undo},
                 {"Alt+Backspace", cmd::Undo},
                 {"Ctrl+Y", cmd::Redo},
                 {"Ctrl+F", cmd::Fit},
                 {"Ctrl+R", cmd::Refresh},
                 {"Return", cmd::Do},
                 {"Ctrl+Alt+T", cmd::ViewTop},
                 {"Ctrl+Alt+O", cmd::ViewBottom},
                 {"Shift+Left", cmd::TurnLeftKey},
                 {"Ctrl+Up", cmd::TurnClockwiseKey2},
                 {"Right", cmd::TraceNext},
                 {"Space", cmd::TraceStop},
                 {"F1", cmd::HelpFinder},
                 {"Shift+F6", cmd::PrevPane}};
    for (const auto& k : known) {
        // The known key is made canonical through QKeySequence, the same way as the row keys, so
        // that, for example, "Return" matches however a row writes it.
        const QString key = QKeySequence(QString::fromLatin1(k.key)).toString();
        ASSERT_TRUE(keys.count(key)) << k.key;
        EXPECT_EQ(keys[key], k.command) << k.key;
    }
}
