/*
 * Loads the command plug-ins named in the list file as shared libraries and wraps their four entry
 * points. load clears the old table and opens Commands/<name>.so for each entry. It keeps a
 * library, with its optional picture, only if Check, GetTitle, GetMessage and Run are all found.
 * The calls that take text from a plug-in hand it zero-filled buffers larger than
 * OR_COMMAND_TEXT_SIZE and read back at most OR_COMMAND_TEXT_SIZE - 1 bytes.
 */
#include "PluginTable.h"

#include "CommandListFile.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace {

// A picture is read whole and decoded; any failure gives none.
QImage loadPicture(const QString& path) {
    QImage image;
    // A missing file skips the decoder; a failed load leaves the image null.
    if (QFile::exists(path)) image.load(path);
    return image;
}

// Room beyond the documented size, so that a plug-in writing a few bytes
// too many lands in a zero pad of ours rather than on the stack.
constexpr std::size_t kBufferSize = OR_COMMAND_TEXT_SIZE + 64;

QString cut(const char* buffer) {
    // strnlen stops at the limit when the plug-in wrote no zero byte within it.
    return QString::fromUtf8(buffer, int(strnlen(buffer, OR_COMMAND_TEXT_SIZE - 1)));
}

int colourComponent(float value) {
    // Example: 0.5 gives int(127.5), which is 127; 1.2 gives 255; -0.1 gives 0.
    if (!(value > 0.0f)) return 0; // also NaN
    if (value >= 1.0f) return 255;
    return int(value * 255.0f);
}

} // namespace

PluginTable::~PluginTable() { clear(); }

void PluginTable::clear() {
    for (Plugin& plugin : m_plugins)
        if (plugin.library) dlclose(plugin.library);
    m_plugins.clear();
    // Resets the base picture too, so a reload without BaseJpeg.jpg leaves none.
    m_base = QImage();
}

void PluginTable::load(const QString& programFolder) {
    clear();
    const QString commands = programFolder + QStringLiteral("/Commands/");
    m_base = loadPicture(commands + QStringLiteral("BaseJpeg.jpg"));
    const std::string listPath =
        QFile::encodeName(programFolder + QStringLiteral("/ORCommands.txt")).toStdString();
    for (const CommandListEntry& entry : parseCommandList(readCommandListFile(listPath))) {
        const QString name = QString::fromUtf8(entry.name.data(), int(entry.name.size()));
        const QByteArray library = QFile::encodeName(commands + name + QStringLiteral(".so"));
        // RTLD_LOCAL: two plug-ins may define the same helper names.
        void* handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        Plugin plugin;
        plugin.name = entry.name;
        plugin.config = entry.config;
        plugin.library = handle;
        // Each symbol is looked up only when the one before it was found, so run is set only if
        // all four exist.
        plugin.check = reinterpret_cast<orCheckFunction>(dlsym(handle, "Check"));
        if (plugin.check)
            plugin.getTitle = reinterpret_cast<orGetTitleFunction>(dlsym(handle, "GetTitle"));
        if (plugin.getTitle)
            plugin.getMessage = reinterpret_cast<orGetMessageFunction>(dlsym(handle, "GetMessage"));
        if (plugin.getMessage) plugin.run = reinterpret_cast<orRunFunction>(dlsym(handle, "Run"));
        // A library missing any entry point is closed at once and takes no place in the table, so
        // every kept plugin has all four functions.
        if (!plugin.run) {
            dlclose(handle);
            continue;
        }
        plugin.picture = loadPicture(commands + name + QStringLiteral(".jpg"));
        m_plugins.push_back(std::move(plugin));
    }
}

const QImage& PluginTable::pictureOf(int index) const {
    // Out-of-range indexes and plug-ins without a picture get the shared base picture.
    if (index < 0 || index >= count() || plugin(index).picture.isNull()) return m_base;
    return plugin(index).picture;
}

bool PluginTable::applies(int index, int mode, const int* counts) const {
    // Check gets a copy, so anything it writes into the counts never reaches the caller's array.
    int copy[orCountCount];
    std::copy_n(counts, orCountCount, copy);
    return plugin(index).check(mode, copy) == 0;
}

PluginTable::Title PluginTable::title(int index) const {
    const Plugin& p = plugin(index);
    char text[kBufferSize] = {};
    // White, unless GetTitle writes a colour.
    float colour[3] = {1.0f, 1.0f, 1.0f};
    p.getTitle(p.config.c_str(), text, colour);
    Title title;
    title.text = cut(text);
    title.red = colourComponent(colour[0]);
    title.green = colourComponent(colour[1]);
    title.blue = colourComponent(colour[2]);
    return title;
}

PluginTable::Message PluginTable::message(int index) const {
    const Plugin& p = plugin(index);
    char prompt[kBufferSize] = {};
    char defaultText[kBufferSize] = {};
    const int kind = p.getMessage(p.config.c_str(), prompt, defaultText);
    Message message;
    // Any kind outside orInputNone..orInputCurveSlider becomes -1, which runPlugin reports through
    // pluginRefused.
    message.kind = kind >= orInputNone && kind <= orInputCurveSlider ? kind : -1;
    message.prompt = cut(prompt);
    // The default text keeps at most OR_COMMAND_TEXT_SIZE - 1 bytes, like the prompt.
    message.defaultText.assign(defaultText, strnlen(defaultText, OR_COMMAND_TEXT_SIZE - 1));
    return message;
}

int PluginTable::run(int index, int argc, void** argv) const {
    return plugin(index).run(argc, argv);
}
