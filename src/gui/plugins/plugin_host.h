// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "gui/plugins/plugin_interface.h"

class QAction;
class QMenu;
class QWidget;

namespace Pitwright {

class Prompts;
class PluginModule;

// Loads the plug-ins, offers their processes as items of the "&Plug Ins"
// menu and runs them; at exit shows how many there were, finalises and
// unloads them in reverse order.
//
// An item's data is its tag: plug-in number * 256 + process index, so at
// most 256 plug-ins with 256 processes each can be offered; the rest are
// left out and named on the standard error stream.
class PluginHost : public QObject {
    Q_OBJECT
public:
    using MessageFunction = std::function<void(const QString&)>;

    static constexpr int MaxPlugins = 256;
    static constexpr int MaxProcesses = 256;

    // folders are searched in this order; menu receives the items; parent
    // owns the message boxes; defaultError is the application's box for an
    // error that no command caught.
    PluginHost(Prompts& prompts, QStringList folders, QMenu* menu, QWidget* parent,
               MessageFunction defaultError, QObject* owner = nullptr);
    ~PluginHost() override;

    // Loads and initialises every plug-in found and fills the menu; once.
    void loadAll();
    // The message with the number of plug-ins, then Finalize and unloading,
    // last plug-in first; once. Without it the destructor finalises and
    // unloads without the message.
    void shutdown();

    int count() const;
    // Runs the process an item with this tag stands for.
    void runProcess(int tag);

    // Where the notes on plug-ins passed over go (the standard error stream
    // unless replaced).
    void setWarningOutput(MessageFunction warn);
    // Where each plug-in is named as its load begins, so that a plug-in that
    // crashes or hangs the start is the last one named (the standard error
    // stream unless replaced).
    void setProgressOutput(MessageFunction progress);
    // Keeps the plug-in being loaded and the skipped ones in this folder (see
    // PluginStartRecord); loadAll() then first offers to skip a plug-in whose
    // load the last start never came back from. Without it nothing is kept.
    void setStartRecordFolder(const QString& folder);

private:
    void acceptFile(const QString& path);
    bool switchTo(int number);
    bool callPlugin(const std::function<void()>& function);
    bool getProcesses();
    void buildMenuItems();
    void unloadAll();

    Prompts& prompts_;
    QStringList folders_;
    QMenu* menu_;
    QWidget* parent_;
    MessageFunction defaultError_;
    MessageFunction warn_;
    MessageFunction progress_;
    QString startRecordFolder_;
    PluginInterface interface_;
    std::vector<std::unique_ptr<PluginModule>> PluginModules;
    PluginModule* CurrentPlugin = nullptr;
    bool loaded_ = false;
    bool shutDown_ = false;
};

}  // namespace Pitwright
