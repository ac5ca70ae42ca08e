// The loaded command plug-ins: for each line of the command-list file whose
// library has all four entry points, the library, its functions, its
// configuration text and its picture; and the base picture shown for a
// plug-in without one.
//
// load() runs on the background job thread at start-up; everything else on
// the GUI thread once that job has ended. The calls into a plug-in go
// through the wrappers below, which hand out buffers with room to spare and
// cut what comes back, so a plug-in that writes a text without its zero or
// returns an unknown kind does no harm here.
#pragma once

#include <orcommand.h>

#include <QImage>
#include <QString>
#include <string>
#include <vector>

class PluginTable {
public:
    struct Plugin {
        std::string name;
        std::string config;
        void* library = nullptr;
        orCheckFunction check = nullptr;
        orGetTitleFunction getTitle = nullptr;
        orGetMessageFunction getMessage = nullptr;
        orRunFunction run = nullptr;
        QImage picture; // null when the plug-in has none
    };
    struct Title {
        QString text;
        int red = 0, green = 0, blue = 0; // 0..255
    };
    struct Message {
        int kind = -1; // -1: a kind the program does not know
        QString prompt;
        std::string defaultText;
    };

    PluginTable() = default;
    ~PluginTable();
    PluginTable(const PluginTable&) = delete;
    PluginTable& operator=(const PluginTable&) = delete;

    // Empties the table, then loads "<folder>/ORCommands.txt", the libraries
    // "<folder>/Commands/<name>.so", their pictures "<name>.jpg" and the base
    // picture "Commands/BaseJpeg.jpg". What is missing is left out silently.
    void load(const QString& programFolder);
    // Unloads every library.
    void clear();

    int count() const { return int(m_plugins.size()); }
    const Plugin& plugin(int index) const { return m_plugins[std::size_t(index)]; }
    const QImage& basePicture() const { return m_base; }
    // The plug-in's picture, or the base picture.
    const QImage& pictureOf(int index) const;

    bool applies(int index, int mode, const int* counts) const;
    Title title(int index) const;
    Message message(int index) const;
    int run(int index, int argc, void** argv) const;

private:
    std::vector<Plugin> m_plugins;
    QImage m_base;
};
